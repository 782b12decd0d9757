// The window game's input switch: the window's events and the host's script feed the same frame,
// and what one source held is let go when the other takes over.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/window/WindowInputSource.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/input/SdlInputSource.h"
#include "platform/render/WindowEvent.h"

namespace {

constexpr int kScanW = 26, kScanRight = 79;

Engine::WindowEvent Event(Engine::WindowEventType type, int scanCode = 0, glm::vec2 at = {0, 0}) {
    Engine::WindowEvent e;
    e.type = type;
    e.scanCode = scanCode;
    e.position = at;
    e.button = 1;
    return e;
}

struct Switch {
    Switch() {
        auto window = std::make_unique<Engine::SdlInputSource>(events, glm::vec2(800, 600));
        auto host = std::make_unique<Engine::ScriptedInputSource>();
        script = host.get();
        auto both = std::make_unique<Lodgecraft::App::WindowInputSource>(std::move(window), std::move(host));
        source = both.get();
        input = std::make_unique<Engine::Input>(std::move(both));
    }
    void Poll() {
        input->Poll(t += 1.0 / 60);
        events.clear();
    }
    std::vector<Engine::WindowEvent> events;
    Engine::ScriptedInputSource* script = nullptr;
    Lodgecraft::App::WindowInputSource* source = nullptr;
    std::unique_ptr<Engine::Input> input;
    double t = 0;
};

}  // namespace

TEST(WindowInputSource, TheWindowsKeysAndTheScriptsKeysAndStickReachTheGameAlike) {
    Switch s;
    s.events = {Event(Engine::WindowEventType::KeyDown, kScanW), Event(Engine::WindowEventType::KeyDown, kScanRight)};
    s.Poll();
    EXPECT_TRUE(s.input->GetKey(Engine::KeyCode::W));
    EXPECT_TRUE(s.input->GetKey(Engine::KeyCode::RightArrow));

    s.source->UseHostSource(true);
    s.script->SetKey(Engine::KeyCode::W, true);
    s.script->SetLeftStick({0.5f, -0.5f});
    s.Poll();
    EXPECT_TRUE(s.input->GetKey(Engine::KeyCode::W));
    EXPECT_EQ(s.input->LeftStick(), glm::vec2(0.5f, -0.5f));
}

TEST(WindowInputSource, ASwitchLetsGoOfWhatTheOldSourceHeld) {
    Switch s;
    // The window holds a key and the mouse button; the host takes over and holds nothing.
    s.events = {Event(Engine::WindowEventType::KeyDown, kScanW), Event(Engine::WindowEventType::MouseDown, 0, {100, 100})};
    s.Poll();
    ASSERT_TRUE(s.input->GetKey(Engine::KeyCode::W));
    ASSERT_TRUE(s.input->GetPointerHeld());
    s.source->UseHostSource(true);
    s.Poll();
    EXPECT_FALSE(s.input->GetKey(Engine::KeyCode::W));
    EXPECT_TRUE(s.input->GetKeyUp(Engine::KeyCode::W));
    EXPECT_FALSE(s.input->GetPointerHeld());
    EXPECT_TRUE(s.input->GetPointerUp());

    // The host holds a key and the stick; back to the window, which holds nothing.
    s.script->SetKey(Engine::KeyCode::D, true);
    s.script->SetLeftStick({1, 0});
    s.Poll();
    ASSERT_TRUE(s.input->GetKey(Engine::KeyCode::D));
    s.source->UseHostSource(false);
    s.Poll();
    EXPECT_FALSE(s.input->GetKey(Engine::KeyCode::D));
    EXPECT_EQ(s.input->LeftStick(), glm::vec2(0));

    // The host's own finger, set after the switch, still goes down.
    s.source->UseHostSource(true);
    s.script->SetPointer({10, 10}, true);
    s.Poll();
    EXPECT_TRUE(s.input->GetPointerHeld());
}
