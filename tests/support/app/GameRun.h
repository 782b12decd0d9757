#pragma once
// Running the executable's body from a test, and the files such a run leaves.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/Application.h"

namespace Lodgecraft::TestSupport {

// Games run by tests keep their baked meshes in the build folder, not in the user's cache (the
// games these programs start inherit it).
inline const bool kTestNavMeshCache = [] {
    const char* bin = std::getenv("LC_BIN_DIR");
    if (bin && *bin) ::setenv("XDG_CACHE_HOME", (std::string(bin) + "/../test-cache").c_str(), 1);
    return true;
}();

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

// A test with a fresh folder of its own for what its runs write, removed afterwards.
class FolderTest : public ::testing::Test {
protected:
    explicit FolderTest(std::string prefix) : m_Prefix(std::move(prefix)) {}
    void SetUp() override {
        folder = MakeTempFolder(m_Prefix);
        ASSERT_FALSE(folder.empty());
    }
    void TearDown() override {
        if (!folder.empty()) std::filesystem::remove_all(folder);
    }
    std::string Path(const std::string& name) const { return (folder / name).string(); }

    std::filesystem::path folder;

private:
    std::string m_Prefix;
};

}  // namespace Lodgecraft::TestSupport
