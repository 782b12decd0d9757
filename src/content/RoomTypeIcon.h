#pragma once
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "hotel/RoomType.h"

namespace Engine {
class GameObject;
class Scene;
class Transform;
}  // namespace Engine

namespace Lodgecraft::Content {

// The picture of a room type, drawn flat in the XY plane of `parent` facing its -z, `size` metres
// across: a double bed (Normal), two grown-ups and two children (Family), a note of music (Party).
// The same picture is a waiting group's wish and a locked room's sign. Unlit flat shapes.
class RoomTypeIcon {
public:
    static Engine::GameObject& Build(Engine::Scene& scene, Engine::Transform& parent, RoomType type, float size);
    // A crown in the same style (VIP groups).
    static Engine::GameObject& Crown(Engine::Scene& scene, Engine::Transform& parent, float size);
    static glm::vec4 Color(RoomType type);
    static const char* Label(RoomType type);
};

}  // namespace Lodgecraft::Content
