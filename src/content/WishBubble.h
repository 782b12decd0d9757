#pragma once
#include "hotel/RoomType.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Engine {
class GameObject;
class Scene;
}  // namespace Engine

namespace Lodgecraft {
class GuestGroupController;
}

namespace Lodgecraft::Content {

// The bubble over a group waiting at the desk: the picture of the room type it wants, with a crown
// over it for a VIP group. Shown while the group is in the desk's queue, it pops in and bobs; it
// only draws, so nothing in the game waits for it.
class WishBubble : public Engine::Component {
public:
    Engine::Ref<GuestGroupController> group;  // editor-set
    Engine::Ref<Engine::GameObject> bubble;   // editor-set: hidden while the group is not waiting
    RoomType wanted = RoomType::Normal;
    float height = 2.7f;  // over the group's middle

    void Start() override;
    void LateUpdate() override;

    bool Showing() const { return m_Showing; }

    // The bubble under `parent`'s object, wired to its group; the group's type picks the picture.
    static WishBubble& Build(Engine::Scene& scene, Engine::GameObject& groupObject, GuestGroupController& group);

private:
    bool Waiting() const;
    bool m_Showing = false;
    float m_Shown = 0;  // seconds since it appeared
};

}  // namespace Lodgecraft::Content
