// Nobody in the shipped hotels gets stuck: over whole autoplay games (from hotel to hotel as they are
// won), sampled once a game second, every guest group leaves the hotel within a bounded time of
// arriving and stays in no one state for long, and no staff member stands on one spot for long. A
// short game runs always; the hour-long ones in each hotel run with LODGECRAFT_LONG_RUNS=1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "app/AutoplayDriver.h"
#include "app/GameHost.h"
#include "app/Options.h"
#include "content/ContentAssets.h"
#include "content/HotelLevelController.h"
#include "framework/StateGameController.h"
#include "hotel/GuestGroupController.h"
#include "hotel/StaffController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/store/MemoryStore.h"

namespace {

using Lodgecraft::GuestGroupController;
using Lodgecraft::StaffController;

bool LongRunsWanted() {
    const char* flag = std::getenv("LODGECRAFT_LONG_RUNS");
    return flag && std::string(flag) == "1";
}

// Limits in game seconds: a group goes from the door to the exit within kGroupLifetime (a long
// wait at the desk, a long walk behind a leader with no room free, the stay, the walk out); it is in
// no one state longer than kOneState; a staff member is never still longer than kStaffStill (a
// cleaning, a fetch's progress circle and a wait for a free room take seconds, not minutes).
constexpr double kGroupLifetime = 10 * 60;
constexpr double kOneState = 5 * 60;
constexpr double kStaffStill = 60;
constexpr float kStillWithin = 0.3f;  // metres: moving less than this counts as standing still

const char* StateName(const GuestGroupController& g) {
    if (g.IsSameState(g.moveToWaitingPointState)) return "walking to the desk or the exit";
    if (g.IsSameState(g.waitingInLineState)) return "waiting at the desk";
    if (g.IsSameState(g.trackingObjectState)) return "following a leader";
    if (g.IsSameState(g.actionInRoomState)) return "staying in a room";
    return "in no state";
}

const char* StateName(const StaffController& s) {
    if (s.IsSameState(s.patrolState)) return "patrolling";
    if (s.IsSameState(s.findGuestState)) return "fetching a group";
    if (s.IsSameState(s.findAvailableRoomState)) return "leading to a room";
    if (s.IsSameState(s.findMessyRoomState)) return "cleaning";
    return "in no state";
}

class StuckWatch {
public:
    double longestLifetime = 0, longestState = 0, longestStill = 0;
    int groupsSeen = 0, staffSeen = 0;
    std::vector<std::string> faults;

