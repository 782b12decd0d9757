/*
 * Drives the virtual joystick with scripted pointer, key and stick input and checks what it leaves
 * in a shared record. The fixture hands one record to the stick component, the tests read the drag
 * from it, and the visual draws from the same one. Scripted input takes effect when the level
 * steps, so changes to it are followed by a step before they are checked. Distances are in pixels,
 * and a drag of 200 is full deflection.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "characters/VirtualJoyStick.h"
#include "characters/VirtualJoyStickSharedData.h"
#include "characters/VirtualJoyStickVisual.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/characters/CharacterTestLevel.h"

using Engine::KeyCode;
using LcTest::CharacterTestLevel;

namespace {

constexpr glm::vec2 kBase{640, 360};

struct JoystickScene {
    CharacterTestLevel level{false};
    std::shared_ptr<VirtualJoyStickSharedData> shared = std::make_shared<VirtualJoyStickSharedData>();
    VirtualJoyStickSharedData& data = *shared;
    VirtualJoyStick* stick = nullptr;

    JoystickScene() {
        auto build = level.scene.Build();
        stick = &level.scene.CreateGameObject("Joystick").AddComponent<VirtualJoyStick>();
        stick->data = shared;
    }
    // Press and movement need separate frames: the first step fixes the press point at kBase, the
    // second moves away from it. The pointer is left down, so a caller that wants the drag to end
    // must release it.
    void Drag(glm::vec2 to) {
        level.script->SetPointer(kBase, true);
        level.Step();
        level.script->SetPointer(to, true);
        level.Step();
    }
};

void ExpectNear(glm::vec2 a, glm::vec2 b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
}

}  // namespace

// The record has to be readable before a stick is attached, so these queries return false or zero
// instead of needing a source.
TEST(VirtualJoyStickSharedData, WithoutASourceThereIsNoDragAndTheBaseIsTheOrigin) {
    VirtualJoyStickSharedData data;
    EXPECT_FALSE(data.Dragging());
    EXPECT_EQ(data.MouseDown(), glm::vec2(0));
    EXPECT_EQ(data.NormalizedDrag(), glm::vec2(0));
    EXPECT_EQ(data.ClampedCurrentMouse(), glm::vec2(0));
    {
        JoystickScene s;
        s.Drag(kBase + glm::vec2(100, 0));
        EXPECT_TRUE(s.data.Dragging());
    }
    // The source went with its scene; the record outlives it.
    VirtualJoyStickSharedData& gone = data;
    EXPECT_FALSE(gone.Dragging());
}

// Deflection is the drag divided by 200. For {300, 400}, which is 500 long, clamping keeps the
// direction {0.6, 0.8} and puts the knob 200 out, at {120, 160}. When the base follows a finger
// 500 to the right, it moves 300 so that the finger stays 200 away.
TEST(VirtualJoyStickSharedData, TurnsADragIntoADeflectionAndAKnobPosition) {
    const struct Case {
        const char* name;
        glm::vec2 drag;
        bool clamp;
        bool follow;
        glm::vec2 normalized;
        glm::vec2 knob;  // relative to the first press
        glm::vec2 base;  // relative to the first press
    } cases[] = {
        {"a touch that has not moved", {0, 0}, true, false, {0, 0}, {0, 0}, {0, 0}},
        {"half way", {100, 0}, true, false, {0.5f, 0}, {100, 0}, {0, 0}},
        {"past full, clamped", {500, 0}, true, false, {1, 0}, {200, 0}, {0, 0}},
        {"past full, unclamped", {500, 0}, false, false, {2.5f, 0}, {500, 0}, {0, 0}},
        {"diagonal, clamped", {300, 400}, true, false, {0.6f, 0.8f}, {120, 160}, {0, 0}},
        {"the base trails the finger", {500, 0}, true, true, {1, 0}, {500, 0}, {300, 0}},
    };
    for (const Case& c : cases) {
        JoystickScene s;
        s.data.Clamp = c.clamp;
        s.data.MouseDownFollow = c.follow;
        s.Drag(kBase + c.drag);
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(s.data.Dragging());
        ExpectNear(s.data.NormalizedDrag(), c.normalized);
        ExpectNear(s.data.ClampedCurrentMouse(), kBase + c.knob);
        ExpectNear(s.data.MouseDown(), kBase + c.base);
        EXPECT_EQ(s.data.CurrentMouse(), kBase + c.drag);
    }
}

TEST(VirtualJoyStick, ReleasingOrDisablingEndsTheDrag) {
    JoystickScene s;
    s.Drag(kBase + glm::vec2(0, 150));
    ASSERT_TRUE(s.data.Dragging());
    s.level.script->SetPointer(kBase + glm::vec2(0, 150), false);
    s.level.Step();
    EXPECT_FALSE(s.data.Dragging());
    EXPECT_EQ(s.data.RawDragVector(), glm::vec2(0));

    s.Drag(kBase + glm::vec2(0, 150));
    ASSERT_TRUE(s.data.Dragging());
    // The pointer is still down here and no step follows: disabling alone has to end the drag.
    s.stick->SetEnabled(false);
    EXPECT_FALSE(s.data.Dragging());
}

// Where the press begins decides for the whole drag. The button covers 0 to 200 by 0 to 100
// pixels, so {50, 50} lands on it and {400, 300} is well clear.
TEST(VirtualJoyStick, APressThatBeginsOnTheInterfaceDoesNotSteer) {
    JoystickScene s;
    {
        auto build = s.level.scene.Build();
        auto& canvasObject = s.level.scene.CreateGameObject("Canvas");
        canvasObject.AddComponent<Engine::RectTransform>();
        canvasObject.AddComponent<Engine::Canvas>().SetScaleMode(Engine::CanvasScaleMode::ConstantPixelSize);
        auto& buttonObject = s.level.scene.CreateGameObject("Button", &canvasObject.transform());
        auto& rect = buttonObject.AddComponent<Engine::RectTransform>();
        rect.SetAnchors({0, 0}, {0, 0});
        rect.SetPivot({0, 0});
        rect.SetSizeDelta({200, 100});
        buttonObject.AddComponent<Engine::Image>();
    }
    s.level.script->SetPointer({50, 50}, true);  // on the button
    s.level.Step();
    s.level.script->SetPointer({400, 300}, true);  // dragged off it
    s.level.Step(3);
    EXPECT_FALSE(s.data.Dragging());
    EXPECT_EQ(s.data.SteeringStarts(), 0u);  // the player stood still all the while
    s.level.script->SetPointer({400, 300}, false);
    s.level.Step();

    s.Drag(kBase + glm::vec2(50, 0));  // a press beside it steers
    EXPECT_TRUE(s.data.Dragging());
    ExpectNear(s.data.NormalizedDrag(), {0.25f, 0});
}

// Held keys that do not cancel give a direction of length 1, so S and D together give 0.7071 on
// each axis. Opposite keys cancel to zero, yet Dragging stays true: a zero deflection does not
// mean that nothing is held.
TEST(VirtualJoyStick, SteeringKeysDragAsAFullDeflectionAndCountAsAFinger) {
    const struct Case {
        std::vector<KeyCode> keys;
        glm::vec2 normalized;
    } cases[] = {
        {{KeyCode::W}, {0, 1}},
        {{KeyCode::UpArrow}, {0, 1}},
        {{KeyCode::A}, {-1, 0}},
        {{KeyCode::RightArrow}, {1, 0}},
        {{KeyCode::S, KeyCode::D}, {0.7071f, -0.7071f}},
        {{KeyCode::W, KeyCode::S}, {0, 0}},  // cancelled, but held: still a finger on the screen
    };
    for (const Case& c : cases) {
        JoystickScene s;
        for (KeyCode k : c.keys) s.level.script->SetKey(k, true);
        s.level.Step();
        EXPECT_TRUE(s.data.Dragging());
        EXPECT_FALSE(s.data.PointerDragging());
        ExpectNear(s.data.NormalizedDrag(), c.normalized);
        for (KeyCode k : c.keys) s.level.script->SetKey(k, false);
        s.level.Step();
        EXPECT_FALSE(s.data.Dragging());
    }
}

// D alone would give {1, 0}, but the finger 100 up gives {0, 0.5} and the key adds nothing to it.
// D is never let go, so it takes over on the first step after the finger lifts.
TEST(VirtualJoyStick, APointerDragWinsOverKeysAndKeysCarryOnWhenItEnds) {
    JoystickScene s;
    s.level.script->SetKey(KeyCode::D, true);
    s.Drag(kBase + glm::vec2(0, 100));
    ExpectNear(s.data.NormalizedDrag(), {0, 0.5f});
    EXPECT_TRUE(s.data.PointerDragging());
    s.level.script->SetPointer(kBase + glm::vec2(0, 100), false);
    s.level.Step();
    EXPECT_TRUE(s.data.Dragging());
    ExpectNear(s.data.NormalizedDrag(), {1, 0});
}

TEST(VirtualJoyStick, TheStickSteersBeyondItsDeadZone) {
    const struct Case {
        glm::vec2 stick;
        bool dragging;
        glm::vec2 normalized;
    } cases[] = {{{0.15f, 0}, false, {0, 0}}, {{0, 0.6f}, true, {0, 0.5f}}, {{-1, 0}, true, {-1, 0}}, {{0.8f, 0.6f}, true, {0.8f, 0.6f}}};
    for (const Case& c : cases) {
        JoystickScene s;
        s.level.script->SetLeftStick(c.stick);
        s.level.Step();
        EXPECT_EQ(s.data.Dragging(), c.dragging) << c.stick.x << ", " << c.stick.y;
        ExpectNear(s.data.NormalizedDrag(), c.normalized);
    }
}

TEST(VirtualJoyStickVisual, ShowsBaseAndKnobWhilstThePointerDragsInCanvasUnits) {
    JoystickScene s;
    Engine::Image* base = nullptr;
    Engine::Image* knob = nullptr;
    {
        auto build = s.level.scene.Build();
        auto& canvasObject = s.level.scene.CreateGameObject("Canvas");
        canvasObject.AddComponent<Engine::RectTransform>();
        auto& canvas = canvasObject.AddComponent<Engine::Canvas>();
        canvas.SetScaleMode(Engine::CanvasScaleMode::ConstantPixelSize);
        canvas.SetConstantScaleFactor(2);
        auto& visual = s.level.scene.CreateGameObject("Joystick Visual", &canvasObject.transform()).AddComponent<VirtualJoyStickVisual>();
        base = &s.level.scene.CreateGameObject("Base", &visual.transform()).AddComponent<Engine::Image>();
        knob = &s.level.scene.CreateGameObject("Knob", &visual.transform()).AddComponent<Engine::Image>();
        // The images lie where the finger presses, and a press on the interface does not steer, so
        // they must not catch the pointer.
        base->SetRaycastTarget(false);
        knob->SetRaycastTarget(false);
        visual.data = s.shared;
        visual.mouseDownImage = base;
        visual.mouseCurrImage = knob;
    }
    s.level.Step();
    EXPECT_FALSE(base->Enabled());
    EXPECT_EQ(base->GetRectTransform()->AnchorMin(), glm::vec2(0));
    EXPECT_EQ(knob->GetRectTransform()->AnchorMax(), glm::vec2(0));

    s.Drag(kBase + glm::vec2(400, 0));
    // One more frame lets the visual draw the drag whichever of the two components updates first.
    s.level.Step();
    EXPECT_TRUE(base->Enabled());
    EXPECT_TRUE(knob->Enabled());
    // The canvas scale is 2, so pixels are halved: the base at {640, 360} becomes {320, 180}. The
    // 400 drag is clamped to 200, so the knob at {840, 360} becomes {420, 180}.
    ExpectNear(base->GetRectTransform()->AnchoredPosition(), kBase / 2.0f);
    ExpectNear(knob->GetRectTransform()->AnchoredPosition(), (kBase + glm::vec2(200, 0)) / 2.0f);

    s.level.script->SetPointer(kBase, false);
    s.level.script->SetKey(KeyCode::W, true);
    s.level.Step(2);
    EXPECT_TRUE(s.data.Dragging());
    EXPECT_FALSE(base->Enabled());  // no finger to draw it under
}

// A start is counted when steering goes from no source to at least one, so a change of source adds
// nothing while another still holds.
TEST(VirtualJoyStick, CountsEachStartOfSteeringFromAnySourceATapIncluded) {
    JoystickScene s;
    EXPECT_EQ(s.data.SteeringStarts(), 0u);
    s.Drag(kBase + glm::vec2(0, 150));
    s.level.Step(3);
    EXPECT_EQ(s.data.SteeringStarts(), 1u);  // one drag, however long
    // A key taking over from the finger, and the finger coming back, go on steering.
    s.level.script->SetKey(Engine::KeyCode::D, true);
    s.level.Step();
    s.level.script->SetPointer(kBase, false);
    s.level.Step();
    s.Drag(kBase + glm::vec2(50, 0));
    EXPECT_TRUE(s.data.Dragging());
    EXPECT_EQ(s.data.SteeringStarts(), 1u);
    s.level.script->SetPointer(kBase, false);
    s.level.script->SetKey(Engine::KeyCode::D, false);
    // Both sources end in this step; without that gap the next input would not count as a start.
    s.level.Step();
    EXPECT_FALSE(s.data.Dragging());

    // A tap inside one frame: never seen dragging, still a start.
    s.level.script->Tap(s.level.scene.GetTime().UnscaledTimeExact() + 0.001, kBase);
    // The tap is timed 1 ms after the current frame, so this single step takes it in whole.
    s.level.Step();
    EXPECT_FALSE(s.data.Dragging());
    EXPECT_EQ(s.data.SteeringStarts(), 2u);
    // The stick beyond its dead zone, then a key while it is still deflected.
    s.level.script->SetLeftStick({0, 1});
    s.level.Step();
    s.level.script->SetKey(Engine::KeyCode::W, true);
    s.level.Step();
    EXPECT_EQ(s.data.SteeringStarts(), 3u);
    s.level.script->SetLeftStick({0, 0});
    s.level.script->SetKey(Engine::KeyCode::W, false);
    s.level.Step();
    EXPECT_FALSE(s.data.Steering());
}
