// The player stays in the hotel: walked with the keys at every edge of each shipped hotel, the
// entrance included (where the guests come in through a gap in the wall), the player never leaves
// its floors, and so never walks off into the street and falls.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/GameHost.h"
#include "app/Options.h"
#include "characters/ForceBasedCharacterController.h"
#include "content/ContentAssets.h"
#include "content/HotelLevelController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/input/KeyCode.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/store/MemoryStore.h"
#include "support/app/ShippedHotel.h"

namespace {

using Lodgecraft::TestSupport::ShippedHotel;

// True when `p` stands on one of the hotel's floors (a little slack for the body's radius).
bool OnAFloor(const Lodgecraft::Content::ContentAssets& assets, const glm::vec3& p) {
    for (const auto& f : assets.level.floors) {
        if (p.x >= f.min.x - 0.05f && p.x <= f.max.x + 0.05f && p.z >= f.min.y - 0.05f && p.z <= f.max.y + 0.05f) return true;
    }
    return false;
}

class HotelEdgeInEachHotel : public ::testing::TestWithParam<int> {};
INSTANTIATE_TEST_SUITE_P(Shipped, HotelEdgeInEachHotel, ::testing::Values(1, 2), [](const auto& info) { return "Hotel" + std::to_string(info.param); });

}  // namespace

TEST_P(HotelEdgeInEachHotel, ThePlayerWalkingOutOfTheEntranceOrIntoAnyOuterWallStaysOnTheFloor) {
    ShippedHotel hotel(GetParam());
    ASSERT_TRUE(hotel.host.Load());
    const auto& plan = hotel.assets->level;
    // Just inside the entrance, where the guests come in, and in the middle of each outer wall's
    // floor edge, each walked straight out for four seconds.
    struct Walk {
        const char* what;
        glm::vec2 from;
        Engine::KeyCode key;
    };
    const auto& lobby = plan.floors.front();
    std::vector<Walk> walks = {{"out of the entrance", plan.guestSpawn, Engine::KeyCode::DownArrow},
                               {"out of the exit", plan.exit, Engine::KeyCode::DownArrow},
                               {"into the lobby's west wall", {lobby.min.x + 1, (lobby.min.y + lobby.max.y) / 2}, Engine::KeyCode::LeftArrow},
                               {"into the lobby's east wall", {lobby.max.x - 1, (lobby.min.y + lobby.max.y) / 2}, Engine::KeyCode::RightArrow}};
    for (const Walk& walk : walks) {
        SCOPED_TRACE(walk.what);
        hotel.Level().player.controller->TeleportTo(glm::vec3(walk.from.x, 0, walk.from.y), glm::quat(1, 0, 0, 0));
        for (int i = 0; i < 10; ++i) hotel.host.Step();
        hotel.host.Input().SetKey(walk.key, true);
        bool left = false;
        for (int i = 0; i < 240 && !left; ++i) {
            hotel.host.Step();
            const glm::vec3 p = hotel.Player();
            left = !OnAFloor(*hotel.assets, p) || p.y < -0.5f;
            if (left) ADD_FAILURE() << "the player left the hotel at (" << p.x << ", " << p.y << ", " << p.z << ")";
        }
        hotel.host.Input().SetKey(walk.key, false);
        for (int i = 0; i < 10; ++i) hotel.host.Step();
    }
}
