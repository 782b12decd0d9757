#pragma once
#include <cstdint>
#include <memory>

#include <glm/vec2.hpp>

#include "platform/core/SceneSystem.h"
#include "platform/input/InputFrame.h"
#include "platform/input/InputSource.h"
#include "platform/input/KeyCode.h"

namespace Engine {

// The input of one frame, polled from its source at the start of the frame (before physics), so that
// every component reads the same values all frame. Screen coordinates: pixels, origin bottom-left,
// y up. Without a source nothing is pressed and the screen keeps its default size.
// Add it to the scene before the EventSystem, which reads it in the same hook.
// Sees every frame's input as the source gave it (before Input's checks), with the frame's step:
// what a session recorder keeps. Polls made outside a frame (Poll called directly) are not shown.
class InputTap {
public:
    virtual ~InputTap() = default;
    virtual void Polled(const InputFrame& fromSource, double stepSeconds) = 0;
};

class Input final : public SceneSystem {
public:
    Input() = default;
    explicit Input(std::unique_ptr<InputSource> source) : m_Source(std::move(source)) {}

    // Hands back the source it replaces, so that a host can keep it (a frontend wrapping the
    // scripted source of the headless game, for instance).
    std::unique_ptr<InputSource> SetSource(std::unique_ptr<InputSource> source) {
        std::swap(m_Source, source);
        return source;
    }
    InputSource* Source() const { return m_Source.get(); }

    // At most one tap; null removes it. The tap must outlive its use or be removed first.
    void SetTap(InputTap* tap) { m_Tap = tap; }
    InputTap* Tap() const { return m_Tap; }

    void OnFrameBegin(Scene& scene) override;
    // Polls the source as if a frame began at this unscaled time (what OnFrameBegin does).
    void Poll(double unscaledTime);

    // The primary pointer: the mouse, or the first touch.
    glm::vec2 PointerPosition() const { return m_Frame.pointerPosition; }
    glm::vec2 PointerDelta() const { return m_PointerDelta; }
    bool GetPointerDown() const { return m_Frame.pointerWentDown; }  // went down this frame
    bool GetPointerUp() const { return m_Frame.pointerWentUp; }      // went up this frame
    bool GetPointerHeld() const { return m_Frame.pointerHeld; }      // down at the end of this frame

    bool GetKey(KeyCode key) const { return Bit(m_Frame.keysHeld, key); }
    bool GetKeyDown(KeyCode key) const { return Bit(m_Frame.keysWentDown, key); }
    bool GetKeyUp(KeyCode key) const { return Bit(m_Frame.keysWentUp, key); }

    glm::vec2 LeftStick() const { return m_Frame.leftStick; }
    glm::vec2 ScreenSize() const { return m_Frame.screenSize; }

    const InputFrame& Frame() const { return m_Frame; }
    std::int64_t PollCount() const { return m_PollCount; }

private:
    static bool Bit(const std::bitset<kKeyCount>& bits, KeyCode key) {
        const auto index = static_cast<std::size_t>(key);
        return index < kKeyCount && bits.test(index);
    }

    void PollFrame(double unscaledTime, const double* stepSeconds);

    std::unique_ptr<InputSource> m_Source;
    InputTap* m_Tap = nullptr;
    InputFrame m_Frame;
    glm::vec2 m_PointerDelta{0};
    std::int64_t m_PollCount = 0;
};

}  // namespace Engine
