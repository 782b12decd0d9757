#pragma once
#include "platform/input/InputSource.h"

namespace Engine {

// Plays recorded frames back: the host sets the frame the source produced when it was recorded,
// then steps the scene; the poll hands it to Input as it was, so Input checks and reconciles it
// exactly as it did then. Until a frame is set, nothing changes.
class PlaybackInputSource final : public InputSource {
public:
    void SetNext(const InputFrame& frame) {
        m_Next = frame;
        m_Pending = true;
    }
    void Poll(double, InputFrame& frame) override {
        if (!m_Pending) return;
        frame = m_Next;
        m_Pending = false;
    }

private:
    InputFrame m_Next;
    bool m_Pending = false;
};

}  // namespace Engine
