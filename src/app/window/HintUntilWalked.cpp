#include "app/window/HintUntilWalked.h"

#include "characters/VirtualJoyStickSharedData.h"
#include "framework/persistent/PPrefBool.h"
#include "platform/core/Scene.h"

namespace Lodgecraft::App {

void HintUntilWalked::Update() {
    Engine::GameObject* h = hint.Get();
    if (!h) return;
    if (!m_Done && joystick && joystick->Dragging() && joystick->NormalizedDrag() != glm::vec2(0)) {
        m_Steered += scene().GetTime().UnscaledDeltaTime();
        m_Done = m_Steered >= secondsToHide;
    }
    const bool show = !m_Done && !(blocked && blocked->Get());
    if (h->ActiveSelf() != show) h->SetActive(show);
}

}  // namespace Lodgecraft::App
