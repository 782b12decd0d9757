#pragma once
#include <cstddef>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/input/InputSource.h"
#include "platform/input/KeyCode.h"

namespace Engine {

// Input for headless runs and tests, in two forms that can be mixed:
// - a queue of timed actions, each applied in the first frame whose unscaled time has reached its
//   time (seconds since the scene started); actions of one frame apply in the order they were queued;
// - direct state ("the pointer is here and held"), applied on the next poll and kept until changed,
//   for an autoplay driver that decides every frame. Direct state applies before the frame's actions.
// Positions are screen pixels, origin bottom-left, y up.
class ScriptedInputSource final : public InputSource {
public:
    ScriptedInputSource& Press(double at, glm::vec2 position);
    // Moves the pointer (held or not) to `position`, in a straight line over `overSeconds`.
    ScriptedInputSource& MoveTo(double at, glm::vec2 position, double overSeconds = 0);
    ScriptedInputSource& Release(double at);
    // A press and a release in the same frame.
    ScriptedInputSource& Tap(double at, glm::vec2 position);
    ScriptedInputSource& KeyDown(double at, KeyCode key);
    ScriptedInputSource& KeyUp(double at, KeyCode key);
    ScriptedInputSource& StickAt(double at, glm::vec2 stick);
    ScriptedInputSource& ScreenSizeAt(double at, glm::vec2 size);

    void SetPointer(glm::vec2 position, bool held);
    void SetKey(KeyCode key, bool held);
    void SetLeftStick(glm::vec2 stick);
    void SetScreenSize(glm::vec2 size);

    // Actions not applied yet (a move still under way counts as one).
    std::size_t PendingActions() const { return m_Actions.size() - m_Next + (m_Move ? 1 : 0); }
    void Clear();

    void Poll(double unscaledTime, InputFrame& frame) override;

private:
    enum class Kind { Press, MoveTo, Release, KeyDown, KeyUp, Stick, ScreenSize };
    struct Action {
        double at = 0;
        Kind kind = Kind::Press;
        glm::vec2 value{0};
        double overSeconds = 0;
        KeyCode key = KeyCode::None;
    };
    struct Move {
        double start = 0;
        double duration = 0;
        glm::vec2 from{0};
        glm::vec2 to{0};
    };

    ScriptedInputSource& Queue(Action action);
    void Apply(const Action& action, InputFrame& frame);
    void AdvanceMove(double unscaledTime, InputFrame& frame);

    std::vector<Action> m_Actions;  // ordered by time, then by queueing
    std::size_t m_Next = 0;
    std::optional<Move> m_Move;

    std::optional<glm::vec2> m_DirectPosition;
    std::optional<bool> m_DirectHeld;
    std::vector<std::pair<KeyCode, bool>> m_DirectKeys;
    std::optional<glm::vec2> m_DirectStick;
    std::optional<glm::vec2> m_DirectScreenSize;
};

}  // namespace Engine
