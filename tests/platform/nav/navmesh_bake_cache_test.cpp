/*
 * Checks that a navigation mesh bake survives a round trip through files on disk, and that the
 * builder reads, rejects, replaces and prunes those files. The fixture gives a test its own
 * temporary folder; small floors of differing width serve as inputs, and meshes are compared field
 * by field and tile byte by tile byte. The cache is reached in two ways: directly through Load and
 * Store, and through NavMeshBuilder::Build, which uses the folder last given to SetCacheFolder.
 * That setting outlives a single test, so it has to be cleared before the folder is deleted.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "platform/nav/NavMeshBakeCache.h"
#include "platform/nav/NavMeshBakeSettings.h"
#include "platform/nav/NavMeshBuilder.h"
#include "platform/nav/NavMeshGeometry.h"

namespace {

using namespace Engine;
namespace fs = std::filesystem;

// A floor `width` m wide with a wall across most of it.
NavMeshGeometry FloorWithWall(float width) {
    // The floor's top lies at y = 0. The wall leaves the same gaps for any width: at 20 m it is 14
    // m long and centred at x = -2, so it runs from -9 to 5 on a floor from -10 to 10, leaving 1 m
    // on one side and 5 m on the other.
    NavMeshGeometry g;
    g.AddBox(glm::mat4(1), {0, -0.25f, 0}, {width, 0.5f, 20}, true);
    g.AddBox(glm::mat4(1), {-2, 1.5f, 0}, {width - 6, 3, 0.4f}, false);
    return g;
}

// A file that cannot be opened yields an empty string, so a missing entry shows up as a mismatch
// in the caller's comparison.
std::string Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Truncating matters because the damaged entries are often shorter than the good one they
// overwrite. The stream closes on return, so the next reader sees the complete content.
void Write(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A failed ASSERT leaves only this helper, not the calling test. The tile count is asserted before
// the loop indexes both lists, and each tile's size before its bytes are read.
void ExpectSameMesh(const NavMeshBuilder::Output& a, const NavMeshBuilder::Output& b) {
    ASSERT_TRUE(a.error.empty()) << a.error;
    ASSERT_TRUE(b.error.empty()) << b.error;
    EXPECT_EQ(a.origin, b.origin);
    EXPECT_EQ(a.tileWorldSize, b.tileWorldSize);
    EXPECT_EQ(a.tilesX, b.tilesX);
    EXPECT_EQ(a.tilesY, b.tilesY);
    EXPECT_EQ(a.polygons, b.polygons);
    EXPECT_EQ(a.maxPolygonsPerTile, b.maxPolygonsPerTile);
    ASSERT_EQ(a.tiles.size(), b.tiles.size());
    for (std::size_t i = 0; i < a.tiles.size(); ++i) {
        EXPECT_EQ(a.tiles[i].X(), b.tiles[i].X());
        EXPECT_EQ(a.tiles[i].Y(), b.tiles[i].Y());
        ASSERT_EQ(a.tiles[i].Size(), b.tiles[i].Size());
        // Strings built from pointer and length compare the whole tile, zero bytes included.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(a.tiles[i].Data()), static_cast<std::size_t>(a.tiles[i].Size())),
                  std::string(reinterpret_cast<const char*>(b.tiles[i].Data()), static_cast<std::size_t>(b.tiles[i].Size())));
    }
}

class NavMeshBakeCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so it needs a writable buffer, and the
        // folder's real name is known only after the call.
        std::string pattern = (fs::temp_directory_path() / "lc-navcache-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        // The folder is held by the builder, not by the fixture; left set, it would send a later
        // test's builds to a deleted directory.
        NavMeshBuilder::SetCacheFolder({});
        fs::remove_all(folder);
    }
    fs::path folder;
};

TEST_F(NavMeshBakeCacheTest, AnEmptyFolderHasNothingAndAStoredBakeComesBackByteForByte) {
    const NavMeshGeometry geometry = FloorWithWall(20);
    const NavMeshBakeSettings settings;
    const NavMeshBakeCache cache(folder / "navmesh");  // made on the first store
    const std::string key = NavMeshBakeCache::InputKey(geometry, settings);
    // The subfolder does not exist yet, so this also covers loading from a missing directory: the
    // result is no value, not an error.
    EXPECT_FALSE(cache.Load(key).has_value());

    const NavMeshBuilder::Output baked = NavMeshBuilder::Bake(geometry, settings);
    ASSERT_TRUE(cache.Store(key, baked));
    EXPECT_TRUE(fs::is_regular_file(cache.EntryPath(key)));
    const auto loaded = cache.Load(key);
    ASSERT_TRUE(loaded.has_value());
    ExpectSameMesh(baked, *loaded);
}

TEST_F(NavMeshBakeCacheTest, TheBuilderReadsAValidEntryInsteadOfBaking) {
    NavMeshBuilder::SetCacheFolder(folder);
    const NavMeshGeometry geometry = FloorWithWall(20);
    const NavMeshBakeSettings settings;
    const NavMeshBuilder::Output first = NavMeshBuilder::Build(geometry, settings);
    const std::string key = NavMeshBakeCache::InputKey(geometry, settings);
    const NavMeshBakeCache cache(folder);
    // The first build found nothing to read, so it must have baked and stored the entry itself.
    ASSERT_TRUE(fs::is_regular_file(cache.EntryPath(key)));
    ExpectSameMesh(first, NavMeshBuilder::Build(geometry, settings));

    // An entry holding another mesh under this input (as a store would write it) is what comes
    // back: the second build above was read, not baked.
    const NavMeshBuilder::Output other = NavMeshBuilder::Bake(FloorWithWall(30), settings);
    ASSERT_TRUE(cache.Store(key, other));
    ExpectSameMesh(other, NavMeshBuilder::Build(geometry, settings));
}

TEST_F(NavMeshBakeCacheTest, AnEntryThatCannotBeTrustedIsBakedAgainAndReplaced) {
    const NavMeshGeometry geometry = FloorWithWall(20);
    const NavMeshBakeSettings settings;
    const std::string key = NavMeshBakeCache::InputKey(geometry, settings);
    const NavMeshBakeCache cache(folder);
    // Bake is called directly while the builder has no cache folder, so the reference mesh and the
    // entry stored from it do not depend on the lookups under test.
    const NavMeshBuilder::Output fresh = NavMeshBuilder::Bake(geometry, settings);
    ASSERT_TRUE(cache.Store(key, fresh));
    const std::string good = Bytes(cache.EntryPath(key));
    // With a real payload of this size, cutting 9 bytes cannot wrap around and the middle byte
    // lies well away from the first bytes.
    ASSERT_GT(good.size(), 200u);

    // What another input's entry holds, under this input's name (a hash collision or a copied file).
    const NavMeshGeometry otherGeometry = FloorWithWall(24);
    const std::string otherKey = NavMeshBakeCache::InputKey(otherGeometry, settings);
    // This entry is complete and valid for its own key, so only a check against the requested
    // input can reject it once its bytes sit under the other name.
    ASSERT_TRUE(cache.Store(otherKey, NavMeshBuilder::Bake(otherGeometry, settings)));
    const std::string otherEntry = Bytes(cache.EntryPath(otherKey));

    std::string flipped = good;
    // XOR with one bit is sure to change the byte, while the length and the beginning of the entry
    // stay intact.
    flipped[good.size() / 2] = static_cast<char>(flipped[good.size() / 2] ^ 0x40);
    std::string badMagic = good;
    badMagic[0] = 'X';
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"truncated", good.substr(0, good.size() - 9)},
        {"one byte flipped", flipped},
        {"another magic", badMagic},
        {"another input's entry", otherEntry},
        {"text", "not a navigation mesh\n"},
    };
    NavMeshBuilder::SetCacheFolder(folder);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Write(cache.EntryPath(key), c.bytes);
        // Load has to be checked before Build, because Build puts a good entry back under the same
        // path.
        EXPECT_FALSE(cache.Load(key).has_value());
        ExpectSameMesh(fresh, NavMeshBuilder::Build(geometry, settings));
        // Equal bytes also require baking and writing to be repeatable, since this entry comes
        // from a new bake and not from `fresh`.
        EXPECT_EQ(Bytes(cache.EntryPath(key)), good) << "the entry was not replaced by a good one";
    }
}

TEST_F(NavMeshBakeCacheTest, EverySettingAndEveryInputChangeMakesAnotherEntry) {
    const NavMeshGeometry geometry = FloorWithWall(20);
    const NavMeshBakeSettings base;
    const NavMeshBakeCache cache(folder);
    const fs::path basePath = cache.EntryPath(NavMeshBakeCache::InputKey(geometry, base));
    // Each variant changes one field of the defaults. The test needs these values to differ from
    // the defaults; a default changed to one of them would give equal paths and fail here.
    NavMeshBakeSettings finer = base;
    finer.cellSize = 0.25f;
    NavMeshBakeSettings wider = base;
    wider.agentRadius = 0.5f;
    NavMeshBakeSettings tiled = base;
    tiled.tileSize = 64;
    for (const NavMeshBakeSettings& s : {finer, wider, tiled}) {
        EXPECT_NE(cache.EntryPath(NavMeshBakeCache::InputKey(geometry, s)), basePath);
    }
    NavMeshGeometry moved = FloorWithWall(20);
    moved.AddTriangle({0, 2, 0}, {1, 2, 0}, {0, 2, 1}, false);
    EXPECT_NE(cache.EntryPath(NavMeshBakeCache::InputKey(moved, base)), basePath);
    // A geometry built anew from the same boxes must map to the same entry: the key follows the
    // content, not the object.
    EXPECT_EQ(cache.EntryPath(NavMeshBakeCache::InputKey(FloorWithWall(20), base)), basePath);
}

TEST_F(NavMeshBakeCacheTest, OnlyTheNewestEntriesAreKept) {
    NavMeshBuilder::SetCacheFolder(folder);
    const NavMeshBakeSettings settings;
    // Each width is a new input and so a new entry. Three more than the limit are built, which
    // forces old ones out.
    for (int i = 0; i < NavMeshBakeCache::kMaxEntries + 3; ++i) {
        ASSERT_TRUE(NavMeshBuilder::Build(FloorWithWall(12.0f + static_cast<float>(i)), settings).error.empty());
    }
    int entries = 0;
    for (const auto& e : fs::directory_iterator(folder)) entries += e.path().extension() == ".navmesh" ? 1 : 0;
    EXPECT_EQ(entries, NavMeshBakeCache::kMaxEntries);
    const NavMeshBakeCache cache(folder);
    // The loop's last index is kMaxEntries + 2, so this is the width built last, whose entry must
    // have survived the pruning.
    const float newest = 12.0f + static_cast<float>(NavMeshBakeCache::kMaxEntries + 2);
    EXPECT_TRUE(cache.Load(NavMeshBakeCache::InputKey(FloorWithWall(newest), settings)).has_value());
}

TEST_F(NavMeshBakeCacheTest, AFolderThatCannotBeWrittenOnlyCostsTheBake) {
    Write(folder / "file", "in the way\n");
    // A regular file stands where a parent directory would be needed, so the cache folder cannot
    // be created. Build must still return the mesh that Bake gives.
    NavMeshBuilder::SetCacheFolder(folder / "file" / "navmesh");
    const NavMeshGeometry geometry = FloorWithWall(20);
    ExpectSameMesh(NavMeshBuilder::Bake(geometry, {}), NavMeshBuilder::Build(geometry, {}));
    // A failed bake is never kept.
    NavMeshBuilder::SetCacheFolder(folder);
    EXPECT_FALSE(NavMeshBuilder::Build(NavMeshGeometry(), {}).error.empty());
    // The folder still holds "file", which has no extension and passes; an entry stored for the
    // failed bake would not.
    for (const auto& e : fs::directory_iterator(folder)) EXPECT_NE(e.path().extension(), ".navmesh");
}

}  // namespace
