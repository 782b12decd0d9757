// Save names: SaveController's numbering, the shipped level kept in step with it, and the command
// that writes the names into a level file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "app/Options.h"
#include "content/ContentAssets.h"
#include "content/HotelLevel.h"
#include "content/LevelError.h"
#include "content/LevelLoader.h"
#include "content/SaveController.h"
#include "content/SaveNaming.h"
#include "idle_arcade/StuffBundleController.h"
#include "idle_arcade/UnlockableSlot.h"
#include "platform/core/Scene.h"

namespace {

using Engine::GameObject;
using Engine::Scene;

// These tests number the slots and money piles of a small hand-built scene, compare every shipped
// level's stored save names with freshly computed ones, and run the naming command on a damaged
// copy of a level. A last test loads levels whose save names collide with keys used elsewhere and
// expects an error. The fixture gives each test that writes files its own temporary folder,
// removed afterwards, so the shipped assets are only read.
class SaveNamingFiles : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "lodgecraft-naming-XXXXXX").string();
        // mkdtemp replaces the six X's in place, which is why the pattern is a mutable string. The
        // folder is set only after this succeeds.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::filesystem::path folder;
};

}  // namespace

TEST(SaveController, NamesActiveSlotsAndPilesInHierarchyOrderEachCountedFromZero) {
    Scene scene;
    auto build = scene.Build();
    GameObject& root = scene.CreateGameObject("Hotel");
    auto& naming = root.AddComponent<Lodgecraft::SaveController>();
    naming.level = 3;
    // The tree is A (A1, PileA), Hidden (HiddenChild), B (PileB). Depth first gives A 0, A1 1, B
    // 2; going level by level would give B 1 and A1 2.
    GameObject& a = scene.CreateGameObject("A", &root.transform());
    GameObject& a1 = scene.CreateGameObject("A1", &a.transform());
    GameObject& hidden = scene.CreateGameObject("Hidden", &root.transform());
    GameObject& hiddenChild = scene.CreateGameObject("HiddenChild", &hidden.transform());
    GameObject& b = scene.CreateGameObject("B", &root.transform());
    GameObject& pileA = scene.CreateGameObject("PileA", &a.transform());
    GameObject& pileB = scene.CreateGameObject("PileB", &b.transform());
    for (GameObject* go : {&a, &a1, &hiddenChild, &b}) go->AddComponent<IdleArcade::UnlockableSlot>();
    // Turning isSave off does not exempt a pile: both are still expected to be numbered below.
    for (GameObject* go : {&pileA, &pileB}) go->AddComponent<IdleArcade::StuffBundleController>().isSave = false;
    // Only the parent is switched off; HiddenChild keeps its own active flag and has a slot. Were
    // it counted, it would take 2 and push B to 3.
    hidden.SetActive(false);
    naming.SavedObjectIdentification();
    EXPECT_EQ(a.Name(), "Level_3_UnlockableSlot_0");
    EXPECT_EQ(a1.Name(), "Level_3_UnlockableSlot_1");  // a child before the parent's later siblings
    EXPECT_EQ(b.Name(), "Level_3_UnlockableSlot_2");
    EXPECT_EQ(hiddenChild.Name(), "HiddenChild");  // under an inactive object: not numbered
    // Piles have their own counter, so the first is 0 although three slots were named before it.
    EXPECT_EQ(pileA.Name(), "Level_3_MoneyBundle_0");
    EXPECT_EQ(pileB.Name(), "Level_3_MoneyBundle_1");
}

TEST(SaveNames, EveryShippedHotelCarriesTheNamesTheToolGives) {
    for (const auto& hotel : Lodgecraft::Content::ContentAssets::LoadLevels(Lodgecraft::App::AssetsDir(), "")) {
        const auto& assets = *hotel;
        SCOPED_TRACE(assets.level.sourceName);
        const auto names = Lodgecraft::Content::HotelLevel::NameSavedObjects(assets);
        // Fatal on purpose: the loop indexes the computed names by room, and a shorter list would
        // be read past its end.
        ASSERT_EQ(names.roomSlots.size(), assets.level.rooms.size());
        for (std::size_t i = 0; i < assets.level.rooms.size(); ++i) {
            EXPECT_EQ(names.roomSlots[i], assets.level.rooms[i].slotSaveName) << i;
            EXPECT_EQ(names.roomPiles[i], assets.level.rooms[i].pileSaveName) << i;
        }
        for (std::size_t i = 0; i < assets.level.zones.size(); ++i) EXPECT_EQ(names.zoneSlots[i], assets.level.zones[i].slot.saveName) << i;
    }
}

