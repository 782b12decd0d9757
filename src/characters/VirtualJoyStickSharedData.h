#pragma once
#include <cstdint>

#include <glm/vec2.hpp>

#include "platform/core/Ref.h"

// The floating joystick's shared record: the one object that the input recorder (its source) and
// the consumers of joystick input (player control, the joystick's drawing, the slot activator) share.
// Editor-authored, loaded with the scene and shared (std::shared_ptr) by the components that use it;
// it may outlive the scene, so it holds its source by a checked reference. Screen points are pixels, origin bottom-left, y up.
class VirtualJoyStickSharedData {
public:
    // What feeds the record: the scene's VirtualJoyStick.
    class Source {
    public:
        virtual ~Source() = default;
        virtual glm::vec2 GetCurrent() const = 0;
        virtual glm::vec2 GetMouseDown() const = 0;
        // Something steers: a drag on the screen, a steering key or the game controller's stick.
        virtual bool GetDragging() const = 0;
        // The steering comes from the pointer (the only kind with a finger to draw the stick under).
        virtual bool GetPointerDragging() const { return GetDragging(); }
        // How often steering has begun so far, a press and release within one frame included.
        virtual std::uint32_t GetSteeringStarts() const { return 0; }
    };

    float DragSize = 200;          // drag length in pixels that means full deflection
    bool Clamp = true;             // deflection at most 1, knob at most DragSize from the base
    bool MouseDownFollow = false;  // the base trails a finger that goes farther than DragSize

    VirtualJoyStickSharedData() = default;
    VirtualJoyStickSharedData(const VirtualJoyStickSharedData&) = delete;
    VirtualJoyStickSharedData& operator=(const VirtualJoyStickSharedData&) = delete;

    void SetSource(Source* source) { m_Source = source; }
    Source* GetSource() const { return m_Source.Get(); }

    // Without a source: zero points and no drag.
    glm::vec2 MouseDown() const;
    glm::vec2 CurrentMouse() const;
    // Steering input is active: the pointer drags (off the interface), a steering key is held or
    // the stick is deflected. The player stands still exactly while this is false; every rule
    // that asks whether the player is walking or standing reads it, whatever the source.
    bool Dragging() const;
    bool Steering() const { return Dragging(); }
    bool PointerDragging() const;
    // Grows by one each time steering begins; a reader that compares it with the count it saw last
    // notices even a tap that began and ended between two of its looks.
    std::uint32_t SteeringStarts() const;
    // CurrentMouse − MouseDown while dragging, else zero.
    glm::vec2 RawDragVector() const;
    // The drag as a deflection: its direction, with length |drag| ÷ DragSize (held at 1 with Clamp).
    glm::vec2 NormalizedDrag() const;
    // Where the knob is drawn: CurrentMouse, held within DragSize of the base with Clamp.
    glm::vec2 ClampedCurrentMouse() const;

private:
    Engine::Ref<Source> m_Source;
};
