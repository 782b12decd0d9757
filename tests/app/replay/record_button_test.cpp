// The settings' "Record this session" in the window: a click on it asks for a recording; while
// one runs, or on a save that keeps nothing, it is inert and says why.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/GameHost.h"
#include "app/Options.h"
#include "app/window/WindowedGame.h"
#include "audio/SettingsPanel.h"
#include "content/ContentAssets.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/render/RenderSystem.h"
#include "platform/store/MemoryStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/e2e/WindowTestKit.h"

using namespace LcTest;
using Lodgecraft::App::WindowedGame;

namespace {

// A windowed game on a store of its own. The store is declared before the game, so it is destroyed
// after it and outlives its user.
struct Game {
    Engine::MemoryStore store;
    std::unique_ptr<WindowedGame> game;
    std::string error;
    Game() {
        Lodgecraft::App::WindowRunOptions o;
        // The window stays hidden and the sound off, so the test disturbs nobody's desktop.
        o.window.hidden = true;
        o.sound = false;
        o.targetFps = 30;
        auto assets = std::make_shared<const Lodgecraft::Content::ContentAssets>(
            Lodgecraft::Content::ContentAssets::Load(Lodgecraft::App::AssetsDir(), ""));
        // A failed open leaves `game` null and the reason in `error`, so each test asserts on the
        // pointer before it touches anything else.
        game = WindowedGame::Open(o, store, assets, 1, Lodgecraft::App::ServicesOptions::Silent(), false, &error);
        // The screen's size is known from the first poll on; the interface's places are asked before it.
        if (game) game->Host().GetScene().GetSystem<Engine::Input>()->Poll(0);
    }
};

// The middle of the component's rectangle on the screen, where a click is sure to hit it: min
// (100, 40) and size (60, 20) give (130, 50). The component must have a RectTransform.
glm::vec2 Centre(const Engine::Component& c) {
    const Engine::Rect r = c.GetComponent<Engine::RectTransform>()->ScreenRect();
    return r.min + r.size * 0.5f;
}

}  // namespace

TEST(RecordButton, AClickInTheSettingsAsksForARecordingAndEndsTheWindowsRun) {
    Game g;
    ASSERT_TRUE(g.game) << g.error;
    int asked = 0;
    // The two flags are `recording` and `memory`, in the order the second test passes them; with
    // both false the button is live. The callback closes the window, which is what ends Run below.
    Lodgecraft::App::ConnectRecordButton(*g.game, false, false, [&] {
        ++asked;
        g.game->Runner().GetWindow().RequestClose();
    });
    const auto& settings = g.game->Dressing().settings;
    ASSERT_TRUE(settings.recordButton);
    EXPECT_EQ(settings.recordLabel->GetText(), "Record this session");
    EventScript script;
    const glm::vec2 gear = Centre(*settings.gearButton);
    script.Add(0.3, Pointer(Engine::WindowEventType::MouseDown, gear));
    script.Add(0.4, Pointer(Engine::WindowEventType::MouseUp, gear));
    // Negative until the panel has been seen open. It keeps the second click from being scheduled
    // more than once and later tells whether it was scheduled at all.
    double clickAt = -1;
    auto& runner = g.game->Runner();
    runner.injectEvents = [&](double t, std::vector<Engine::WindowEvent>& out) {
        script.Feed(t, out);
        // Once the panel is open (its layout known), press the button.
        if (clickAt < 0 && settings.panel->IsOpen()) {
            // Scheduled ahead of the current time, as this call has already fed its events. A
            // panel seen open at 0.5 gets the press at 0.8 and the release at 0.9.
            clickAt = t + 0.3;
            const glm::vec2 at = Centre(*settings.recordButton);
            script.Add(clickAt, Pointer(Engine::WindowEventType::MouseDown, at));
            script.Add(clickAt + 0.1, Pointer(Engine::WindowEventType::MouseUp, at));
        }
        // A way out when the click has no effect; without it the run would have no end.
        if (t > 5) runner.GetWindow().RequestClose();
    };
    runner.beforeStep = [&](Engine::Scene&) { runner.GetRenderSystem()->enabled = false; };
    const auto result = g.game->Run();
    ASSERT_EQ(result.exitCode, 0) << result.error;
    EXPECT_GT(clickAt, 0) << "the settings never opened";
    EXPECT_EQ(asked, 1);
    // Below the 5 seconds of the fallback, so it was the button's callback that closed the window.
    EXPECT_LT(result.gameSeconds, 4);
}

TEST(RecordButton, WhileRecordingOrOnASaveThatKeepsNothingItIsInertAndSaysWhy) {
    const struct {
        bool recording, memory;
        const char* says;
    } cases[] = {{true, false, "Recording this session"}, {false, true, "Recording needs a save file"}};
    for (const auto& c : cases) {
        // A new game for each case, so the label and state set for one cannot be what the next one
        // reads.
        Game g;
        ASSERT_TRUE(g.game) << g.error;
        int asked = 0;
        Lodgecraft::App::ConnectRecordButton(*g.game, c.recording, c.memory, [&] { ++asked; });
        const auto& settings = g.game->Dressing().settings;
        EXPECT_EQ(settings.recordLabel->GetText(), c.says);
        EXPECT_FALSE(settings.recordButton->IsInteractable());
        settings.recordButton->onClick.Invoke();  // even a raised click asks for nothing
        // Invoking onClick goes around the pointer and its hit test, so the count shows that the
        // callback itself is out of reach, not just that the button looks disabled.
        EXPECT_EQ(asked, 0);
    }
}
