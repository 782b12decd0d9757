/*
 * Builds the CLI11 validators that judge an option's text before it is converted, and the path
 * check that writing code can call by itself. Each number validator parses the text only to
 * compare it with its bounds and throws the value away, because the conversion is left to CLI11.
 * An empty string means accepted; anything else is the message to show, ending in the text that
 * was refused. OutputFile only forwards to CheckOutputFile, so both callers follow the same rules
 * for a path.
 */
#include "app/OptionChecks.h"

#include <sys/stat.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>

namespace Lodgecraft::App {

// The range text is formatted once and captured by value, since the validator outlives this call.
CLI::Validator WholeNumber(std::int64_t min, std::int64_t max) {
    const std::string range = fmt::format("must be a whole number from {} to {}", min, max);
    return CLI::Validator(
        [min, max, range](std::string& text) -> std::string {
            std::int64_t value = 0;
            const char* end = text.data() + text.size();
            // from_chars takes neither a leading space nor '+', and stops at the first foreign
            // character: "12x" leaves `at` before the end and is refused. A number too big for 64
            // bits sets ec instead of wrapping.
            const auto [at, ec] = std::from_chars(text.data(), end, value);
            if (text.empty() || ec != std::errc() || at != end || value < min || value > max) return range + ", not " + text;
            return {};
        },
        fmt::format("INT in [{} - {}]", min, max));
}

namespace {

// One digit on either side of the point is enough: ".5" and "5." pass, while "-", "." and "1e" do
// not.
bool IsPlainDecimal(const std::string& text) {
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        // The count tells "no digits here" apart from a run that was read.
        return i - from;
    };
    if (i < text.size() && text[i] == '-') ++i;
    std::size_t mantissa = digits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
        if (digits() == 0) return false;
    }
    return i == text.size();
}

}  // namespace

CLI::Validator FiniteNumber(double min, double max) {
    const std::string range = fmt::format("must be a number from {} to {}", min, max);
    return CLI::Validator(
        [min, max, range](std::string& text) -> std::string {
            // Plain decimal only ("-1.5", "2e3"): no sign '+', no hex, no spaces, no "inf" or "nan".
            // Read with strtod, not from_chars: the web toolchain's library has no float from_chars,
            // and the game never changes the C locale.
            if (!IsPlainDecimal(text)) return range + ", not " + text;
            char* at = nullptr;
            const double value = std::strtod(text.c_str(), &at);
            // "1e400" is well-formed, but strtod turns it into infinity, so the value is tested as
            // well as the form.
            if (at != text.c_str() + text.size() || !std::isfinite(value) || value < min || value > max) {
                return range + ", not " + text;
            }
            return {};
        },
        fmt::format("NUMBER in [{} - {}]", min, max));
}

// "-" is settled before the disk is looked at; a file really named so has to be given as "./-".
std::string CheckOutputFile(const std::string& path, bool allowStandardOutput) {
    if (path == "-") return allowStandardOutput ? std::string() : "'-' (standard output) cannot be used here: give a file";
    if (path.empty()) return "give a file name";
    struct stat info {};
    // stat follows a link: what matters is what would be written.
    if (::stat(path.c_str(), &info) == 0) {
        if (S_ISREG(info.st_mode)) return {};
        if (S_ISDIR(info.st_mode)) return fmt::format("'{}' is a folder: give a file in it", path);
        return fmt::format("'{}' is not a regular file (a device, a pipe or a socket): results are written only to regular "
                           "files{}",
                           path, allowStandardOutput ? " or to standard output with '-'" : "");
    }
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A bare name such as "out.json" has no parent path and means the current folder.
    if (folder.empty()) folder = ".";
    if (!std::filesystem::is_directory(folder, ec)) return fmt::format("the folder of '{}' does not exist", path);
    return {};
}

CLI::Validator OutputFile(bool allowStandardOutput) {
    return CLI::Validator([allowStandardOutput](std::string& path) { return CheckOutputFile(path, allowStandardOutput); },
                          allowStandardOutput ? "FILE or -" : "FILE");
}

}  // namespace Lodgecraft::App
