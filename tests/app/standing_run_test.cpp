// Where everybody stands in the shipped hotel: over a long autoplay game, sampled once a game
// second, nobody stands inside a wall or a piece of furniture and the groups waiting at the desk
// stand apart, one group per place. The 30-minute game takes half a minute or more, so it runs with
// LODGECRAFT_LONG_RUNS=1; a short one runs always.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "app/AutoplayDriver.h"
#include "app/GameHost.h"
#include "app/Options.h"
#include "characters/ForceBasedCharacterController.h"
#include "content/ContentAssets.h"
#include "content/HotelLevelController.h"
#include "hotel/CheckInReception.h"
#include "hotel/CleanerController.h"
#include "hotel/GuestController.h"
#include "hotel/GuestGroupController.h"
#include "hotel/StaffController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavObstacleBox.h"
#include "platform/store/MemoryStore.h"

namespace {

using Lodgecraft::GuestController;
using Lodgecraft::GuestGroupController;

bool LongRunsWanted() {
    const char* flag = std::getenv("LODGECRAFT_LONG_RUNS");
    return flag && std::string(flag) == "1";
}

// A solid box's footprint on the floor, in the box's own frame.
struct Footprint {
    std::string name;
    const Engine::Transform* transform = nullptr;
    glm::vec3 center{0};
    glm::vec3 half{0};

    // How far a floor point lies inside the footprint (> 0 inside, the distance to the nearest
    // edge), or minus its distance outside.
    float Depth(const glm::vec3& world) const {
        // Scaled as it is drawn this frame (a desk that grows in is small at first).
        const glm::vec3 p = glm::inverse(transform->Rotation()) * (world - transform->TransformPoint(center));
        const glm::vec3 h = half * glm::abs(transform->LossyScale());
        const float dx = h.x - std::abs(p.x);
        const float dz = h.z - std::abs(p.z);
        if (dx >= 0 && dz >= 0) return std::min(dx, dz);
        const float ox = std::max(0.0f, -dx), oz = std::max(0.0f, -dz);
        return -std::sqrt(ox * ox + oz * oz);
    }
};

std::string Where(const glm::vec3& p) {
    std::ostringstream out;
    out.precision(3);
    out << "(" << p.x << ", " << p.z << ")";
    return out.str();
}

std::string PathOf(const Engine::GameObject& go) {
    std::string path = go.Name();
    for (const Engine::Transform* t = go.transform().Parent(); t; t = t->Parent()) path = t->gameObject().Name() + "/" + path;
    return path;
}

// Samples the hotel once a game second and keeps what it found wrong.
class StandingCheck {
public:
    // A body may touch a wall's face by this much (the physics' contact slop, the crowd's push).
    static constexpr float kTouch = 0.08f;
    // Guests of two waiting groups may touch (a staff member reaching into a group shoves its
    // guests a little) but not stand in one another.
    static constexpr float kQueueGap = -0.05f;

    int samples = 0;
    int insideSolid = 0;
    int queueOverlaps = 0;
    int sharedPlaces = 0;
    float worstQueueGap = 1e9f;
    std::vector<std::string> faults;  // the first few, for the message

    void Sample(Engine::Scene& scene, const Lodgecraft::Content::HotelLevelController& level, double second) {
        ++samples;
        CollectSolids(scene);
        for (const GuestController* guest : scene.FindObjectsOfType<GuestController>()) {
            const GuestGroupController* group = guest->guestGroupController.Get();
            // Lying in bed is what the bed is for.
            const bool inRoom = guest->IsSameState(guest->actionInRoomState) || (group && group->IsSameState(group->actionInRoomState));
            CheckBody(guest->gameObject(), guest->transform().Position(), RadiusOf(guest->gameObject(), 0.25f), inRoom, second);
        }
        for (const Lodgecraft::StaffController* staff : scene.FindObjectsOfType<Lodgecraft::StaffController>()) {
            CheckBody(staff->gameObject(), staff->transform().Position(), RadiusOf(staff->gameObject(), 0.3f), false, second);
        }
        for (const Lodgecraft::CleanerController* cleaner : scene.FindObjectsOfType<Lodgecraft::CleanerController>()) {
            CheckBody(cleaner->gameObject(), cleaner->transform().Position(), 0.2f, false, second);
        }
        if (const Engine::GameObject* body = level.player.body.Get(); body && body->ActiveInHierarchy()) {
            CheckBody(*body, body->transform().Position(), 0.3f, false, second);
        }
        CheckQueue(level, second);
    }

    std::string Report() const {
        std::ostringstream out;
        out << samples << " samples, " << insideSolid << " bodies inside solids, " << queueOverlaps << " overlapping waiting groups, "
            << sharedPlaces << " shared places, tightest gap between waiting groups " << worstQueueGap << " m";
        for (const std::string& f : faults) out << "\n  " << f;
        return out.str();
    }

private:
    std::vector<Footprint> m_Solids;

    static float RadiusOf(const Engine::GameObject& go, float fallback) {
        if (const auto* agent = go.GetComponent<Engine::NavMeshAgent>()) return agent->Radius();
        return fallback;
    }

    void CollectSolids(Engine::Scene& scene) {
        // Looked up at every sample: pieces of the level come and go (the upgrade desk appears).
        m_Solids.clear();
        for (const Engine::NavObstacleBox* box : scene.FindObjectsOfType<Engine::NavObstacleBox>()) {
            m_Solids.push_back({PathOf(box->gameObject()), &box->transform(), box->center, box->size * 0.5f});
        }
    }

