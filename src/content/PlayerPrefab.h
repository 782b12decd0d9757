#pragma once
#include <memory>

#include <glm/vec2.hpp>

#include "content/ContentAssets.h"
#include "platform/core/Ref.h"

class FootStepSound;
class VirtualJoyStick;
class VirtualJoyStickSharedData;

namespace Engine {
class GameObject;
class Scene;
class Transform;
}  // namespace Engine
namespace IdleArcade {
class StuffBundleController;
}
namespace Quillon {
class ForceBasedCharacterController;
}
namespace Quillon::Template {
class JoystickCharacterControl;
}

namespace Lodgecraft {
class GuestGroupController;
template <class Group>
class BasicFollowingLine;
using FollowingLineController = BasicFollowingLine<GuestGroupController>;
class TriggerSlotActivator;
}  // namespace Lodgecraft

namespace Lodgecraft::Content {

struct GameValues;
struct SoundBank;

// The built player, for whoever watches or steers it.
struct PlayerParts {
    Engine::Ref<Engine::GameObject> character;  // the visible character (hidden while it cleans)
    Engine::Ref<Engine::GameObject> body;       // the physics body that walks; carries the activator
    Engine::Ref<TriggerSlotActivator> activator;
    Engine::Ref<FollowingLineController> line;
    Engine::Ref<IdleArcade::StuffBundleController> carried;
    Engine::Ref<Quillon::ForceBasedCharacterController> controller;
    Engine::Ref<Quillon::Template::JoystickCharacterControl> control;
    Engine::Ref<FootStepSound> footSteps;
    Engine::Ref<VirtualJoyStick> joystick;
    Engine::Ref<Engine::GameObject> inputDirection;  // screen up is its forward on the floor
    std::shared_ptr<VirtualJoyStickSharedData> joystickData;
};

// The player: the visible character with its animator, body controller, joystick control and
// marker; its physics body (a capsule tagged "Player" with the slot activator's trigger, the
// following line and the carried money stack); the joystick recorder and the input axes.
class PlayerPrefab {
public:
    // `sounds`: the activator's sounds and the steps; none leaves the player silent.
    static PlayerParts Build(Engine::Scene& scene, Engine::Transform& parent, glm::vec2 position, float rotation,
                             const GameValues& values, const SoundBank* sounds = nullptr);

    static constexpr float kWalkSpeed = 6.0f;     // alone
    static constexpr float kLeadingSpeed = 4.0f;  // with guests behind
};

}  // namespace Lodgecraft::Content
