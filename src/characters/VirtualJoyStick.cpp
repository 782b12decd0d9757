/*
 * Reduces pointer, keys and stick to one base point and one current point per frame, which the
 * shared record reads back through the Source interface. Awake registers the component with the
 * record and OnDestroy withdraws it. Update handles the pointer first and returns while it drags,
 * so keys and stick are read only without a pointer drag.
 */
#include "characters/VirtualJoyStick.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/ui/EventSystem.h"

namespace {

// Arrows and WASD as a screen direction (x right, y up); zero when none is held or they cancel.
glm::vec2 KeyDirection(const Engine::Input& input, bool& anyHeld) {
    using Engine::KeyCode;
    const bool up = input.GetKey(KeyCode::UpArrow) || input.GetKey(KeyCode::W);
    const bool down = input.GetKey(KeyCode::DownArrow) || input.GetKey(KeyCode::S);
    const bool right = input.GetKey(KeyCode::RightArrow) || input.GetKey(KeyCode::D);
    const bool left = input.GetKey(KeyCode::LeftArrow) || input.GetKey(KeyCode::A);
    anyHeld = up || down || right || left;
    // Up and right give (1, 1), scaled to about (0.71, 0.71), so diagonals are no stronger; left
    // and right together give zero while anyHeld stays true.
    const glm::vec2 d(static_cast<float>(right) - static_cast<float>(left), static_cast<float>(up) - static_cast<float>(down));
    const float length = glm::length(d);
    return length > 0 ? d / length : glm::vec2(0);
}

}  // namespace

void VirtualJoyStick::Awake() {
    if (!data) {
        Engine::Log::Error("VirtualJoyStick on '{}' has no shared record: set its data to the scene's VirtualJoyStickSharedData",
                           gameObject().Name());
        return;
    }
    data->SetSource(this);
}

void VirtualJoyStick::OnDisable() {
    // The steering count is kept, since readers compare it with the value they saw last.
    dragging = false;
    m_PointerDrag = false;
    m_Steering = false;
}

void VirtualJoyStick::OnDestroy() {
    // Another stick may have registered since, and its registration must stay.
    if (data && data->GetSource() == this) data->SetSource(nullptr);
}

void VirtualJoyStick::Update() {
    const Engine::Input* input = scene().GetSystem<Engine::Input>();
    if (!input) return;
    const float dragSize = data ? data->DragSize : 200.0f;
    const glm::vec2 pointer = input->PointerPosition();
    current = pointer;
    const bool wasDragging = dragging;

    bool tapped = false;  // a press off the interface that also ended within the frame
    if (input->GetPointerDown()) {
        const Engine::EventSystem* events = scene().GetSystem<Engine::EventSystem>();
        m_PointerDrag = !(events && events->PressBeganOverUI());
        if (m_PointerDrag) mouseDown = current;
        tapped = m_PointerDrag;
    }
    // Has to follow the press check: a press released within the same frame is dropped here and
    // survives only as tapped.
    if (input->GetPointerUp() || !input->GetPointerHeld()) m_PointerDrag = false;

    if (m_PointerDrag) {
        dragging = true;
        // Keys still held when the drag ends then take a new base at the pointer.
        m_Steering = false;
        if (!wasDragging) ++m_SteeringStarts;
        if (data && data->MouseDownFollow && glm::length(current - mouseDown) > dragSize) {
            // With the base at (0, 0), the pointer at (300, 0) and a drag size of 200, the base
            // moves to (100, 0).
            mouseDown = current - glm::normalize(current - mouseDown) * dragSize;
        }
        return;
    }

    // Keys, else the stick: a drag of the same deflection around the pointer.
    bool keysHeld = false;
    glm::vec2 deflection = KeyDirection(*input, keysHeld);
    bool steering = keysHeld;
    if (!keysHeld) {
        const glm::vec2 stick = input->LeftStick();
        const float length = glm::length(stick);
        if (length > stickDeadZone && length > 0) {
            // With a dead zone of 0.2, a stick length of 0.6 becomes 0.5; the lower limit keeps
            // the divisor positive for a dead zone of 1 or more.
            const float m = std::clamp((length - stickDeadZone) / std::max(1.0f - stickDeadZone, 1e-3f), 0.0f, 1.0f);
            deflection = stick / length * m;
            steering = true;
        }
    }
    if (steering) {
        // The base is taken once as steering begins, so later pointer movement does not shift it.
        if (!m_Steering) mouseDown = pointer;
        current = mouseDown + deflection * dragSize;
    }
    m_Steering = steering;
    dragging = steering;
    if ((dragging && !wasDragging) || (tapped && !dragging)) ++m_SteeringStarts;
}