    void Sample(Engine::Scene& scene, double now) {
        std::map<const Engine::GameObject*, bool> present;
        for (const GuestGroupController* g : scene.FindObjectsOfType<GuestGroupController>()) {
            const Engine::GameObject* key = &g->gameObject();
            present[key] = true;
            auto [it, added] = m_Groups.try_emplace(key);
            Track& t = it->second;
            const std::string state = StateName(*g);
            if (added) {
                ++groupsSeen;
                t.since = t.stateSince = now;
            }
            if (added || state != t.state) {
                t.state = state;
                t.stateSince = now;
            }
            longestLifetime = std::max(longestLifetime, now - t.since);
            longestState = std::max(longestState, now - t.stateSince);
            if (now - t.since > kGroupLifetime && !t.reported) {
                Fault(now, g->gameObject().Name() + " has been in the hotel since t=" + Seconds(t.since) + ", now " + state);
                t.reported = true;
            } else if (now - t.stateSince > kOneState && !t.reported) {
                Fault(now, g->gameObject().Name() + " has been " + state + " since t=" + Seconds(t.stateSince));
                t.reported = true;
            }
        }
        std::erase_if(m_Groups, [&](const auto& entry) { return !present.count(entry.first); });
        for (const StaffController* s : scene.FindObjectsOfType<StaffController>()) {
            const Engine::GameObject* key = &s->gameObject();
            auto [it, added] = m_Staff.try_emplace(key);
            Track& t = it->second;
            const glm::vec3 at = s->transform().Position();
            if (added) ++staffSeen;
            if (added || glm::length(at - t.at) > kStillWithin) {
                t.at = at;
                t.since = now;
                t.reported = false;
            }
            longestStill = std::max(longestStill, now - t.since);
            if (now - t.since > kStaffStill && !t.reported) {
                std::ostringstream where;
                where.precision(3);
                where << "(" << at.x << ", " << at.z << ")";
                Fault(now, s->gameObject().Name() + " has stood at " + where.str() + " since t=" + Seconds(t.since) + ", " + StateName(*s));
                t.reported = true;
            }
        }
    }
    // A hotel was left: its characters are gone with it.
    void Forget() {
        m_Groups.clear();
        m_Staff.clear();
    }
    std::string Report() const {
        std::ostringstream out;
        out << groupsSeen << " groups and " << staffSeen << " staff watched; longest in the hotel " << longestLifetime
            << " s, longest in one state " << longestState << " s, a staff member longest still " << longestStill << " s";
        for (const std::string& f : faults) out << "\n  " << f;
        return out.str();
    }

private:
    struct Track {
        double since = 0;
        std::string state;
        double stateSince = 0;
        glm::vec3 at{0};
        bool reported = false;
    };
    static std::string Seconds(double s) { return std::to_string(static_cast<int>(s)); }
    void Fault(double now, const std::string& what) {
        if (faults.size() < 12) faults.push_back("t=" + Seconds(now) + " s: " + what);
        else ++m_MoreFaults;
    }
    std::map<const Engine::GameObject*, Track> m_Groups, m_Staff;
    int m_MoreFaults = 0;
};

// Plays from hotel `startHotel` (the ones before it count as won, as with --level) for `minutes`,
// driving each hotel with the autoplay and tapping Next on a won hotel's panel, as the executable does.
StuckWatch PlayAndWatch(int startHotel, std::uint32_t seed, int minutes) {
    Engine::MemoryStore store;
    StuckWatch watch;
    Lodgecraft::App::GameHost::LevelList levels;
    try {
        levels = Lodgecraft::Content::ContentAssets::LoadLevels(Lodgecraft::App::AssetsDir(), "", startHotel);
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
        return watch;
    }
    store.SetInt(Quillon::StateGameController::kAchievedLevelKey, startHotel - 2);
    Lodgecraft::App::GameHost host(store, levels, seed);
    if (!host.Load()) {
        ADD_FAILURE() << "the shipped hotels did not load";
        return watch;
    }
    std::optional<Lodgecraft::App::AutoplayDriver> driver;
    const Lodgecraft::Content::HotelLevelController* current = nullptr;
    Lodgecraft::App::PanelTapper tapper(host.Input());
    host.OnLevelLeaving([&](Lodgecraft::Content::HotelLevelController&, const Lodgecraft::App::GameHost::LeftLevel&) {
        driver.reset();
        current = nullptr;
        watch.Forget();
    });
    double nextSample = 1;
    while (host.GameSeconds() < minutes * 60.0) {
        Lodgecraft::Content::HotelLevelController* level = host.Level();
        if (level && level != current) {
            current = level;
            driver.emplace(*level, host.Input());
        }
        if (host.GameController()->CurrentState() == Quillon::StateGameController::State::GameEnded) tapper.Update(host.GameState());
        else if (driver) driver->Update();
        host.Step();
        if (host.GameSeconds() < nextSample) continue;
        if (host.Level()) watch.Sample(host.GetScene(), host.GameSeconds());
        nextSample += 1;
    }
    return watch;
}

void ExpectNobodyStuck(const StuckWatch& watch) {
    EXPECT_GT(watch.groupsSeen, 0);
    EXPECT_TRUE(watch.faults.empty()) << watch.Report();
    std::cout << watch.Report() << "\n";
}

class StuckWatchInEachHotel : public ::testing::TestWithParam<std::pair<int, std::uint32_t>> {};

}  // namespace

TEST(StuckWatch, TenMinutesOfTheFirstHotelLeaveNobodyStuck) { ExpectNobodyStuck(PlayAndWatch(1, 3, 10)); }

TEST_P(StuckWatchInEachHotel, AnHourLeavesNobodyStuck) {
    if (!LongRunsWanted()) GTEST_SKIP() << "set LODGECRAFT_LONG_RUNS=1 to play the whole games";
    ExpectNobodyStuck(PlayAndWatch(GetParam().first, GetParam().second, 60));
}

INSTANTIATE_TEST_SUITE_P(Shipped, StuckWatchInEachHotel,
                         ::testing::Values(std::make_pair(1, 1u), std::make_pair(1, 4u), std::make_pair(2, 2u), std::make_pair(2, 5u)),
                         [](const auto& info) {
                             return "Hotel" + std::to_string(info.param.first) + "Seed" + std::to_string(info.param.second);
                         });
