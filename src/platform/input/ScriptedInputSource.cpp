/*
 * Produces input from a time-ordered queue of actions and from values set directly by a driver.
 * Each poll first writes and forgets the direct values, then advances a pointer move under way,
 * then applies the actions that have come due. m_Next separates applied actions from waiting ones,
 * and the queue is emptied once all are applied. Direct values change only the held state and
 * leave the edges to Input, whereas actions raise edges themselves.
 */
#include "platform/input/ScriptedInputSource.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

// Frame times are summed floats: an action due at 0.5 s must not slip a frame for rounding.
constexpr double kTimeTolerance = 1e-6;

std::size_t KeyIndex(KeyCode key) { return static_cast<std::size_t>(key); }
// Guards the bitset calls, which throw for an index out of range.
bool ValidKey(KeyCode key) { return key != KeyCode::None && KeyIndex(key) < kKeyCount; }

}  // namespace

// The search starts at m_Next, so a new action never lands among those already applied; one whose
// time has passed runs on the next poll.
ScriptedInputSource& ScriptedInputSource::Queue(Action action) {
    if (!std::isfinite(action.at)) action.at = 0;
    // Keep the order stable: after every action due at the same time or earlier.
    auto it = std::upper_bound(m_Actions.begin() + static_cast<std::ptrdiff_t>(m_Next), m_Actions.end(), action.at,
                               [](double at, const Action& a) { return at < a.at; });
    m_Actions.insert(it, action);
    return *this;
}

ScriptedInputSource& ScriptedInputSource::Press(double at, glm::vec2 position) {
    return Queue({at, Kind::Press, position, 0, KeyCode::None});
}
ScriptedInputSource& ScriptedInputSource::MoveTo(double at, glm::vec2 position, double overSeconds) {
    // A negative or non-finite duration becomes 0, which Apply treats as a jump.
    return Queue({at, Kind::MoveTo, position, std::isfinite(overSeconds) ? std::max(0.0, overSeconds) : 0.0, KeyCode::None});
}
ScriptedInputSource& ScriptedInputSource::Release(double at) { return Queue({at, Kind::Release, {}, 0, KeyCode::None}); }
ScriptedInputSource& ScriptedInputSource::Tap(double at, glm::vec2 position) {
    // Queued at the same time, the press stays ahead of the release, and one poll applies both:
    // the pointer ends up not held, with both edges set.
    Press(at, position);
    return Release(at);
}
ScriptedInputSource& ScriptedInputSource::KeyDown(double at, KeyCode key) { return Queue({at, Kind::KeyDown, {}, 0, key}); }
ScriptedInputSource& ScriptedInputSource::KeyUp(double at, KeyCode key) { return Queue({at, Kind::KeyUp, {}, 0, key}); }
ScriptedInputSource& ScriptedInputSource::StickAt(double at, glm::vec2 stick) { return Queue({at, Kind::Stick, stick, 0, KeyCode::None}); }
ScriptedInputSource& ScriptedInputSource::ScreenSizeAt(double at, glm::vec2 size) {
    return Queue({at, Kind::ScreenSize, size, 0, KeyCode::None});
}

void ScriptedInputSource::SetPointer(glm::vec2 position, bool held) {
    m_DirectPosition = position;
    m_DirectHeld = held;
    m_Move.reset();  // the driver has taken the pointer over
}
// Kept as a list and applied in call order, so the last call for a key wins. Pressing and
// releasing a key between two polls leaves its held state as it was and raises no edge.
void ScriptedInputSource::SetKey(KeyCode key, bool held) { m_DirectKeys.emplace_back(key, held); }
void ScriptedInputSource::SetLeftStick(glm::vec2 stick) { m_DirectStick = stick; }
void ScriptedInputSource::SetScreenSize(glm::vec2 size) { m_DirectScreenSize = size; }

// Drops the waiting actions and the running move; direct values set since the last poll still
// apply.
void ScriptedInputSource::Clear() {
    m_Actions.clear();
    m_Next = 0;
    m_Move.reset();
}

