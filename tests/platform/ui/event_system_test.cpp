/*
 * Drives a scripted pointer over UI elements and checks which one is hit and which events arrive.
 * A test sets the pointer's state on the fixture's script and runs a frame with Step(); a change
 * takes effect only in that frame, so each press, move and release has its own step unless a
 * helper does it. Recorders append what they receive to one shared list, which lets a test compare
 * the order of events across objects. Hit tests that need no events ask the raycast directly,
 * without a frame.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/IBeginDragHandler.h"
#include "platform/ui/IDragHandler.h"
#include "platform/ui/IEndDragHandler.h"
#include "platform/ui/IPointerClickHandler.h"
#include "platform/ui/IPointerDownHandler.h"
#include "platform/ui/IPointerUpHandler.h"
#include "platform/ui/Text.h"
#include "support/ui/CanvasFixture.h"

using namespace Engine;
using LcTest::CanvasFixture;

namespace {

using Calls = std::vector<std::string>;

// Records the pointer events it gets, as "name.Event".
class PointerRecorder : public Component,
                        public IPointerDownHandler,
                        public IPointerUpHandler,
                        public IPointerClickHandler,
                        public IBeginDragHandler,
                        public IDragHandler,
                        public IEndDragHandler {
public:
    // Not owned; while it is null, Say() records nothing.
    Calls* log = nullptr;
    // The movement carried by the latest drag event, kept because the call list holds only names.
    glm::vec2 lastDelta{0};
    void Say(const char* what) {
        if (log) log->push_back(name() + "." + what);
    }
    void OnPointerDown(PointerEventData&) override { Say("Down"); }
    void OnPointerUp(PointerEventData&) override { Say("Up"); }
    void OnPointerClick(PointerEventData&) override { Say("Click"); }
    void OnBeginDrag(PointerEventData&) override { Say("BeginDrag"); }
    void OnDrag(PointerEventData& e) override {
        lastDelta = e.delta;
        Say("Drag");
    }
    void OnEndDrag(PointerEventData&) override { Say("EndDrag"); }
};

// Turns a miss into the text "none", so that hits and misses compare alike; no element in these
// tests may carry that name.
const char* HitName(const Scene& scene, glm::vec2 p) {
    Graphic* g = EventSystem::Raycast(scene, p);
    return g ? g->name().c_str() : "none";
}

}  // namespace

TEST(EventSystem, NothingUnderThePointerHitsNothing) {
    CanvasFixture f;
    EXPECT_STREQ(HitName(f.scene, {100, 100}), "none");
    f.MakeCanvas("empty");
    // The button is held down over a canvas without graphics: a canvas alone must not count as UI
    // under the pointer, and the press finds no target.
    f.script->SetPointer({100, 100}, true);
    f.Step();
    EXPECT_FALSE(f.events->IsPointerOverUI());
    EXPECT_FALSE(f.events->PressBeganOverUI());
    EXPECT_EQ(f.events->PressTarget(), nullptr);
}

TEST(EventSystem, TheTopmostBlockingElementTakesTheHit) {
    CanvasFixture f;
    Canvas& top = f.MakeCanvas("top", 10);
    Canvas& hud = f.MakeCanvas("hud", 0);   // made later, yet below: the sorting order decides
    Canvas& late = f.MakeCanvas("late", 0);  // same order as hud, later in the hierarchy: above it
    // The pairs are position and size: "first" spans x 0 to 100 and "second" 50 to 150, so x = 75
    // lies in both. "popup" and "lateImage" also lie within the panel's 400 by 400, so they win
    // only through the order of their canvases.
    auto& panel = f.MakeImage("panel", hud, {0, 0}, {400, 400});
    f.MakeImage("first", panel, {0, 0}, {100, 100});
    f.MakeImage("second", panel, {50, 0}, {100, 100});  // a later sibling overlaps the first
    f.MakeImage("popup", top, {300, 300}, {50, 50});
    f.MakeImage("lateImage", late, {0, 350}, {50, 50});

    struct Case {
        glm::vec2 at;
        const char* expected;
    };
    const Case cases[] = {
        {{25, 50}, "first"},
        {{75, 50}, "second"},       // inside both: the later sibling
        {{100, 100}, "second"},     // the corner of both counts as inside
        {{200, 200}, "panel"},      // only the parent
        {{325, 325}, "popup"},      // higher sorting order over the panel
        {{25, 375}, "lateImage"},   // later canvas of the same order over the panel
        {{500, 500}, "none"},
    };
    for (const Case& c : cases) EXPECT_STREQ(HitName(f.scene, c.at), c.expected) << c.at.x << "," << c.at.y;
}

TEST(EventSystem, ElementsThatDoNotBlockLetTheHitThrough) {
    CanvasFixture f;
    Canvas& hud = f.MakeCanvas("hud");
    f.MakeImage("below", hud, {0, 0}, {100, 100});
    auto& cover = f.MakeImage("cover", hud, {0, 0}, {100, 100});
    // Stops the test unless the cover is on top to begin with; otherwise a later hit on "below"
    // would prove nothing.
    ASSERT_STREQ(HitName(f.scene, {50, 50}), "cover");

    EXPECT_TRUE(cover.IsHitAt({50, 50}));
    auto& group = cover.gameObject().AddComponent<CanvasGroup>();
    // Each of the four switches below is turned back on before the next is tried, so each hit on
    // "below" has a single cause.
    group.SetBlocksRaycasts(false);
    EXPECT_STREQ(HitName(f.scene, {50, 50}), "below");
    EXPECT_FALSE(cover.IsHitAt({50, 50}));
    group.SetBlocksRaycasts(true);

    cover.SetRaycastTarget(false);
    EXPECT_STREQ(HitName(f.scene, {50, 50}), "below");
    cover.SetRaycastTarget(true);

    cover.SetEnabled(false);
    EXPECT_STREQ(HitName(f.scene, {50, 50}), "below");
    cover.SetEnabled(true);

    cover.gameObject().SetActive(false);
    EXPECT_STREQ(HitName(f.scene, {50, 50}), "below");
    cover.gameObject().SetActive(true);

    // A label lets the pointer through by default.
    auto& label = f.MakeRect("label", hud, {0, 0}, {100, 100}).gameObject().AddComponent<Text>();
    // The label is a later sibling of the cover and lies over the same area, so it would take the
    // hit if labels were raycast targets by default.
    label.SetText("$240");
    EXPECT_STREQ(HitName(f.scene, {50, 50}), "cover");

    // A world-space canvas takes no pointer hits.
    Canvas& world = f.MakeCanvas("world", 100);
    // The high sorting order and the large image would put this canvas in front if it took part,
    // so getting "cover" shows that it is left out.
    world.SetRenderMode(CanvasRenderMode::WorldSpace);
    world.GetComponent<RectTransform>()->SetSizeDelta({1280, 720});
    f.MakeImage("in world", world, {0, 0}, {1280, 720});
    EXPECT_STREQ(HitName(f.scene, {50, 50}), "cover");
}

TEST(EventSystem, AClickNeedsTheDownAndTheUpOnTheSameElement) {
    CanvasFixture f;
    Calls calls;
    Canvas& hud = f.MakeCanvas("hud");
    auto& a = f.MakeImage("a", hud, {0, 0}, {100, 100}).gameObject().AddComponent<PointerRecorder>();
    auto& b = f.MakeImage("b", hud, {200, 0}, {100, 100}).gameObject().AddComponent<PointerRecorder>();
    a.log = b.log = &calls;
    // The longest move in this test is 200 px, from x = 50 to x = 250, far below this threshold.
    f.events->SetPixelDragThreshold(1000);  // moving here must not start a drag

    f.Click({50, 50});
    EXPECT_EQ(calls, (Calls{"a.Down", "a.Up", "a.Click"}));

    calls.clear();
    // The time lies just past the current unscaled time, so the press falls into the frame that
    // the next Step() runs.
    f.script->Press(f.scene.GetTime().UnscaledTimeExact() + 0.001, {50, 50});
    f.Step();
    f.script->SetPointer({250, 50}, false);  // released over b
    f.Step();
    // The release goes to the element that took the press, not to the one now under the pointer,
    // so b hears nothing at all.
    EXPECT_EQ(calls, (Calls{"a.Down", "a.Up"}));  // no click anywhere

    calls.clear();
    f.script->SetPointer({50, 50}, true);
    f.Step();
    f.script->SetPointer({250, 50}, true);  // wanders off...
    f.Step();
    f.script->SetPointer({60, 50}, false);  // ...and back before the release
    f.Step();
    // Only the elements at the press and at the release are compared; where the pointer was in
    // between does not matter.
    EXPECT_EQ(calls, (Calls{"a.Down", "a.Up", "a.Click"}));

    calls.clear();
    // Both changes fall between two frames, so the pointer is up before and after the step; the
    // events must arrive all the same.
    f.script->Tap(f.scene.GetTime().UnscaledTimeExact() + 0.001, {250, 50});  // down and up within one frame
    f.Step();
    EXPECT_EQ(calls, (Calls{"b.Down", "b.Up", "b.Click"}));
}

TEST(EventSystem, ADragBeginsPastTheThresholdAndEndsOnRelease) {
    CanvasFixture f;
    Calls calls;
    Canvas& hud = f.MakeCanvas("hud");
    auto& list = f.MakeImage("list", hud, {0, 0}, {400, 400}).gameObject().AddComponent<PointerRecorder>();
    list.log = &calls;
    // The moves below are chosen around this value, 5 px under it and 30 px over it, so the test
    // stops here if the default changes.
    ASSERT_FLOAT_EQ(f.events->PixelDragThreshold(), 10);

    f.script->SetPointer({100, 100}, true);
    f.Step();
    f.script->SetPointer({105, 100}, true);  // 5 px: not a drag yet
    f.Step();
    EXPECT_EQ(calls, (Calls{"list.Down"}));
    f.script->SetPointer({100, 130}, true);  // 30 px from the press
    f.Step();
    // The frame that passes the threshold sends the first Drag right after BeginDrag, so the
    // movement that started the drag is not lost.
    EXPECT_EQ(calls, (Calls{"list.Down", "list.BeginDrag", "list.Drag"}));
    EXPECT_TRUE(f.events->Pointer().dragging);
    EXPECT_EQ(f.events->Pointer().pressPosition, glm::vec2(100, 100));
    f.Step();  // no movement: no drag event
    f.script->SetPointer({100, 160}, true);
    f.Step();
    // The delta is the movement since the previous frame, 160 - 130 = 30, and not the 60 px since
    // the press.
    EXPECT_EQ(list.lastDelta, glm::vec2(0, 30));
    f.script->SetPointer({100, 160}, false);
    f.Step();
    // The list holds just two Drag entries, as the frame without movement added none. Up comes
    // before EndDrag, and there is no Click although the pointer is released over the same
    // element.
    EXPECT_EQ(calls, (Calls{"list.Down", "list.BeginDrag", "list.Drag", "list.Drag", "list.Up", "list.EndDrag"}));
    EXPECT_FALSE(f.events->Pointer().dragging);
}

TEST(EventSystem, DraggingAListFromAButtonCancelsTheButtonsClick) {
    CanvasFixture f;
    Calls calls;
    Canvas& hud = f.MakeCanvas("hud");
    auto& list = f.MakeImage("list", hud, {0, 0}, {400, 400}).gameObject().AddComponent<PointerRecorder>();
    // The item is a child of the list and covers its y range 0 to 50, so the press at y = 25 hits
    // the item and the move to y = 80 leaves it while staying on the list.
    auto& item = f.MakeImage("item", list, {0, 0}, {400, 50}).gameObject().AddComponent<Button>();
    list.log = &calls;
    item.onClick.Subscribe([&] { calls.push_back("item.onClick"); });

    f.script->SetPointer({100, 25}, true);
    f.Step();
    // Press and drag look for their handlers separately, each going up from the element that was
    // hit: the button handles presses but not drags, so the drag goes on to its parent.
    EXPECT_EQ(f.events->PressTarget(), &item.gameObject());  // the button takes the press...
    EXPECT_EQ(f.events->DragTarget(), &list.gameObject());   // ...and the list would take a drag
    EXPECT_TRUE(item.IsPressed());
    // A move of 55 px, beyond the default threshold of 10, so the list's drag starts in this
    // frame.
    f.script->SetPointer({100, 80}, true);
    f.Step();
    EXPECT_FALSE(item.IsPressed());  // the drag released the button
    f.script->SetPointer({100, 25}, false);  // released back over the item
    f.Step();
    // The release over the item brings no onClick, since the drag has cancelled the press. The
    // list has no Down or Up either, because the button took the press.
    EXPECT_EQ(calls, (Calls{"list.BeginDrag", "list.Drag", "list.EndDrag"}));

    // Without a drag the same press clicks the button, and the list hears nothing.
    calls.clear();
    f.Click({100, 25});
    EXPECT_EQ(calls, (Calls{"item.onClick"}));
}

TEST(EventSystem, AnEventGoesUpToTheNearestObjectThatHandlesIt) {
    CanvasFixture f;
    Calls calls;
    Canvas& hud = f.MakeCanvas("hud");
    auto& buttonImage = f.MakeImage("buy", hud, {0, 0}, {200, 80});
    auto& recorder = buttonImage.gameObject().AddComponent<PointerRecorder>();
    recorder.log = &calls;
    f.MakeImage("icon", buttonImage, {10, 10}, {40, 40});  // a child image with no handler of its own
    // The point lies inside the icon, which spans 10 to 50 both ways, so the icon is hit and its
    // parent gets the events.
    f.Click({30, 30});
    EXPECT_EQ(calls, (Calls{"buy.Down", "buy.Up", "buy.Click"}));

    calls.clear();
    // With the recorder off, nothing from the icon upwards handles the press, so the click passes
    // without a call.
    recorder.SetEnabled(false);  // a disabled handler is skipped
    f.Click({30, 30});
    EXPECT_TRUE(calls.empty());
}

TEST(EventSystem, AButtonClicksOnlyWhileInteractable) {
    CanvasFixture f;
    Canvas& hud = f.MakeCanvas("hud");
    auto& panel = f.MakeRect("menu", hud, {0, 0}, {400, 400});
    // The group sits on the button's parent, so it can switch off the button's input without
    // touching the button's own flag.
    auto& group = panel.gameObject().AddComponent<CanvasGroup>();
    auto& image = f.MakeImage("buy", panel, {0, 0}, {200, 80});
    auto& button = image.gameObject().AddComponent<Button>();
    int clicks = 0;
    button.onClick.Subscribe([&] { ++clicks; });

    f.Click({50, 40});
    EXPECT_EQ(clicks, 1);

    button.SetInteractable(false);
    f.Click({50, 40});
    EXPECT_EQ(clicks, 1);
    // Read after the click is over: the answer outlasts the release.
    EXPECT_TRUE(f.events->PressBeganOverUI());  // a disabled button still catches the pointer
    button.SetInteractable(true);

    group.SetInteractable(false);
    EXPECT_FALSE(button.IsInteractable());
    f.Click({50, 40});
    EXPECT_EQ(clicks, 1);
    group.SetInteractable(true);

    // Pressed and released by hand instead of with Click(), so that IsPressed() can be read while
    // the pointer is down.
    f.script->SetPointer({50, 40}, true);
    f.Step();
    EXPECT_TRUE(button.IsPressed());
    f.script->SetPointer({50, 40}, false);
    f.Step();
    EXPECT_FALSE(button.IsPressed());
    // Only the first click and this last one count; the two made while input was off added
    // nothing.
    EXPECT_EQ(clicks, 2);
}

TEST(EventSystem, AFailingClickListenerIsLoggedAndTheFrameGoesOn) {
    CanvasFixture f;
    Canvas& hud = f.MakeCanvas("hud");
    auto& button = f.MakeImage("close", hud, {0, 0}, {100, 100}).gameObject().AddComponent<Button>();
    int later = 0;
    // Listeners run in the order they subscribed, so this one throws before the counter below gets
    // its turn.
    button.onClick.Subscribe([] { throw std::runtime_error("menu is gone"); });
    button.onClick.Subscribe([&] { ++later; });
    LogCapture capture;
    f.Click({50, 50});
    EXPECT_TRUE(capture.Contains("menu is gone"));
    EXPECT_EQ(later, 0);  // the click's notification ends at the failing listener
    // The second click shows that the exception left neither the button nor the event system
    // stuck: it is handled again and logs one more error, two in all.
    f.Click({50, 50});
    EXPECT_EQ(capture.Count(LogLevel::Error), 2);
}

TEST(EventSystem, APressTargetDestroyedBeforeTheReleaseGetsNothing) {
    CanvasFixture f;
    Calls calls;
    Canvas& hud = f.MakeCanvas("hud");
    auto& recorder = f.MakeImage("gone", hud, {0, 0}, {100, 100}).gameObject().AddComponent<PointerRecorder>();
    recorder.log = &calls;
    f.script->SetPointer({50, 50}, true);
    f.Step();
    // The step after this call carries out the destruction while the pointer is still held, so the
    // release finds its target gone.
    f.scene.Destroy(&recorder.gameObject());
    f.Step();
    f.script->SetPointer({50, 50}, false);
    f.Step();
    EXPECT_EQ(calls, (Calls{"gone.Down"}));
    // The press target reads as null once its object is destroyed, so callers never get a pointer
    // to the dead object.
    EXPECT_EQ(f.events->PressTarget(), nullptr);
}

TEST(EventSystem, IsPointerOverUIFollowsTheBlockingElements) {
    CanvasFixture f;
    Canvas& hud = f.MakeCanvas("hud");
    auto& menu = f.MakeImage("menu", hud, {0, 0}, {1280, 720});
    auto& group = menu.gameObject().AddComponent<CanvasGroup>();

    f.script->SetPointer({640, 360}, true);
    f.Step();
    EXPECT_TRUE(f.events->IsPointerOverUI());
    EXPECT_TRUE(f.events->PressBeganOverUI());

    // The menu closes mid-press: the pointer is over the game now, but the press began on the menu.
    group.SetBlocksRaycasts(false);
    // IsPointerOverUI() is worked out anew for the current frame, while PressBeganOverUI() keeps
    // what was found at the press, so the two now differ.
    f.script->SetPointer({700, 360}, true);
    f.Step();
    EXPECT_FALSE(f.events->IsPointerOverUI());
    EXPECT_TRUE(f.events->PressBeganOverUI());

    f.script->SetPointer({700, 360}, false);
    f.Step();
    // A new press decides again: the menu no longer blocks, so this one begins over the game.
    f.script->SetPointer({700, 360}, true);
    f.Step();
    EXPECT_FALSE(f.events->PressBeganOverUI());
}
