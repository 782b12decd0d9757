#pragma once
#include <memory>

#include "platform/core/Component.h"

class VirtualJoyStickSharedData;
namespace Engine {
class KeyValueStore;
}

namespace Lodgecraft::App {

// Notes in the save, under kKey, that its player has walked (the joystick steered for a moment),
// in every game, with or without a window and whoever steers: the window's walk hint reads it, so
// that a save played only headless shows no hint on how to walk.
class WalkRecord final : public Engine::Component {
public:
    static constexpr const char* kKey = "WalkHintDone";

    std::shared_ptr<VirtualJoyStickSharedData> joystick;  // editor-set
    Engine::KeyValueStore* store = nullptr;               // editor-set
    float secondsToCount = 0.6f;

    void Start() override;
    void Update() override;

private:
    float m_Steered = 0;
};

}  // namespace Lodgecraft::App
