#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace Lodgecraft::App {

// Frame times of a windowed run, for the figures: how long each frame's work took (update, draw,
// swap; without the wait for the next frame), the interval between frame starts, and what the
// renderer drew. The first `warmUpFrames` (shaders and glyphs made on first use) are left out of
// the summaries and reported on their own.
class FrameStats {
public:
    struct Summary {
        std::size_t count = 0;
        double median = 0;  // milliseconds
        double p95 = 0;
        double p99 = 0;
        double worst = 0;
        double mean = 0;
    };

    std::size_t warmUpFrames = 30;

    void Add(double workSeconds, double intervalSeconds, int drawCalls, int instances, int triangles);
    std::size_t Count() const { return m_Work.size(); }

    Summary Work() const { return Summarize(m_Work); }
    Summary Interval() const { return Summarize(m_Interval); }
    Summary DrawCalls() const { return Summarize(m_DrawCalls); }
    Summary Instances() const { return Summarize(m_Instances); }
    Summary Triangles() const { return Summarize(m_Triangles); }
    // The slowest warm-up frame, milliseconds.
    double WarmUpWorst() const;

    // Nearest-rank percentiles of the samples after the warm-up (all of them when there are fewer).
    Summary Summarize(const std::vector<double>& samples) const;
    std::string ToJson() const;
    // One line for the log.
    std::string Describe() const;

private:
    std::vector<double> m_Work, m_Interval, m_DrawCalls, m_Instances, m_Triangles;
};

}  // namespace Lodgecraft::App
