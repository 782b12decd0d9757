#pragma once
// Running the executable's body from a test, and the files such a run leaves.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Application.h"

namespace Lodgecraft::TestSupport {

// The game's main with these arguments (the program name is added); its exit code.
inline int RunGame(std::vector<std::string> args) {
    args.insert(args.begin(), "lodgecraft");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return Lodgecraft::App::RunApplication(static_cast<int>(args.size()), argv.data());
}

// A new empty folder under the system's temporary folder; empty when none could be made.
inline std::filesystem::path MakeTempFolder(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) return {};
    return pattern;
}

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The sum of a report's counts by kind ({"Couple": 3, "Family": 2} is 5).
inline int SumCounts(const nlohmann::json& byKind) {
    int n = 0;
    for (const auto& [kind, count] : byKind.items()) n += count.get<int>();
    return n;
}

}  // namespace Lodgecraft::TestSupport
