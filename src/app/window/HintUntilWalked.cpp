/*
 * Decides at each update whether the hint shows; m_Done is a latch that nothing here resets.
 */
#include "app/window/HintUntilWalked.h"

#include "characters/VirtualJoyStickSharedData.h"
#include "framework/persistent/PPrefBool.h"
#include "platform/core/Scene.h"
#include "platform/store/KeyValueStore.h"

namespace Lodgecraft::App {

void HintUntilWalked::Update() {
    Engine::GameObject* h = hint.Get();
    if (!h) return;
    if (!m_Done && store && store->GetInt(kWalkedKey, 0) != 0) m_Done = true;
    if (!m_Done && walkedBefore && walkedBefore->Get()) m_Done = true;
    if (!m_Done && !autoplay && joystick && joystick->Dragging() && joystick->NormalizedDrag() != glm::vec2(0)) {
        // Steering adds up over separate drags, in unscaled time: three drags of 0.25 s pass the
        // default 0.6 s, while a finger held still adds nothing.
        m_Steered += scene().GetTime().UnscaledDeltaTime();
        m_Done = m_Steered >= secondsToHide;
        if (m_Done && store) store->SetInt(kWalkedKey, 1);
    }
    const bool show = !m_Done && !autoplay && !(blocked && blocked->Get());
    if (h->ActiveSelf() != show) h->SetActive(show);
}

}  // namespace Lodgecraft::App