void ScriptedInputSource::Apply(const Action& action, InputFrame& frame) {
    switch (action.kind) {
        case Kind::Press:
            m_Move.reset();
            frame.pointerPosition = action.value;
            frame.pointerHeld = true;
            frame.pointerWentDown = true;
            break;
        case Kind::MoveTo:
            if (action.overSeconds <= 0) {
                m_Move.reset();
                frame.pointerPosition = action.value;
            } else {
                // The move starts at its due time, not at the poll's, but from where the pointer
                // is now. A move due at 1.0 over 0.5 s and first seen at 1.1 is already 20% along.
                m_Move = Move{action.at, action.overSeconds, frame.pointerPosition, action.value};
            }
            break;
        case Kind::Release:
            // Testing the edge as well as the held state lets a release follow a press of the same
            // frame; with neither set there is nothing to release. A running move goes on after
            // the release.
            if (frame.pointerHeld || frame.pointerWentDown) {
                frame.pointerHeld = false;
                frame.pointerWentUp = true;
            }
            break;
        case Kind::KeyDown:
            if (!ValidKey(action.key)) break;
            // A key that is already held gets a new down edge, and Input then adds the release
            // this implies.
            frame.keysHeld.set(KeyIndex(action.key));
            frame.keysWentDown.set(KeyIndex(action.key));
            break;
        case Kind::KeyUp:
            if (!ValidKey(action.key) || !(frame.keysHeld.test(KeyIndex(action.key)) || frame.keysWentDown.test(KeyIndex(action.key)))) break;
            frame.keysHeld.reset(KeyIndex(action.key));
            frame.keysWentUp.set(KeyIndex(action.key));
            break;
        case Kind::Stick: frame.leftStick = action.value; break;
        case Kind::ScreenSize: frame.screenSize = action.value; break;
    }
}

void ScriptedInputSource::AdvanceMove(double unscaledTime, InputFrame& frame) {
    if (!m_Move) return;
    // The duration is above 0, since Apply starts no move otherwise. The clamp keeps a late poll
    // from overshooting the target.
    const double t = std::clamp((unscaledTime - m_Move->start) / m_Move->duration, 0.0, 1.0);
    if (t >= 1.0 - kTimeTolerance) {
        // Lands on the exact target instead of an interpolated value that may be off by rounding.
        frame.pointerPosition = m_Move->to;
        m_Move.reset();
        return;
    }
    frame.pointerPosition = m_Move->from + (m_Move->to - m_Move->from) * static_cast<float>(t);
}

void ScriptedInputSource::Poll(double unscaledTime, InputFrame& frame) {
    if (m_DirectPosition) frame.pointerPosition = *m_DirectPosition;
    if (m_DirectHeld) frame.pointerHeld = *m_DirectHeld;
    for (const auto& [key, held] : m_DirectKeys) {
        if (ValidKey(key)) frame.keysHeld.set(KeyIndex(key), held);
    }
    if (m_DirectStick) frame.leftStick = *m_DirectStick;
    if (m_DirectScreenSize) frame.screenSize = *m_DirectScreenSize;
    m_DirectPosition.reset();
    m_DirectHeld.reset();
    m_DirectKeys.clear();
    m_DirectStick.reset();
    m_DirectScreenSize.reset();

    // A move under way advances first, so that an action of this frame can override it.
    AdvanceMove(unscaledTime, frame);
    // After a long frame several actions can be due, and all of them apply in this one poll.
    while (m_Next < m_Actions.size() && m_Actions[m_Next].at <= unscaledTime + kTimeTolerance) {
        const Action action = m_Actions[m_Next++];
        Apply(action, frame);
        // A move due earlier in this frame's interval has already run part of its way.
        if (action.kind == Kind::MoveTo) AdvanceMove(unscaledTime, frame);
    }
    if (m_Next == m_Actions.size()) {
        m_Actions.clear();
        m_Next = 0;
    }
}

}  // namespace Engine
