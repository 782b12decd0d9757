#pragma once
#include <memory>

#include "platform/input/InputSource.h"
#include "platform/input/SdlInputSource.h"

namespace Lodgecraft::App {

// The input of a game in a window: the window's own (mouse, touch, keys, controller), or the
// source the headless game host made (its script: the autoplay driver, the still finger held while
// money settles before quitting), one at a time. The host's source is kept alive here, so the host
// may go on using it. Both feed the same frame: the pointer, the keys and the left stick steer the
// same way whichever source fills them. On a switch, what the old source held (a finger, keys, a
// stick deflection) is let go, since only that source would ever have released it.
class WindowInputSource final : public Engine::InputSource {
public:
    WindowInputSource(std::unique_ptr<Engine::SdlInputSource> window, std::unique_ptr<Engine::InputSource> host)
        : m_Window(std::move(window)), m_Host(std::move(host)) {}

    // The host's source from the next poll on (false: the window's). Without one, the window's stays.
    void UseHostSource(bool use) { m_UseHost = use && m_Host; }
    bool UsingHostSource() const { return m_UseHost; }
    Engine::SdlInputSource& Window() { return *m_Window; }

    void Poll(double unscaledTime, Engine::InputFrame& frame) override {
        if (m_UseHost != m_PolledHost) {
            ReleaseHeld(frame);
            m_PolledHost = m_UseHost;
        }
        if (m_UseHost) {
            m_Host->Poll(unscaledTime, frame);
            // Whatever plays, the screen is the window's.
            const glm::vec2 size = m_Window->CurrentScreenSize();
            if (size.x >= 1 && size.y >= 1) frame.screenSize = size;
        } else {
            m_Window->Poll(unscaledTime, frame);
        }
    }

private:
    static void ReleaseHeld(Engine::InputFrame& frame) {
        if (frame.pointerHeld) {
            frame.pointerHeld = false;
            frame.pointerWentUp = true;
        }
        frame.keysWentUp |= frame.keysHeld;
        frame.keysHeld.reset();
        frame.leftStick = glm::vec2(0);
    }

    std::unique_ptr<Engine::SdlInputSource> m_Window;
    std::unique_ptr<Engine::InputSource> m_Host;
    bool m_UseHost = false;
    bool m_PolledHost = false;  // the source the last poll read
};

}  // namespace Lodgecraft::App
