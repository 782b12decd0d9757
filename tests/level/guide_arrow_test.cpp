// The guide arrow's choice of the next thing to do, case by case, and the arrow in the shipped level.
#include <gtest/gtest.h>

#include <memory>

#include "app/AutoplayDriver.h"
#include "app/GameHost.h"
#include "app/Options.h"
#include "camera_flow/GuideArrow.h"
#include "content/ContentAssets.h"
#include "content/GameValues.h"
#include "framework/persistent/PPrefBool.h"
#include "content/HotelLevelController.h"
#include "platform/core/GameObject.h"
#include "platform/store/MemoryStore.h"

namespace {

using Lodgecraft::GuideArrow;
using Kind = GuideArrow::Kind;
using Lodgecraft::RoomType;

// The starting situation for the priority cases, laid out so that the nearest candidate is often
// the wrong one. The player stands at the origin with 100 money. The nearest room, at x 6, is
// taken. The nearer spot, about 4.2 away, costs 150, while the affordable one at 90 lies about
// 11.3 away. The nearer pile holds 40 of 400 and the farther one is full.
GuideArrow::Situation Hotel() {
    GuideArrow::Situation s;
    s.introduced = true;
    s.player = {0, 0, 0};
    s.money = 100;
    s.rooms = {{{-10, 0, 0}, RoomType::Normal, true}, {{6, 0, 0}, RoomType::Family, false}, {{20, 0, 0}, RoomType::Family, true}};
    s.piles = {{{-4, 0, 2}, 40, 400}, {{12, 0, 2}, 400, 400}};
    s.spots = {{{3, 0, 3}, 150}, {{-8, 0, 8}, 90}};
    s.upgradeDesk = glm::vec3(9, 0, -5);
    return s;
}

// Each case edits a fresh copy of the base situation and names the kind and place expected from
// Choose. Cases further down take away the winner of an earlier one, for example by lowering the
// full pile to 120, so that the next choice shows through.
TEST(GuideArrow, ChoosesTheNextThingToDoByPriority) {
    struct Case {
        const char* name;
        // A plain function pointer takes only lambdas without captures, so a case can change
        // nothing but the situation handed to it.
        void (*change)(GuideArrow::Situation&);
        Kind kind;
        glm::vec3 at;
    };
    const Case cases[] = {
        {"nothing before the introduction is over", [](GuideArrow::Situation& s) { s.introduced = false; }, Kind::None, {}},
        {"nothing during a camera flight", [](GuideArrow::Situation& s) { s.blocked = true; }, Kind::None, {}},
        {"a family led goes to the free family room, not the nearer normal one",
         [](GuideArrow::Situation& s) { s.leading = RoomType::Family; }, Kind::Room, {20, 0, 0}},
        {"a couple led goes to the nearest free normal room", [](GuideArrow::Situation& s) { s.leading = RoomType::Normal; },
         Kind::Room, {-10, 0, 0}},
        {"a party with no party room free goes to any free room, the nearest",
         [](GuideArrow::Situation& s) { s.leading = RoomType::Party; }, Kind::Room, {-10, 0, 0}},
        {"without a group: the full pile first", [](GuideArrow::Situation&) {}, Kind::FullPile, {12, 0, 2}},
        {"no full pile: the nearest spot the money pays",
         [](GuideArrow::Situation& s) { s.piles[1].total = 120; }, Kind::Spot, {-8, 0, 8}},
        {"no spot affordable: the upgrade desk", [](GuideArrow::Situation& s) { s.piles[1].total = 120; s.money = 50; },
         Kind::UpgradeDesk, {9, 0, -5}},
        {"nothing to buy: the nearest pile with money",
         [](GuideArrow::Situation& s) { s.piles[1].total = 120; s.money = 50; s.upgradeDesk.reset(); }, Kind::Pile, {-4, 0, 2}},
        {"nothing at all", [](GuideArrow::Situation& s) { s.piles.clear(); s.money = 0; s.upgradeDesk.reset(); }, Kind::None, {}},
        {"leading with no room free: on to the other tasks",
         [](GuideArrow::Situation& s) {
             s.leading = RoomType::Normal;
             // With every room taken, the group being led no longer decides the target, and the
             // untouched full pile at x 12 wins.
             for (auto& r : s.rooms) r.free = false;
         },
         Kind::FullPile, {12, 0, 2}},
    };
    for (const Case& c : cases) {
        GuideArrow::Situation s = Hotel();
        c.change(s);
        const GuideArrow::Target t = GuideArrow::Choose(s);
        EXPECT_EQ(t.kind, c.kind) << c.name;
        // A None target has no place to compare, so the position in those rows is only a filler.
        if (c.kind != Kind::None) {
            EXPECT_FLOAT_EQ(t.position.x, c.at.x) << c.name;
            EXPECT_FLOAT_EQ(t.position.z, c.at.z) << c.name;
        }
    }
}

TEST(GuideArrow, InTheShippedLevelItWaitsForTheIntroductionThenPointsTheWay) {
    // An empty store makes this a new game, so the introduction has yet to be played.
    Engine::MemoryStore store;
    auto assets = std::make_shared<const Lodgecraft::Content::ContentAssets>(
        Lodgecraft::Content::ContentAssets::Load(Lodgecraft::App::AssetsDir(), ""));
    ASSERT_TRUE(assets->level.guideArrow);
    Lodgecraft::App::GameHost host(store, assets, 1);
    ASSERT_TRUE(host.Load());
    auto& level = *host.Level();
    GuideArrow* arrow = level.guideArrow.Get();
    ASSERT_NE(arrow, nullptr);
    Lodgecraft::App::AutoplayDriver driver(level, host.Input());
    bool shownEarly = false, shownAfter = false;
    // At most 9000 frames; the loop ends sooner once the marker shows after the introduction.
    for (int frame = 0; frame < 150 * 60; ++frame) {
        driver.Update();
        host.Step();
        const bool shown = arrow->marker && arrow->marker->gameObject().ActiveSelf();
        // The flag is read after the step, so the marker is judged against the state of the same
        // frame.
        if (!level.values->firstRoom->Get()) shownEarly |= shown;
        else shownAfter |= shown;
        // Stopping on this very frame lets the last check read the target while the marker is up.
        if (shownAfter) break;
    }
    EXPECT_FALSE(shownEarly) << "the introduction's own guide path leads until the first group is shown";
    EXPECT_TRUE(shownAfter);
    EXPECT_NE(arrow->Current().kind, Kind::None);
}

}  // namespace
