#pragma once
#include <memory>

#include "app/WalkRecord.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

class VirtualJoyStickSharedData;
namespace Engine {
class KeyValueStore;
}
namespace Quillon {
class PPrefBool;
}

namespace Lodgecraft::App {

// Shows its hint ("drag to walk") while the player may walk and has not yet: hidden while steering
// is blocked (the introduction's camera flights), never while the game plays itself, and never again
// in this save once the joystick has steered for a moment (kept in the store under kWalkedKey, which
// the game's WalkRecord also writes, headless too) or once `walkedBefore` is set (the save's first
// room was bought, which takes a walk: saves played only headless before WalkRecord have it).
class HintUntilWalked final : public Engine::Component {
public:
    std::shared_ptr<VirtualJoyStickSharedData> joystick;  // editor-set
    Engine::Ref<Engine::GameObject> hint;                 // editor-set: a child, shown and hidden
    std::shared_ptr<Quillon::PPrefBool> blocked;          // editor-set, may be empty
    std::shared_ptr<Quillon::PPrefBool> walkedBefore;     // editor-set, may be empty
    Engine::KeyValueStore* store = nullptr;               // editor-set, may be null: this session only
    bool autoplay = false;                                // editor-set
    float secondsToHide = 0.6f;

    static constexpr const char* kWalkedKey = WalkRecord::kKey;

    void Update() override;

private:
    float m_Steered = 0;
    bool m_Done = false;
};

}  // namespace Lodgecraft::App
