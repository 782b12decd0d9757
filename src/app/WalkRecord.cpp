/*
 * Adds up the unscaled time the joystick is really steered and, at secondsToCount, sets kKey in
 * the store and ends its own frame calls.
 */
#include "app/WalkRecord.h"

#include "characters/VirtualJoyStickSharedData.h"
#include "platform/core/Scene.h"
#include "platform/store/KeyValueStore.h"

namespace Lodgecraft::App {

void WalkRecord::Start() {
    if (!store || !joystick || store->GetInt(kKey, 0) != 0) SleepFrameCalls();
}

void WalkRecord::Update() {
    if (!store || !joystick) return;
    if (!joystick->Dragging() || joystick->NormalizedDrag() == glm::vec2(0)) return;
    // Breaks in steering keep the sum: 2 seconds and later 1 more make 3.
    m_Steered += scene().GetTime().UnscaledDeltaTime();
    if (m_Steered < secondsToCount) return;
    store->SetInt(kKey, 1);
    SleepFrameCalls();
}

}  // namespace Lodgecraft::App
