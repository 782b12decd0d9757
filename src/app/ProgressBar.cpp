/*
 * Redraws one terminal line in place, skipping calls until the share done has moved by a
 * thousandth, and ends that line once, in Finish or the destructor.
 */
#include "app/ProgressBar.h"

#include <algorithm>

#include <unistd.h>

namespace Lodgecraft::App {

ProgressBar::ProgressBar(std::FILE* stream) : m_Stream(stream), m_Enabled(stream && ::isatty(::fileno(stream)) == 1) {}

ProgressBar::~ProgressBar() { Finish(); }

void ProgressBar::Show(double done, double total, const std::string& status) {
    // Written as !(total > 0) so that a NaN total is turned away too.
    if (!m_Enabled || !(total > 0)) return;
    const double share = std::clamp(done / total, 0.0, 1.0);
    const int permille = static_cast<int>(share * 1000);
    // A changed status alone does not redraw.
    if (permille == m_LastPermille) return;
    m_LastPermille = permille;
    constexpr int kWidth = 30;
    const int filled = static_cast<int>(share * kWidth);
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.append(static_cast<std::size_t>(kWidth - filled), '-');
    // \r returns to the line's start; \x1b[K erases what a longer status left behind.
    std::fprintf(m_Stream, "\r[%s] %5.1f%% %s\x1b[K", bar.c_str(), share * 100, status.c_str());
    std::fflush(m_Stream);
    m_Drawn = true;
}

void ProgressBar::Finish() {
    if (m_Drawn) std::fputc('\n', m_Stream);
    m_Drawn = false;
}

}  // namespace Lodgecraft::App
