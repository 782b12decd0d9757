#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace Lodgecraft::App::Samples {

// Runs a sample in a window until it is closed, or for `frames` frames when given; with a
// screenshot path, writes the last frame there. Returns 0 on success, 1 when the window or the
// screenshot failed, 2 for an unknown name.
int RunSampleWindowed(const std::string& name, std::optional<int> frames, std::uint32_t seed, const std::string& screenshotPath);

}  // namespace Lodgecraft::App::Samples