    void Fault(std::string text) {
        if (faults.size() < 25) faults.push_back(std::move(text));
    }

    void CheckBody(const Engine::GameObject& who, const glm::vec3& at, float radius, bool inBed, double second) {
        if (!who.ActiveInHierarchy()) return;
        for (const Footprint& solid : m_Solids) {
            if (inBed && solid.name.ends_with("BedBlock")) continue;
            const float depth = solid.Depth(at) + radius;
            if (depth <= kTouch) continue;
            ++insideSolid;
            Fault("t=" + std::to_string(static_cast<int>(second)) + " s: " + PathOf(who) + " at " + Where(at) + " is " +
                  std::to_string(depth) + " m into " + solid.name);
        }
    }

    // The floor between two groups: the smallest distance between their guests' bodies.
    static float GapBetween(const GuestGroupController& a, const GuestGroupController& b) {
        float gap = 1e9f;
        for (const auto& ia : a.guestInfos) {
            const GuestController* ga = ia.guestController.Get();
            if (!ga) continue;
            for (const auto& ib : b.guestInfos) {
                const GuestController* gb = ib.guestController.Get();
                if (!gb) continue;
                glm::vec3 d = ga->transform().Position() - gb->transform().Position();
                d.y = 0;
                gap = std::min(gap, glm::length(d) - RadiusOf(ga->gameObject(), 0.25f) - RadiusOf(gb->gameObject(), 0.25f));
            }
        }
        return gap;
    }

    void CheckQueue(const Lodgecraft::Content::HotelLevelController& level, double second) {
        const Lodgecraft::CheckInReception* desk = level.desk.Get();
        if (!desk) return;
        std::vector<const GuestGroupController*> waiting;
        for (const auto& entry : desk->WaitingGuests()) {
            const GuestGroupController* g = entry.Get();
            if (g && g->IsSameState(g->waitingInLineState)) waiting.push_back(g);
        }
        for (std::size_t i = 0; i < waiting.size(); ++i) {
            for (std::size_t j = i + 1; j < waiting.size(); ++j) {
                const float gap = GapBetween(*waiting[i], *waiting[j]);
                worstQueueGap = std::min(worstQueueGap, gap);
                if (gap >= kQueueGap) continue;
                ++queueOverlaps;
            }
        }
        // One group per place: each waiting group stands nearer its own place than any other.
        const auto& places = desk->WaitingSlots();
        const auto& guests = desk->WaitingGuests();
        for (std::size_t i = 0; i < guests.size(); ++i) {
            const GuestGroupController* g = guests[i].Get();
            if (!g || !g->IsSameState(g->waitingInLineState)) continue;
            std::size_t nearest = i;
            float best = 1e9f;
            for (std::size_t k = 0; k < places.size(); ++k) {
                if (!places[k]) continue;
                glm::vec3 d = places[k]->transform().Position() - g->transform().Position();
                d.y = 0;
                if (glm::length(d) < best) best = glm::length(d), nearest = k;
            }
            if (nearest == i) continue;
            ++sharedPlaces;
            Fault("t=" + std::to_string(static_cast<int>(second)) + " s: " + g->gameObject().Name() + " holds place " + std::to_string(i) +
                  " but stands at " + Where(g->transform().Position()) + ", by place " + std::to_string(nearest));
        }
    }
};

StandingCheck PlayAndSample(int gameMinutes, std::uint32_t seed) {
    Engine::MemoryStore store;
    auto assets = std::make_shared<const Lodgecraft::Content::ContentAssets>(
        Lodgecraft::Content::ContentAssets::Load(Lodgecraft::App::AssetsDir(), ""));
    Lodgecraft::App::GameHost host(store, assets, seed);
    StandingCheck check;
    if (!host.Load()) {
        ADD_FAILURE() << "the shipped level did not load";
        return check;
    }
    auto& level = *host.Level();
    Lodgecraft::App::AutoplayDriver driver(level, host.Input());
    double nextSample = 1.0;
    while (host.GameSeconds() < gameMinutes * 60.0) {
        driver.Update();
        host.Step();
        if (host.GameSeconds() < nextSample) continue;
        check.Sample(host.GetScene(), level, host.GameSeconds());
        nextSample += 1.0;
    }
    return check;
}

void ExpectNobodyInWallsAndAQueue(const StandingCheck& check, int gameMinutes) {
    EXPECT_GE(check.samples, gameMinutes * 60 - 1);
    EXPECT_EQ(check.insideSolid, 0) << check.Report();
    EXPECT_EQ(check.queueOverlaps, 0) << check.Report();
    EXPECT_EQ(check.sharedPlaces, 0) << check.Report();
}

}  // namespace

TEST(StandingInTheHotel, FiveMinutesNobodyInsideAWallOrFurnitureAndTheQueueApart) {
    const StandingCheck check = PlayAndSample(5, 7);
    ExpectNobodyInWallsAndAQueue(check, 5);
    std::cout << check.Report() << "\n";
}

TEST(StandingInTheHotel, ThirtyMinutesNobodyInsideAWallOrFurnitureAndTheQueueApart) {
    if (!LongRunsWanted()) GTEST_SKIP() << "set LODGECRAFT_LONG_RUNS=1 to play the whole game";
    const StandingCheck check = PlayAndSample(30, 1);
    ExpectNobodyInWallsAndAQueue(check, 30);
    std::cout << check.Report() << "\n";
}
