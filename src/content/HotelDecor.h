#pragma once
#include <string>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "content/LevelLayout.h"

namespace Engine {
class GameObject;
class Scene;
class Transform;
}  // namespace Engine

namespace Lodgecraft::Content {

// What makes the level read as a hotel and changes nothing of how it plays: the street and the
// garden round the building, tiled lobby and wooden wings, wall trims, windows, the entrance, the
// lobby's furniture, the reception's sign, bell and receptionist, the upgrade desk's sign and icon.
// Static dressing is merged into a few meshes (one draw call each). The few pieces that stop the
// player's body stand in the lobby's corners, away from every path, queue place and spot.
class HotelDecor {
public:
    static void BuildOutside(Engine::Scene& scene, Engine::Transform& parent, const LevelLayout& level);
    static void BuildInside(Engine::Scene& scene, Engine::Transform& parent, const LevelLayout& level);
    // Dressing of the check-in desk (`desk` is the desk's own object, turned as the level says).
    static void DressReception(Engine::Scene& scene, Engine::Transform& desk);
    static void DressUpgradeDesk(Engine::Scene& scene, Engine::Transform& desk);

    // An upright sign facing the camera (leaning back by `tilt` degrees): a board and its text.
    static Engine::GameObject& Sign(Engine::Scene& scene, Engine::Transform& parent, const std::string& name, const std::string& text,
                                    const glm::vec3& at, float width, float height, const glm::vec4& board, const glm::vec4& ink,
                                    float tilt = 30);

    // The floor colours, which tests and the zone opening read.
    static constexpr glm::vec4 kLobbyTileLight{0.93f, 0.89f, 0.82f, 1};
    static constexpr glm::vec4 kWingFloor{0.80f, 0.64f, 0.47f, 1};
    static constexpr glm::vec4 kOuterWall{0.55f, 0.68f, 0.80f, 1};
};

}  // namespace Lodgecraft::Content
