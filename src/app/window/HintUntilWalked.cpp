#include "app/window/HintUntilWalked.h"

#include "characters/VirtualJoyStickSharedData.h"
#include "platform/core/Scene.h"

namespace Lodgecraft::App {

void HintUntilWalked::Update() {
    Engine::GameObject* h = hint.Get();
    if (!h || !h->ActiveSelf() || !joystick) return;
    if (joystick->Dragging() && joystick->NormalizedDrag() != glm::vec2(0)) m_Steered += scene().GetTime().UnscaledDeltaTime();
    if (m_Steered >= secondsToHide) h->SetActive(false);
}

}  // namespace Lodgecraft::App
