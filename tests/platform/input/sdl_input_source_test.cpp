/*
 * Feeds hand-written window events through an SdlInputSource into an Input system and checks what
 * a game would read from it: pointer, keys and screen size. WindowInput wires the three together
 * around one event vector, and each Step fills that vector, runs one scene step and empties it.
 * Down and up answers last for a single step, while held state, position and screen size carry
 * over, so the steps inside a test depend on their order. The small builders above the fixture set
 * only the event fields that a given kind of event needs.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/input/SdlInputSource.h"

using namespace Engine;

namespace {

// Scan codes are USB HID usage ids (keyboard page), which is what SDL uses.
constexpr int kScanA = 4, kScanD = 7, kScanS = 22, kScanW = 26, kScan1 = 30, kScan0 = 39, kScanReturn = 40,
              kScanEscape = 41, kScanSpace = 44, kScanF1 = 58, kScanF11 = 68, kScanRight = 79, kScanLeft = 80,
              kScanDown = 81, kScanUp = 82, kScanKeypadEnter = 88, kScanLeftShift = 225, kScanRightAlt = 230,
              kScanCapsLock = 57;

// The button defaults to 1, the left button, so tests name a button only when it matters.
// fromTouch marks a mouse event that the system made as a copy of a touch.
WindowEvent Mouse(WindowEventType type, glm::vec2 at, int button = 1, bool fromTouch = false) {
    WindowEvent e;
    e.type = type;
    e.position = at;
    e.button = button;
    e.fromTouch = fromTouch;
    return e;
}

// The finger id is what ties a later move or lift to the finger that went down, so a test must use
// the same number for the whole touch.
WindowEvent Touch(WindowEventType type, std::int64_t finger, glm::vec2 at) {
    WindowEvent e;
    e.type = type;
    e.fingerId = finger;
    e.position = at;
    return e;
}

// repeat marks the further KeyDown events that a key sends while it stays down, as opposed to its
// first press.
WindowEvent Key(WindowEventType type, int scanCode, bool repeat = false) {
    WindowEvent e;
    e.type = type;
    e.scanCode = scanCode;
    e.repeat = repeat;
    return e;
}

// For events whose type says everything, such as focus changes. The resize test starts from this
// and fills in the size itself.
WindowEvent Plain(WindowEventType type) {
    WindowEvent e;
    e.type = type;
    return e;
}

// A scene whose Input reads an event list that each step refills, as the window does per frame.
struct WindowInput {
    // The source is built over this very vector, so a step changes its contents and must not swap
    // in another one. It is declared before the scene so that it is destroyed after the scene and
    // the source living in it.
    std::vector<WindowEvent> events;
    Scene scene;
    // A borrowed pointer: ownership moves to the Input system inside the scene. Tests need it to
    // reach SetSuspended, which belongs to the source and not to Input.
    SdlInputSource* source = nullptr;
    Input* input = nullptr;

    WindowInput() {
        auto made = std::make_unique<SdlInputSource>(events, glm::vec2(540, 960));
        // The raw pointer has to be taken before the move below, which leaves made empty.
        source = made.get();
        input = &scene.AddSystem<Input>(std::move(made));
    }
    // Each call stands for one frame at 60 steps per second. Calling it with no argument is a
    // frame in which nothing happened, which is how tests let one-frame answers expire.
    void Step(std::vector<WindowEvent> frameEvents = {}) {
        events = std::move(frameEvents);
        scene.Step(1.0 / 60.0);
        events.clear();
    }
};

}  // namespace

TEST(SdlInputSource, TheLeftButtonIsThePointerAndOtherButtonsAreNot) {
    WindowInput w;
    // Button 3 goes down and the mouse then moves, all in one frame. The position read afterwards
    // is that of the last event, (30, 40), although no pointer is held.
    w.Step({Mouse(WindowEventType::MouseDown, {10, 20}, 3), Mouse(WindowEventType::MouseMove, {30, 40})});
    EXPECT_FALSE(w.input->GetPointerHeld());
    EXPECT_FALSE(w.input->GetPointerDown());
    EXPECT_EQ(w.input->PointerPosition(), glm::vec2(30, 40));  // hovering moves the pointer

    // The press brings its own position: no move to (50, 60) came before it, yet the pointer must
    // be there in the same frame.
    w.Step({Mouse(WindowEventType::MouseDown, {50, 60})});
    EXPECT_TRUE(w.input->GetPointerDown());
    EXPECT_TRUE(w.input->GetPointerHeld());
    EXPECT_EQ(w.input->PointerPosition(), glm::vec2(50, 60));

    // The delta is taken against the position of the step before: (80, 90) minus (50, 60) gives
    // (30, 30).
    w.Step({Mouse(WindowEventType::MouseMove, {80, 90}), Mouse(WindowEventType::MouseUp, {80, 90}, 3)});
    EXPECT_FALSE(w.input->GetPointerDown());
    EXPECT_TRUE(w.input->GetPointerHeld());  // the right button's release is not the pointer's
    EXPECT_EQ(w.input->PointerDelta(), glm::vec2(30, 30));

    // A release also carries a position, and the pointer ends there and not at the last move.
    w.Step({Mouse(WindowEventType::MouseUp, {85, 95})});
    EXPECT_TRUE(w.input->GetPointerUp());
    EXPECT_FALSE(w.input->GetPointerHeld());
    EXPECT_EQ(w.input->PointerPosition(), glm::vec2(85, 95));
}

TEST(SdlInputSource, AClickInsideOneFrameIsADownAndAnUp) {
    WindowInput w;
    w.Step({Mouse(WindowEventType::MouseDown, {5, 5}), Mouse(WindowEventType::MouseUp, {5, 5})});
    // Both edges have to survive even though the button is already up when the frame is read.
    // Comparing only the held state between frames would miss the click.
    EXPECT_TRUE(w.input->GetPointerDown());
    EXPECT_TRUE(w.input->GetPointerUp());
    EXPECT_FALSE(w.input->GetPointerHeld());
    w.Step();
    EXPECT_FALSE(w.input->GetPointerDown());
    EXPECT_FALSE(w.input->GetPointerUp());
}

TEST(SdlInputSource, TheFirstFingerIsThePointerUntilItLifts) {
    WindowInput w;
    // Both fingers land in the same frame, so the order in the list decides: finger 7 comes first
    // and becomes the pointer, and finger 8 is ignored.
    w.Step({Touch(WindowEventType::TouchDown, 7, {100, 100}), Touch(WindowEventType::TouchDown, 8, {400, 400})});
    EXPECT_TRUE(w.input->GetPointerDown());
    EXPECT_EQ(w.input->PointerPosition(), glm::vec2(100, 100));

    // The second finger neither moves nor releases the pointer; the system's mouse copies of the
    // touches are skipped.
    w.Step({Touch(WindowEventType::TouchMove, 8, {410, 420}), Touch(WindowEventType::TouchUp, 8, {410, 420}),
            Mouse(WindowEventType::MouseMove, {410, 420}, 0, true), Mouse(WindowEventType::MouseUp, {410, 420}, 1, true),
            Touch(WindowEventType::TouchMove, 7, {120, 130})});
    // Finger 8 has lifted and a copied mouse release has arrived, but the hold belongs to finger
    // 7. Only its move to (120, 130) counts.
    EXPECT_TRUE(w.input->GetPointerHeld());
    EXPECT_FALSE(w.input->GetPointerUp());
    EXPECT_EQ(w.input->PointerPosition(), glm::vec2(120, 130));

    // Nor does the mouse while the finger holds the pointer.
    w.Step({Mouse(WindowEventType::MouseMove, {1, 1}), Mouse(WindowEventType::MouseDown, {1, 1}), Mouse(WindowEventType::MouseUp, {1, 1})});
    EXPECT_TRUE(w.input->GetPointerHeld());
    EXPECT_EQ(w.input->PointerPosition(), glm::vec2(120, 130));

    // The lift must carry the id of the finger that holds the pointer, here 7, to end the hold.
    w.Step({Touch(WindowEventType::TouchUp, 7, {125, 135})});
    EXPECT_TRUE(w.input->GetPointerUp());
    EXPECT_FALSE(w.input->GetPointerHeld());

    // Once it has lifted, another finger takes over.
    w.Step({Touch(WindowEventType::TouchDown, 9, {200, 210})});
    EXPECT_TRUE(w.input->GetPointerDown());
    EXPECT_EQ(w.input->PointerPosition(), glm::vec2(200, 210));
}

TEST(SdlInputSource, KeysAreReadByTheirPlaceOnTheKeyboard) {
    // Two scan codes may share one key: the keypad's Enter reads as Return. Caps Lock is a real
    // key without a mapping and gives None, as do 0, a negative code and one far too large, so the
    // lookup has to check both ends of its range.
    const struct {
        int scanCode;
        KeyCode key;
    } cases[] = {
        {kScanA, KeyCode::A},           {kScanD, KeyCode::D},           {kScanS, KeyCode::S},
        {kScanW, KeyCode::W},           {kScan1, KeyCode::Alpha1},      {kScan0, KeyCode::Alpha0},
        {kScanReturn, KeyCode::Return}, {kScanKeypadEnter, KeyCode::Return}, {kScanEscape, KeyCode::Escape},
        {kScanSpace, KeyCode::Space},   {kScanF1, KeyCode::F1},         {kScanF11, KeyCode::F11},
        {kScanUp, KeyCode::UpArrow},    {kScanDown, KeyCode::DownArrow}, {kScanLeft, KeyCode::LeftArrow},
        {kScanRight, KeyCode::RightArrow}, {kScanLeftShift, KeyCode::LeftShift}, {kScanRightAlt, KeyCode::RightAlt},
        {kScanCapsLock, KeyCode::None}, {0, KeyCode::None},             {-5, KeyCode::None},
        {100000, KeyCode::None},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SdlInputSource::KeyFromScanCode(c.scanCode), c.key) << "scan code " << c.scanCode;
    }
}

TEST(SdlInputSource, AHeldKeyRepeatingIsOnePressAndItsReleaseOneRelease) {
    WindowInput w;
    w.Step({Key(WindowEventType::KeyDown, kScanW)});
    EXPECT_TRUE(w.input->GetKeyDown(KeyCode::W));
    EXPECT_TRUE(w.input->GetKey(KeyCode::W));

    // The repeats keep the key held but give no new down edge, otherwise an action bound to the
    // press would fire again and again.
    w.Step({Key(WindowEventType::KeyDown, kScanW, true), Key(WindowEventType::KeyDown, kScanW, true)});
    EXPECT_FALSE(w.input->GetKeyDown(KeyCode::W));
    EXPECT_TRUE(w.input->GetKey(KeyCode::W));

    // The release of the unmapped Caps Lock shares the frame and must not disturb the release of
    // W.
    w.Step({Key(WindowEventType::KeyUp, kScanW), Key(WindowEventType::KeyUp, kScanCapsLock)});
    EXPECT_TRUE(w.input->GetKeyUp(KeyCode::W));
    EXPECT_FALSE(w.input->GetKey(KeyCode::W));

    // Tapped within a frame.
    w.Step({Key(WindowEventType::KeyDown, kScanSpace), Key(WindowEventType::KeyUp, kScanSpace)});
    // As with the mouse click, press and release in one frame give both edges and leave nothing
    // held.
    EXPECT_TRUE(w.input->GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(w.input->GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(w.input->GetKey(KeyCode::Space));
}

TEST(SdlInputSource, LosingTheFocusReleasesWhatIsHeld) {
    WindowInput w;
    w.Step({Mouse(WindowEventType::MouseDown, {10, 10}), Key(WindowEventType::KeyDown, kScanUp), Key(WindowEventType::KeyDown, kScanD)});
    // These are assertions because the rest of the test means nothing unless something is held
    // when the focus goes.
    ASSERT_TRUE(w.input->GetPointerHeld());
    ASSERT_TRUE(w.input->GetKey(KeyCode::UpArrow));

    // The releases happen in another window and never arrive.
    w.Step({Plain(WindowEventType::FocusLost)});
    // The source has to make up the releases itself, one for the pointer and one for each held
    // key, so that game code waiting for an up edge still gets it.
    EXPECT_TRUE(w.input->GetPointerUp());
    EXPECT_FALSE(w.input->GetPointerHeld());
    EXPECT_TRUE(w.input->GetKeyUp(KeyCode::UpArrow));
    EXPECT_TRUE(w.input->GetKeyUp(KeyCode::D));
    EXPECT_FALSE(w.input->GetKey(KeyCode::UpArrow));

    // A late release after coming back is not a second release, and a new press works.
    w.Step({Plain(WindowEventType::FocusGained), Mouse(WindowEventType::MouseUp, {10, 10}), Key(WindowEventType::KeyUp, kScanUp)});
    // The button and the key were already let go when the focus was lost, so the real releases
    // find nothing held and give no edge.
    EXPECT_FALSE(w.input->GetPointerUp());
    EXPECT_FALSE(w.input->GetKeyUp(KeyCode::UpArrow));
    w.Step({Mouse(WindowEventType::MouseDown, {20, 20})});
    EXPECT_TRUE(w.input->GetPointerDown());
}

TEST(SdlInputSource, WhileSuspendedTheGameSeesNothingPressed) {
    WindowInput w;
    w.Step({Mouse(WindowEventType::MouseDown, {10, 10}), Key(WindowEventType::KeyDown, kScanA)});
    // Suspending happens between steps, and the next step reports the release of what was held.
    // The events of that step are withheld: S is not pressed and the pointer stays at (10, 10)
    // instead of moving to (50, 50).
    w.source->SetSuspended(true);
    w.Step({Mouse(WindowEventType::MouseMove, {50, 50}), Key(WindowEventType::KeyDown, kScanS)});
    EXPECT_TRUE(w.input->GetPointerUp());
    EXPECT_FALSE(w.input->GetPointerHeld());
    EXPECT_FALSE(w.input->GetKey(KeyCode::A));
    EXPECT_FALSE(w.input->GetKey(KeyCode::S));
    EXPECT_EQ(w.input->PointerPosition(), glm::vec2(10, 10));

    // The release was already reported when the suspension began, so it must not show up again,
    // and the new press stays hidden too.
    w.Step({Mouse(WindowEventType::MouseUp, {50, 50}), Mouse(WindowEventType::MouseDown, {60, 60})});
    EXPECT_FALSE(w.input->GetPointerDown());
    EXPECT_FALSE(w.input->GetPointerUp());

    w.source->SetSuspended(false);
    // The press at (60, 60) during the suspension was never released. It must not be remembered as
    // held, or this press would bring no down edge.
    w.Step({Mouse(WindowEventType::MouseDown, {70, 70})});
    EXPECT_TRUE(w.input->GetPointerDown());
    EXPECT_EQ(w.input->PointerPosition(), glm::vec2(70, 70));
}

TEST(SdlInputSource, TheScreenIsTheDrawableSizeAndFollowsResizes) {
    WindowInput w;
    // With no resize event yet, the size is the one given to the constructor.
    w.Step();
    EXPECT_EQ(w.input->ScreenSize(), glm::vec2(540, 960));
    WindowEvent resized = Plain(WindowEventType::Resized);
    resized.size = {1080, 1920};
    w.Step({resized});
    EXPECT_EQ(w.input->ScreenSize(), glm::vec2(1080, 1920));
    resized.size = {0, 0};  // a minimised window keeps the last real size
    w.Step({resized});
    EXPECT_EQ(w.input->ScreenSize(), glm::vec2(1080, 1920));
}
