#include "platform/input/Input.h"

#include <cmath>

#include "platform/core/Scene.h"

namespace Engine {
namespace {

// Makes the edges agree with the held state: a change of the held state is an edge, a press while
// the button was down implies a release before it, a release while it is still down a press after it.
void ReconcileEdges(bool wasHeld, bool held, bool& wentDown, bool& wentUp) {
    if (held && !wasHeld) wentDown = true;
    if (!held && wasHeld) wentUp = true;
    if (wentDown && wasHeld) wentUp = true;
    if (wentUp && held) wentDown = true;
    if (wentDown && !held) wentUp = true;                   // pressed and released within the frame
    if (wentUp && !wasHeld && !wentDown) wentUp = false;  // a release of nothing
}

bool Finite(glm::vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}  // namespace

void Input::OnFrameBegin(Scene& scene) {
    const double step = scene.GetTime().UnscaledDeltaTimeExact();
    PollFrame(scene.GetTime().UnscaledTimeExact(), &step);
}

void Input::Poll(double unscaledTime) { PollFrame(unscaledTime, nullptr); }

void Input::PollFrame(double unscaledTime, const double* stepSeconds) {
    const InputFrame previous = m_Frame;
    InputFrame next = m_Frame;
    next.ClearEdges();
    if (m_Source) m_Source->Poll(unscaledTime, next);
    if (m_Tap && stepSeconds) m_Tap->Polled(next, *stepSeconds);

    // A source bug must not poison every position downstream.
    if (!Finite(next.pointerPosition)) next.pointerPosition = previous.pointerPosition;
    if (!Finite(next.leftStick)) next.leftStick = glm::vec2(0);
    if (!Finite(next.screenSize) || next.screenSize.x < 1 || next.screenSize.y < 1) next.screenSize = previous.screenSize;

    ReconcileEdges(previous.pointerHeld, next.pointerHeld, next.pointerWentDown, next.pointerWentUp);
    // Only keys whose held state changed or that report an edge have anything to reconcile.
    const bool anyKey = ((previous.keysHeld ^ next.keysHeld) | next.keysWentDown | next.keysWentUp).any();
    for (std::size_t i = 0; anyKey && i < kKeyCount; ++i) {
        bool down = next.keysWentDown.test(i);
        bool up = next.keysWentUp.test(i);
        ReconcileEdges(previous.keysHeld.test(i), next.keysHeld.test(i), down, up);
        next.keysWentDown.set(i, down);
        next.keysWentUp.set(i, up);
    }

    m_PointerDelta = next.pointerPosition - previous.pointerPosition;
    m_Frame = next;
    ++m_PollCount;
}

}  // namespace Engine
