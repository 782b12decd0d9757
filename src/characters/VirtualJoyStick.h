#pragma once
#include <cstdint>
#include <memory>

#include <glm/vec2.hpp>

#include "characters/VirtualJoyStickSharedData.h"
#include "platform/core/Component.h"

// Records the steering input every frame into the shared joystick record (it is the record's
// source). The pointer (mouse or first touch): pressing sets the joystick's base where the finger
// is and dragging away deflects it; a press that begins over the interface (a blocking graphic)
// does not steer. Steering keys (arrows, WASD) and a game controller's left stick steer through the
// same record, as a full drag (keys) or a drag as long as the stick's deflection, around the
// pointer's position; they count as dragging exactly as a finger would. The pointer wins when it
// drags at the same time.
class VirtualJoyStick final : public Engine::Component, public VirtualJoyStickSharedData::Source {
public:
    std::shared_ptr<VirtualJoyStickSharedData> data;  // editor-set
    // Stick deflections below this are ignored; the rest is stretched to 0..1.
    float stickDeadZone = 0.2f;

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    glm::vec2 GetCurrent() const override { return current; }
    glm::vec2 GetMouseDown() const override { return mouseDown; }
    bool GetDragging() const override { return dragging; }
    bool GetPointerDragging() const override { return dragging && m_PointerDrag; }
    std::uint32_t GetSteeringStarts() const override { return m_SteeringStarts; }

    glm::vec2 current{0};    // this frame's steering point, pixels
    glm::vec2 mouseDown{0};  // the joystick's base, pixels
    bool dragging = false;

private:
    bool m_PointerDrag = false;  // a press that began off the interface is held
    bool m_Steering = false;     // keys or the stick steered in the last update
    std::uint32_t m_SteeringStarts = 0;
};
