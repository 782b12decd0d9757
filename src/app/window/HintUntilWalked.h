#pragma once
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

class VirtualJoyStickSharedData;

namespace Lodgecraft::App {

// Shows its object (a "drag to walk" hint) until the joystick has steered for a moment, then
// hides it for the rest of the session.
class HintUntilWalked final : public Engine::Component {
public:
    std::shared_ptr<VirtualJoyStickSharedData> joystick;  // editor-set
    Engine::Ref<Engine::GameObject> hint;                 // editor-set
    float secondsToHide = 0.6f;

    void Update() override;

private:
    float m_Steered = 0;
};

}  // namespace Lodgecraft::App
