/*
 * Keeps one sample per frame in five parallel vectors and reduces them to order statistics on
 * demand. Nothing is cached: each summary copies, filters and sorts its whole vector again, so a
 * report may be taken at any point of a run but costs more as the run grows.
 */
#include "app/window/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace Lodgecraft::App {

void FrameStats::Add(double workSeconds, double intervalSeconds, int drawCalls, int instances, int triangles) {
    // Stored in milliseconds, so 0.0167 s becomes 16.7. All five vectors grow together, which
    // keeps one index for one frame.
    m_Work.push_back(workSeconds * 1000.0);
    m_Interval.push_back(intervalSeconds * 1000.0);
    m_DrawCalls.push_back(drawCalls);
    m_Instances.push_back(instances);
    m_Triangles.push_back(triangles);
}

FrameStats::Summary FrameStats::Summarize(const std::vector<double>& samples) const {
    Summary s;
    // A run of 30 frames or fewer (by default) skips nothing, so it still gets figures; with 100
    // samples, 70 remain.
    const std::size_t skip = samples.size() > warmUpFrames ? warmUpFrames : 0;
    std::vector<double> v(samples.begin() + static_cast<std::ptrdiff_t>(skip), samples.end());
    // A NaN would break the ordering std::sort relies on, and an infinity would swallow the mean.
    v.erase(std::remove_if(v.begin(), v.end(), [](double x) { return !std::isfinite(x); }), v.end());
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    const auto rank = [&](double p) {
        // For 70 samples p95 gives ceil(66.5) = 67, the 67th smallest, at index 66.
        const auto k = static_cast<std::size_t>(std::ceil(p * static_cast<double>(v.size())));
        return v[std::clamp<std::size_t>(k, 1, v.size()) - 1];
    };
    s.count = v.size();
    s.median = rank(0.5);
    s.p95 = rank(0.95);
    s.p99 = rank(0.99);
    s.worst = v.back();
    s.mean = std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
    return s;
}

double FrameStats::WarmUpWorst() const {
    const std::size_t n = std::min(warmUpFrames, m_Work.size());
    // The test on n keeps an empty range's end iterator from being dereferenced.
    return n ? *std::max_element(m_Work.begin(), m_Work.begin() + static_cast<std::ptrdiff_t>(n)) : 0.0;
}

std::string FrameStats::ToJson() const {
    const auto put = [](const Summary& s) {
        return nlohmann::json{{"count", s.count}, {"median", s.median}, {"p95", s.p95}, {"p99", s.p99},
                              {"worst", s.worst}, {"mean", s.mean}};
    };
    nlohmann::json j;
    j["frames"] = m_Work.size();
    j["warmUpFrames"] = std::min(warmUpFrames, m_Work.size());
    j["warmUpWorstMs"] = WarmUpWorst();
    j["workMs"] = put(Work());
    j["intervalMs"] = put(Interval());
    j["drawCalls"] = put(DrawCalls());
    j["instances"] = put(Instances());
    j["triangles"] = put(Triangles());
    return j.dump(2);
}

std::string FrameStats::Describe() const {
    const Summary w = Work(), i = Interval(), d = DrawCalls();
    return fmt::format("{} frames: work median {:.2f} ms, p99 {:.2f} ms, worst {:.2f} ms; interval median {:.2f} ms, worst {:.2f} ms; "
                       "{:.0f} draw calls a frame (at most {:.0f})",
                       Count(), w.median, w.p99, w.worst, i.median, i.worst, d.median, d.worst);
}

}  // namespace Lodgecraft::App
