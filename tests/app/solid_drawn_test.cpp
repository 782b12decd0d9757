// What stops a body in the shipped hotel is drawn where it stops it: a locked room shows an outline
// of its walls, bed and table, the built room its own walls in their place; and a room's door is
// wide enough for a party.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "app/GameHost.h"
#include "app/Options.h"
#include "content/ContentAssets.h"
#include "content/HotelLevelController.h"
#include "content/RoomPrefab.h"
#include "hotel/RoomAnimation.h"
#include "hotel/RoomController.h"
#include "idle_arcade/UnlockableSlot.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavObstacleBox.h"
#include "platform/render/ShapeRenderer.h"
#include "platform/store/MemoryStore.h"

namespace {

// A box's footprint on the floor as drawn or as solid, in world space: its middle and the
// half-extents along the box's own right and forward.
struct Flat {
    glm::vec3 middle{0};
    glm::vec3 right{1, 0, 0};
    glm::vec3 forward{0, 0, 1};
    glm::vec2 half{0};
    float top = 0;

    static Flat Of(const Engine::Transform& t, const glm::vec3& center, const glm::vec3& size) {
        Flat f;
        const glm::vec3 scale = glm::abs(t.LossyScale());
        f.middle = t.TransformPoint(center);
        f.right = t.Rotation() * glm::vec3(1, 0, 0);
        f.forward = t.Rotation() * glm::vec3(0, 0, 1);
        f.half = glm::vec2(size.x * scale.x, size.z * scale.z) * 0.5f;
        f.top = f.middle.y + size.y * scale.y * 0.5f;
        return f;
    }
    bool Covers(const glm::vec3& p, float slack = 0.02f) const {
        const glm::vec3 d = p - middle;
        return std::abs(glm::dot(d, right)) <= half.x + slack && std::abs(glm::dot(d, forward)) <= half.y + slack;
    }
};

struct Hotel {
    Engine::MemoryStore store;
    std::shared_ptr<const Lodgecraft::Content::ContentAssets> assets =
        std::make_shared<const Lodgecraft::Content::ContentAssets>(
            Lodgecraft::Content::ContentAssets::Load(Lodgecraft::App::AssetsDir(), ""));
    Lodgecraft::App::GameHost host{store, assets, 1};

    void Steps(int n) {
        for (int i = 0; i < n; ++i) host.Step();
    }
    // Drawn boxes, as the window would draw them this frame.
    std::vector<Flat> Drawn() {
        std::vector<Flat> out;
        for (const Engine::ShapeRenderer* r : host.GetScene().FindObjectsOfType<Engine::ShapeRenderer>()) {
            if (!r->visible || !r->IsActiveAndEnabled()) continue;
            if (r->shape != Engine::ShapeType::Box && r->shape != Engine::ShapeType::RoundedBox) continue;
            out.push_back(Flat::Of(r->transform(), r->center, r->size));
        }
        return out;
    }
    // The solid boxes whose middle and four corners no drawn box covers.
    std::vector<std::string> UndrawnSolids() {
        const std::vector<Flat> drawn = Drawn();
        std::vector<std::string> out;
        for (const Engine::NavObstacleBox* box : host.GetScene().FindObjectsOfType<Engine::NavObstacleBox>()) {
            const Flat solid = Flat::Of(box->transform(), box->center, box->size);
            std::vector<glm::vec3> points = {solid.middle};
            for (const float sx : {-1.0f, 1.0f}) {
                for (const float sz : {-1.0f, 1.0f}) {
                    points.push_back(solid.middle + solid.right * (sx * solid.half.x * 0.9f) + solid.forward * (sz * solid.half.y * 0.9f));
                }
            }
            for (const glm::vec3& p : points) {
                if (std::none_of(drawn.begin(), drawn.end(), [&](const Flat& d) { return d.Covers(p) && d.top > 0.1f; })) {
                    out.push_back(box->gameObject().Name() + " under " + box->transform().Parent()->gameObject().Name());
                    break;
                }
            }
        }
        return out;
    }
};

std::string Join(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += "\n  " + n;
    return out;
}

}  // namespace

TEST(SolidsAreDrawn, LockedRoomsShowAnOutlineOfWhatStopsABodyAndBuiltRoomsTheirWalls) {
    Hotel hotel;
    ASSERT_TRUE(hotel.host.Load());
    hotel.Steps(2);
    auto& level = *hotel.host.Level();
    // At the start every room is locked and the wings are closed.
    for (const auto& room : level.rooms) ASSERT_FALSE(room.room->IsUnlock()) << room.room->gameObject().Name();
    const auto undrawnLocked = hotel.UndrawnSolids();
    EXPECT_TRUE(undrawnLocked.empty()) << Join(undrawnLocked);

    // Every room bought and built: the outlines give way to the rooms' own walls and furniture.
    for (const auto& zone : level.zones) {
        if (zone.content) zone.content->SetActive(true);
    }
    hotel.Steps(2);
    for (const auto& room : level.rooms) {
        room.room->UnlockRoom();
        room.animation->PlayAnimation();
    }
    hotel.Steps(5 * 60);
    for (const auto& room : level.rooms) {
        const Engine::GameObject* structure = nullptr;
        for (const Engine::NavObstacleBox* box : hotel.host.GetScene().FindObjectsOfType<Engine::NavObstacleBox>()) {
            if (box->gameObject().Name() == "BedBlock" && box->transform().Parent()->gameObject().Name() == room.room->gameObject().Name() + "Structure") {
                structure = &box->transform().Parent()->gameObject();
            }
        }
        ASSERT_NE(structure, nullptr);
        const Engine::Transform* outline = structure->transform().Find("LockedOutline");
        ASSERT_NE(outline, nullptr);
        for (const auto* shape : outline->gameObject().GetComponents<Engine::ShapeRenderer>()) EXPECT_FALSE(shape->visible);
    }
    const auto undrawnBuilt = hotel.UndrawnSolids();
    EXPECT_TRUE(undrawnBuilt.empty()) << Join(undrawnBuilt);
}

TEST(SolidsAreDrawn, ARoomsDoorLetsAPartyThroughSideBySide) {
    Hotel hotel;
    ASSERT_TRUE(hotel.host.Load());
    // The gap between the door's two wall pieces, in the room's own frame.
    const Engine::Transform* left = nullptr;
    const Engine::Transform* right = nullptr;
    float leftInner = 0, rightInner = 0;
    for (const Engine::NavObstacleBox* box : hotel.host.GetScene().FindObjectsOfType<Engine::NavObstacleBox>()) {
        if (box->transform().Parent()->gameObject().Name() != "Room01Structure") continue;
        const float x = box->transform().LocalPosition().x;
        if (box->gameObject().Name() == "WallFrontLeft") left = &box->transform(), leftInner = x + box->size.x / 2;
        if (box->gameObject().Name() == "WallFrontRight") right = &box->transform(), rightInner = x - box->size.x / 2;
    }
    ASSERT_TRUE(left && right);
    const float opening = rightInner - leftInner;
    // A party's guests stand 1.4 m apart side to side, 0.25 m each; the walkable floor keeps
    // 0.4 m off every wall.
    EXPECT_GE(opening, 1.4f + 2 * 0.25f + 2 * 0.4f);
    // Low enough that the player's camera, some 57 degrees down, sees the floor of the door
    // where it is: a wall hides less than a metre behind it.
    const float height = left->gameObject().GetComponent<Engine::NavObstacleBox>()->size.y;
    EXPECT_LT(height / std::tan(glm::radians(57.0f)), 1.0f);
}
