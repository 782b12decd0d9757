#pragma once
#include <cstdint>
#include <string>

#include <CLI/CLI.hpp>

namespace Lodgecraft::App {

// Checks of command-line values, run on the text before CLI11 converts it: a value out of range
// is refused with a clear message (exit 2), never wrapped, saturated or turned into NaN.

// A whole number from min to max in plain decimal digits.
CLI::Validator WholeNumber(std::int64_t min, std::int64_t max);
// A finite decimal number from min to max ("nan", "inf" and "1e400" are refused).
CLI::Validator FiniteNumber(double min, double max);
// A file the game may write a result to: a regular file (replaced) or a new file in a folder that
// exists; with allowStandardOutput, "-" too. Anything else (a device, a folder, a pipe) is refused.
CLI::Validator OutputFile(bool allowStandardOutput);

// The same check for code that writes: empty when `path` may be written, else the reason.
std::string CheckOutputFile(const std::string& path, bool allowStandardOutput);

}  // namespace Lodgecraft::App