TEST_F(SaveNamingFiles, TheCommandWritesTheNamesBackAndKeepsEverythingElse) {
    // ordered_json keeps the fields as they stand in the file, while plain json would sort them by
    // key and defeat the check on the first field below.
    auto level = nlohmann::ordered_json::parse(Lodgecraft::Content::LevelLoader::ReadFile(Lodgecraft::App::AssetsDir() + "/levels/level1.json"));
    const std::string rightName = level["rooms"][0]["slotSaveName"];
    level["rooms"][0]["slotSaveName"] = "Stale";
    // The second kind of damage is a missing field rather than a wrong one. With the stale slot
    // name that makes exactly the two changes expected.
    level["rooms"][3].erase("pileSaveName");
    const auto path = (folder / "level.json").string();
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // command reads it.
    std::ofstream(path) << level.dump(2);

    const auto check = Lodgecraft::Content::SaveNaming::Run(path, Lodgecraft::App::AssetsDir(), false);
    ASSERT_EQ(check.changes.size(), 2u);
    EXPECT_EQ(check.changes[0], "/rooms/0/slotSaveName: Stale -> " + rightName);
    EXPECT_NE(Lodgecraft::Content::LevelLoader::ReadFile(path).find("Stale"), std::string::npos);  // --check writes nothing

    Lodgecraft::Content::SaveNaming::Run(path, Lodgecraft::App::AssetsDir(), true);
    const auto written = nlohmann::ordered_json::parse(Lodgecraft::Content::LevelLoader::ReadFile(path));
    EXPECT_EQ(written["rooms"][0]["slotSaveName"], rightName);
    EXPECT_EQ(written["rooms"][0]["position"], level["rooms"][0]["position"]);
    EXPECT_EQ(written.begin().key(), "format");  // the designer's order of fields
    EXPECT_NO_THROW(Lodgecraft::Content::LevelLoader::LoadFile(path));
    // A second check finding nothing shows that the write also restored room 3's erased pile name.
    EXPECT_TRUE(Lodgecraft::Content::SaveNaming::Run(path, Lodgecraft::App::AssetsDir(), false).changes.empty());
    EXPECT_FALSE(std::filesystem::exists(path + ".naming"));
}

TEST_F(SaveNamingFiles, ASaveNameThatIsAValueKeyOrAKeyTheGameKeepsIsRefused) {
    const auto assets = std::filesystem::path(Lodgecraft::App::AssetsDir());
    // Load takes this folder as its assets root, so it needs the config beside the altered level.
    std::filesystem::copy(assets / "config", folder / "config", std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(folder / "levels");
    const auto shipped = nlohmann::json::parse(Lodgecraft::Content::LevelLoader::ReadFile((assets / "levels/level1.json").string()));
    // A slot under the last hotel won would write its price there and send the next start to
    // another hotel; one under an audio key would turn the music off.
    const struct {
        const char* field;
        const char* name;
        const char* message;
    } cases[] = {
        {"pileSaveName", "Money", "/rooms/2/pileSaveName: the save name \"Money\" is the key of the persistent value 'money'"},
        {"slotSaveName", "PLAYER_ACHIEVED_LEVEL", "/rooms/2/slotSaveName: the save name \"PLAYER_ACHIEVED_LEVEL\" is a key the game keeps"},
        {"pileSaveName", "AudioPreference__BGM_ON", "/rooms/2/pileSaveName: the save name \"AudioPreference__BGM_ON\" is a key the game keeps"},
        {"slotSaveName", "AudioPreference__FX_VOL", "/rooms/2/slotSaveName: the save name \"AudioPreference__FX_VOL\" is a key the game keeps"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the shipped level; otherwise an earlier case's bad name would stay
        // in room 2 and could be the one reported.
        auto level = shipped;
        level["rooms"][2][c.field] = c.name;
        std::ofstream((folder / "levels/level1.json").string()) << level.dump();
        try {
            Lodgecraft::Content::ContentAssets::Load(folder.string(), "");
            // Reached only when Load throws nothing. The failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const Lodgecraft::Content::LevelError& e) {
            // Matches a part of the message, so the error may carry more text around it.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}
