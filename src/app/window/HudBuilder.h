#pragma once
#include <memory>

#include "platform/core/Ref.h"

class VirtualJoyStickSharedData;

namespace Engine {
class Canvas;
class KeyValueStore;
class Image;
class Scene;
class Text;
}  // namespace Engine
namespace Quillon {
class PPrefBool;
class PPrefInt;
}  // namespace Quillon

namespace Lodgecraft::App {

// The game's heads-up interface in the window: the money counter at the top (counting towards the
// player's money), the floating joystick where the finger went down, and a hint at the bottom
// until the player first walks. Nothing on it takes the pointer, so a drag may start anywhere.
// Laid out for a 1080 x 1920 reference canvas.
class HudBuilder {
public:
    struct Hud {
        Engine::Ref<Engine::Canvas> canvas;
        Engine::Ref<Engine::Image> moneyCounter;  // the white pill
        Engine::Ref<Engine::Text> moneyText;
        Engine::Ref<Engine::Image> joystickBase;
        Engine::Ref<Engine::Image> joystickKnob;
        Engine::Ref<Engine::Image> hint;
    };
    // `blockedSteering` (may be empty) hides the hint while the player cannot steer; `store` (may be
    // null) remembers that this save's player has walked; `walkedBefore` (may be empty) is a flag of
    // the save that only a walk sets; `autoplay` shows no hint at all.
    static Hud Build(Engine::Scene& scene, std::shared_ptr<Quillon::PPrefInt> money, std::shared_ptr<VirtualJoyStickSharedData> joystick,
                     std::shared_ptr<Quillon::PPrefBool> blockedSteering = nullptr, Engine::KeyValueStore* store = nullptr,
                     bool autoplay = false, std::shared_ptr<Quillon::PPrefBool> walkedBefore = nullptr);
};

}  // namespace Lodgecraft::App
