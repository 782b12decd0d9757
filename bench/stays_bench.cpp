// A busy hotel: every room hosts stay after stay and is cleaned by its own staff member in
// between, with the guests walking the navigation mesh. Measures one frame of the whole scene.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "../tests/support/hotel/StayHotel.h"

namespace {

using namespace Lodgecraft;

// Keeps the rooms occupied without a player. A free room gets a group made for it in one frame and
// handed over in the next; once the room is no longer available, its staff member cleans it as
// soon as it is messy.
struct BusyHotel {
    LcTest::StayHotel hotel{60.0f};
    std::vector<LcTest::StayRoom*> rooms;
    std::vector<Engine::GameObject*> staff;
    std::vector<LcTest::StayGroup> arriving;  // made this frame, handed over the next
    // Runs parallel to `arriving`: entry k is the index of the room for group k, so both lists are
    // filled and cleared together.
    std::vector<int> arrivingRoom;
    // Set when a group is made and cleared once the room is seen unavailable. It prevents a second
    // group while the first is still on its way in.
    std::vector<bool> hosting;
    int stays = 0;

    explicit BusyHotel(int count) {
        hotel.configs->coupleUsingRoomTime = 2.0f;
        hotel.configs->partyUsingRoomTime = 3.0f;
        for (int i = 0; i < count; ++i) {
            // Seven rooms to a row: room 9 is in column 2 of row 1, at x = -21 + 14 = -7 and z =
            // -4 + 9 = 5.
            const glm::vec3 at{-21.0f + 7.0f * static_cast<float>(i % 7), 0, -4.0f + 9.0f * static_cast<float>(i / 7)};
            // Odd rooms are party rooms; Frame picks the group type by the same parity, so the two
            // must change together.
            rooms.push_back(&hotel.OpenRoom("Room" + std::to_string(i), i % 2 ? RoomType::Party : RoomType::Normal, at));
            auto& s = hotel.scene.CreateGameObject("Staff" + std::to_string(i));
            s.transform().SetPosition(at + glm::vec3(0, 0, -2.5f));
            staff.push_back(&s);
            hosting.push_back(false);
        }
    }

    void Frame() {
        hotel.Step();
        for (std::size_t k = 0; k < arriving.size(); ++k) hotel.HandOver(arriving[k], *rooms[static_cast<std::size_t>(arrivingRoom[k])]);
        arriving.clear();
        arrivingRoom.clear();
        for (std::size_t i = 0; i < rooms.size(); ++i) {
            LcTest::StayRoom& r = *rooms[i];
            if (r.room->IsAvailable() && !hosting[i]) {
                const GuestGroupType type = i % 2 ? GuestGroupType::Party : GuestGroupType::Couple;
                arriving.push_back(hotel.MakeGroup(type, r.room->transform().Position() + glm::vec3(0, 0, -3.5f), false, {}, false));
                arrivingRoom.push_back(static_cast<int>(i));
                hosting[i] = true;
                // Counts groups made, not stays completed.
                ++stays;
            } else if (!r.room->IsAvailable()) {
                hosting[i] = false;
                // The isCleaning check avoids starting the same cleaning again on later frames.
                if (r.cleaning->IsMessy() && !r.cleaning->isCleaning) r.cleaning->CleanRoom(*staff[i]);
            }
        }
    }
};

void BM_BusyHotelFrame(benchmark::State& state) {
    BusyHotel busy(static_cast<int>(state.range(0)));
    for (int i = 0; i < 600; ++i) busy.Frame();  // every room in the middle of something
    const int before = busy.stays;
    for (auto _ : state) busy.Frame();
    state.counters["objects"] = static_cast<double>(busy.hotel.scene.ObjectCount());
    // Subtracts the stays begun during the warm-up.
    state.counters["stays"] = static_cast<double>(busy.stays - before);
}
BENCHMARK(BM_BusyHotelFrame)->Arg(4)->Arg(16)->Arg(28)->Unit(benchmark::kMicrosecond);

}  // namespace
