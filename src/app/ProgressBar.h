#pragma once
#include <cstdio>
#include <string>

namespace Lodgecraft::App {

// A one-line progress bar on a terminal, redrawn at most a few times a second of the run's own
// progress; silent when the stream is not a terminal.
class ProgressBar {
public:
    explicit ProgressBar(std::FILE* stream);
    ~ProgressBar();
    bool Enabled() const { return m_Enabled; }
    // done and total in the same unit; `status` follows the bar.
    void Show(double done, double total, const std::string& status);
    void Finish();

private:
    std::FILE* m_Stream;
    bool m_Enabled = false;
    int m_LastPermille = -1;
    bool m_Drawn = false;
};

}  // namespace Lodgecraft::App
