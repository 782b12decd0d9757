// The shipped hotel with the baked-mesh cache of a real run: the run that bakes and the runs that
// read the kept mesh (or find it damaged) write the same report.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/app/GameRun.h"

namespace {

namespace fs = std::filesystem;
using Lodgecraft::TestSupport::ReadFile;
using Lodgecraft::TestSupport::RunGame;

// Points XDG_CACHE_HOME into the test's own folder, so the entries counted here come from this
// test's runs and not from the user's cache.
class NavMeshCacheRun : public Lodgecraft::TestSupport::FolderTest {
protected:
    NavMeshCacheRun() : FolderTest("lodgecraft-navcache") {}
    void SetUp() override {
        FolderTest::SetUp();
        // Copied before setenv, which may invalidate the pointer getenv returned; the flag tells a
        // variable set to an empty string from one not set.
        if (const char* old = std::getenv("XDG_CACHE_HOME")) m_Old = old, m_HadOld = true;
        ::setenv("XDG_CACHE_HOME", (folder / "cache").c_str(), 1);
    }
    void TearDown() override {
        // The environment belongs to the whole process, so a value left behind would reach later
        // tests.
        if (m_HadOld) ::setenv("XDG_CACHE_HOME", m_Old.c_str(), 1);
        else ::unsetenv("XDG_CACHE_HOME");
        FolderTest::TearDown();
    }
    std::vector<fs::path> Entries() const {
        std::vector<fs::path> out;
        const fs::path dir = folder / "cache" / "lodgecraft" / "navmesh";
        // Before the first bake the folder may not exist, and directory_iterator would throw on
        // it.
        if (!fs::is_directory(dir)) return out;
        for (const auto& e : fs::directory_iterator(dir)) {
            if (e.path().extension() == ".navmesh") out.push_back(e.path());
        }
        return out;
    }
    int Play(const std::string& report) {
        // Seed, length and the fresh in-memory save are the same in each call, which leaves the
        // mesh's origin as the intended difference between reports.
        return RunGame({"--headless", "--autoplay", "--game-minutes", "2", "--seed", "5", "--save", ":memory:", "--no-ads", "--report",
                        Path(report)});
    }

private:
    std::string m_Old;
    bool m_HadOld = false;
};

TEST_F(NavMeshCacheRun, BakedReadBackAndRepairedMeshesPlayTheSameGame) {
    ASSERT_TRUE(Entries().empty());
    ASSERT_EQ(Play("baked.json"), 0);
    const std::vector<fs::path> entries = Entries();
    ASSERT_EQ(entries.size(), 1u) << "the shipped hotel's bake was not kept";
    const std::string kept = ReadFile(entries[0]);

    ASSERT_EQ(Play("read.json"), 0);
    EXPECT_EQ(ReadFile(Path("read.json")), ReadFile(Path("baked.json")));
    EXPECT_EQ(ReadFile(entries[0]), kept);

    {
        std::string damaged = kept;
        // Flips the lowest bit of one byte (0x40 would become 0x41); the size stays the same, so
        // the length cannot give the damage away.
        damaged[damaged.size() / 3] = static_cast<char>(damaged[damaged.size() / 3] ^ 1);
        // The temporary stream closes at the end of this statement, so the bytes are written out
        // before the next run opens the entry.
        std::ofstream(entries[0], std::ios::binary | std::ios::trunc) << damaged;
    }
    ASSERT_EQ(Play("repaired.json"), 0);
    EXPECT_EQ(ReadFile(Path("repaired.json")), ReadFile(Path("baked.json")));
    EXPECT_EQ(ReadFile(entries[0]), kept) << "the damaged entry was not baked again";
}

}  // namespace
