/*
 * Steps a Scene and checks what its Input reports about pointer, keys, stick and screen size, in
 * nearly all tests fed by a ScriptedInputSource. Actions are queued on the script by time, or
 * state is set on it directly; the next Step then makes Input poll it and work out the down and up
 * edges. Edges describe one frame, so they have to be read before the following Step.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInputSource.h"

using namespace Engine;

namespace {

constexpr double kFrame = 0.1;  // round frame times keep the scripted times readable

// A copy of one frame's pointer state, so that a test can run several steps first and compare
// afterwards.
struct PointerFrame {
    bool down, up, held;
    glm::vec2 position;
};

// A scene with an Input fed by a script.
struct ScriptedScene {
    // Owns the Input, which in turn owns the source; the two pointers below only refer to them and
    // are valid as long as the scene is.
    Scene scene;
    ScriptedInputSource* script = nullptr;
    Input* input = nullptr;

    ScriptedScene() {
        auto source = std::make_unique<ScriptedInputSource>();
        // Has to be taken before the source is moved into the Input.
        script = source.get();
        input = &scene.AddSystem<Input>(std::move(source));
    }
    PointerFrame Step() {
        scene.Step(kFrame);
        return {input->GetPointerDown(), input->GetPointerUp(), input->GetPointerHeld(), input->PointerPosition()};
    }
};

}  // namespace

TEST(Input, WithoutASourceNothingIsPressed) {
    Scene scene;
    Input& input = scene.AddSystem<Input>();
    scene.Step(kFrame);
    EXPECT_FALSE(input.GetPointerDown());
    EXPECT_FALSE(input.GetPointerHeld());
    EXPECT_FALSE(input.GetKey(KeyCode::W));
    EXPECT_FALSE(input.GetKey(KeyCode::Count));  // out of range reads as not pressed
    EXPECT_EQ(input.ScreenSize(), glm::vec2(1280, 720));
    // The poll is counted even though there is no source to ask.
    EXPECT_EQ(input.PollCount(), 1);
}

TEST(Input, ScriptedPressAndReleaseAreEdgesOfOneFrameEach) {
    ScriptedScene s;
    s.script->Press(0.2, {100, 50}).MoveTo(0.3, {130, 90}).Release(0.5);
    std::vector<PointerFrame> frames;
    // frames[i] is the state at (i + 1) * 0.1 s, so the press at 0.2 shows in frames[1] and the
    // release at 0.5 in frames[4].
    for (int i = 0; i < 6; ++i) frames.push_back(s.Step());  // frames at 0.1 .. 0.6

    EXPECT_FALSE(frames[0].held);
    EXPECT_TRUE(frames[1].down);  // 0.2
    EXPECT_TRUE(frames[1].held);
    EXPECT_EQ(frames[1].position, glm::vec2(100, 50));
    EXPECT_FALSE(frames[2].down);  // 0.3: still held, no new edge
    EXPECT_TRUE(frames[2].held);
    EXPECT_EQ(frames[2].position, glm::vec2(130, 90));
    EXPECT_EQ(s.input->PointerDelta(), glm::vec2(0));  // the last frame: nothing moved
    EXPECT_TRUE(frames[4].up);  // 0.5
    EXPECT_FALSE(frames[4].held);
    EXPECT_EQ(frames[4].position, glm::vec2(130, 90));  // a release stays where the pointer was
    EXPECT_FALSE(frames[5].up);
    EXPECT_EQ(s.script->PendingActions(), 0u);
}

TEST(Input, ATapWithinOneFrameIsBothADownAndAnUp) {
    ScriptedScene s;
    // Press and release both fall into the first poll. The pointer is up again by its end, so only
    // the two edges show that a tap took place.
    s.script->Tap(0.1, {10, 10});
    const PointerFrame f = s.Step();
    EXPECT_TRUE(f.down);
    EXPECT_TRUE(f.up);
    EXPECT_FALSE(f.held);
    const PointerFrame next = s.Step();
    EXPECT_FALSE(next.down || next.up || next.held);
}

TEST(Input, ReleaseWithoutPressAndRepeatedPressAreMadeConsistent) {
    ScriptedScene s;
    // The three actions land in three successive frames: a release to ignore, a normal press, and
    // a press while the pointer is already down.
    s.script->Release(0.1).Press(0.2, {5, 5}).Press(0.3, {6, 6});
    const PointerFrame a = s.Step();
    EXPECT_FALSE(a.up);  // nothing was down
    s.Step();
    const PointerFrame c = s.Step();
    // A second press while down means it was released in between.
    EXPECT_TRUE(c.down);
    EXPECT_TRUE(c.up);
    EXPECT_TRUE(c.held);
}

TEST(Input, MoveOverTimeInterpolatesThePointerInAStraightLine) {
    ScriptedScene s;
    // The move starts at 0.1 and takes 0.4 s, so each frame covers a quarter of the way: x is 25
    // at 0.2, 50 at 0.3, 75 at 0.4 and 100 at 0.5.
    s.script->Press(0.1, {0, 0}).MoveTo(0.1, {100, 0}, 0.4);
    EXPECT_EQ(s.Step().position, glm::vec2(0, 0));
    // A tolerance is needed midway because the position comes from summed frame times; the end
    // point below is compared exactly.
    EXPECT_NEAR(s.Step().position.x, 25, 1e-3);
    EXPECT_NEAR(s.input->PointerDelta().x, 25, 1e-3);
    EXPECT_NEAR(s.Step().position.x, 50, 1e-3);
    s.Step();
    EXPECT_EQ(s.Step().position, glm::vec2(100, 0));  // lands exactly
    EXPECT_EQ(s.script->PendingActions(), 0u);
}

TEST(Input, KeysHaveHeldDownAndUpStates) {
    ScriptedScene s;
    // W is released in the third frame while F11 stays down, showing that keys are tracked
    // independently.
    s.script->KeyDown(0.1, KeyCode::W).KeyDown(0.2, KeyCode::F11).KeyUp(0.3, KeyCode::W).KeyUp(0.3, KeyCode::Escape);
    s.Step();
    EXPECT_TRUE(s.input->GetKeyDown(KeyCode::W));
    EXPECT_TRUE(s.input->GetKey(KeyCode::W));
    s.Step();
    EXPECT_FALSE(s.input->GetKeyDown(KeyCode::W));
    EXPECT_TRUE(s.input->GetKey(KeyCode::W));
    EXPECT_TRUE(s.input->GetKeyDown(KeyCode::F11));
    s.Step();
    EXPECT_TRUE(s.input->GetKeyUp(KeyCode::W));
    EXPECT_FALSE(s.input->GetKey(KeyCode::W));
    EXPECT_FALSE(s.input->GetKeyUp(KeyCode::Escape));  // never went down
    EXPECT_TRUE(s.input->GetKey(KeyCode::F11));
}

TEST(Input, DirectStateMakesEdgesFromChangesAndPersists) {
    ScriptedScene s;
    // Sets a state, not an event: the down edge comes from comparing it with the previous frame,
    // where the pointer was up.
    s.script->SetPointer({40, 60}, true);
    PointerFrame f = s.Step();
    EXPECT_TRUE(f.down);
    EXPECT_EQ(f.position, glm::vec2(40, 60));
    f = s.Step();  // nothing set this frame: the pointer stays held where it was
    EXPECT_FALSE(f.down);
    EXPECT_TRUE(f.held);
    // Held before and after, so only the position changes: no new edge, and a delta of 80 - 40 =
    // 40 in x.
    s.script->SetPointer({80, 60}, true);
    f = s.Step();
    EXPECT_FALSE(f.down);
    EXPECT_EQ(s.input->PointerDelta(), glm::vec2(40, 0));
    s.script->SetPointer({80, 60}, false);
    EXPECT_TRUE(s.Step().up);

    s.script->SetKey(KeyCode::Space, true);
    s.script->SetLeftStick({0.5f, -1});
    s.script->SetScreenSize({1920, 1080});
    s.Step();
    EXPECT_TRUE(s.input->GetKeyDown(KeyCode::Space));
    EXPECT_EQ(s.input->LeftStick(), glm::vec2(0.5f, -1));
    EXPECT_EQ(s.input->ScreenSize(), glm::vec2(1920, 1080));
}

TEST(Input, ActionsWaitForUnscaledTimeAndSurviveRounding) {
    ScriptedScene s;
    // With a time scale of 0 game time stands still, so the press can only come due by unscaled
    // time.
    s.scene.GetTime().SetTimeScale(0);  // a paused game still reads the pointer
    s.script->Press(1.0, {1, 1});
    for (int i = 0; i < 9; ++i) s.scene.Step(0.1);
    EXPECT_FALSE(s.input->GetPointerHeld());
    s.scene.Step(0.1);  // ten summed steps of 0.1 are a hair below 1.0 in binary
    EXPECT_LT(s.scene.GetTime().UnscaledTimeExact(), 1.0);
    // The press fires although the clock is still just short of 1.0, so the due time is compared
    // with a small allowance; without it the press would come one frame late.
    EXPECT_TRUE(s.input->GetPointerDown());
}

TEST(Input, NonFiniteOrEmptyValuesFromASourceAreRefused) {
    ScriptedScene s;
    s.script->SetPointer({10, 10}, false);
    s.Step();
    // One bad component refuses the whole value: y = 3 is not taken over either, and likewise the
    // height of 500 is dropped with the zero width.
    s.script->SetPointer({std::nanf(""), 3}, false);
    s.script->SetScreenSize({0, 500});
    s.Step();
    EXPECT_EQ(s.input->PointerPosition(), glm::vec2(10, 10));
    EXPECT_EQ(s.input->ScreenSize(), glm::vec2(1280, 720));
}

TEST(KeyCode, NamesRoundTrip) {
    // Goes through the codes by number, so a code whose name is not recognised, or is shared with
    // another key, fails here.
    for (std::size_t i = 1; i < kKeyCount; ++i) {
        const auto key = static_cast<KeyCode>(i);
        EXPECT_EQ(KeyFromName(KeyName(key)), key) << KeyName(key);
    }
    EXPECT_EQ(KeyName(KeyCode::UpArrow), "UpArrow");
    // Part of a name in lower case is not matched to "UpArrow".
    EXPECT_FALSE(KeyFromName("up").has_value());
    EXPECT_FALSE(KeyFromName("None").has_value());
}
