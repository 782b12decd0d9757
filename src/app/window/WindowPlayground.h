#pragma once
#include <memory>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "audio/SettingsPanelBuilder.h"
#include "platform/core/Ref.h"
#include "upgrades/UpgradeMenuBuilder.h"

class VirtualJoyStickSharedData;

namespace Engine {
class AudioMixer;
class Camera;
class GameObject;
class Image;
class KeyValueStore;
class Scene;
class Text;
}  // namespace Engine
namespace Quillon {
class MixerVolumeControl;
class PPrefInt;
}  // namespace Quillon

namespace Lodgecraft::App {

// What the playground is made of, for tests and the window's own checks.
struct WindowPlayground {
    Engine::Ref<Engine::Camera> camera;
    Engine::Ref<Engine::GameObject> player;      // the visible character
    Engine::Ref<Engine::GameObject> playerBody;  // the physics body it follows
    Engine::Ref<Engine::Text> moneyText;
    Engine::Ref<Engine::Image> moneyCounter;  // the white pill behind it
    std::shared_ptr<Quillon::PPrefInt> money;
    std::shared_ptr<VirtualJoyStickSharedData> joystick;
    std::shared_ptr<Engine::AudioMixer> mixer;
    std::shared_ptr<Quillon::MixerVolumeControl> volume;
    Quillon::SettingsPanelBuilder::Result settings;
    UpgradeMenuBuilder::Panel upgradeMenu;
    glm::vec3 floorPoint{0};  // bare lobby floor
    glm::vec4 floorColor{0};
    glm::vec4 playerColor{0};
    glm::vec3 pilePoint{0};   // the money pile's glow
};

// A corner of the hotel that plays in the window while the hotel level is not built: the real
// player control (joystick, body, camera following), guests and staff posed by the pose layer in
// every stay and cleaning pose, a money pile with its glow, effects, the interface (money counter,
// floating joystick, hint, settings, the upgrade menu closed) and the background music on the
// mixer's "BGM" group. Adds the physics and camera systems; Input, EventSystem and audio are the
// frontend's. The money is the store's "Money".
WindowPlayground BuildWindowPlayground(Engine::Scene& scene, Engine::KeyValueStore& store);

}  // namespace Lodgecraft::App
