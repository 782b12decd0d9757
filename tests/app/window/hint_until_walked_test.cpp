// The "Drag anywhere to walk" hint: shown until this save's player has walked, never while the game
// plays itself, hidden during camera flights.
#include <gtest/gtest.h>

#include <memory>

#include "app/window/HintUntilWalked.h"
#include "characters/VirtualJoyStickSharedData.h"
#include "framework/persistent/PPrefBool.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/store/MemoryStore.h"

namespace {

using Lodgecraft::App::HintUntilWalked;

// While dragging, the current point lies 200 units from the fixed press point along y; at rest the
// two points coincide, so the drag has no length.
class Stick final : public Engine::Component, public VirtualJoyStickSharedData::Source {
public:
    bool dragging = false;
    glm::vec2 GetCurrent() const override { return dragging ? glm::vec2(100, 300) : glm::vec2(100, 100); }
    glm::vec2 GetMouseDown() const override { return glm::vec2(100, 100); }
    bool GetDragging() const override { return dragging; }
};

// The store comes in as a raw pointer, so a test declares it before its Hud, which makes it
// outlive the scene and the component that use it.
struct Hud {
    Engine::Scene scene;
    std::shared_ptr<VirtualJoyStickSharedData> joystick = std::make_shared<VirtualJoyStickSharedData>();
    Stick* stick = nullptr;
    Engine::GameObject* hint = nullptr;
    HintUntilWalked* hider = nullptr;

    // Stays null when the Hud is made without a store.
    std::shared_ptr<Quillon::PPrefBool> walkedBefore;

    Hud(Engine::KeyValueStore* store, bool autoplay, bool firstRoomBought = false) {
        // Named so that it lives to the end of the constructor, past the last field set on the
        // hider.
        auto build = scene.Build();
        auto& root = scene.CreateGameObject("Hud");
        stick = &root.AddComponent<Stick>();
        joystick->SetSource(stick);
        hint = &scene.CreateGameObject("Hint", &root.transform());
        // The component sits on the root and not on the hint it switches off, so the root stays
        // active and can bring the hint back.
        hider = &root.AddComponent<HintUntilWalked>();
        hider->joystick = joystick;
        hider->hint = hint;
        hider->store = store;
        hider->autoplay = autoplay;
        if (store) {
            // This flag is separate from kWalkedKey. It hides the hint on its own, and the fourth
            // case below checks that kWalkedKey stays unset.
            walkedBefore = std::make_shared<Quillon::PPrefBool>(*store, "FirstRoomPassed", false);
            if (firstRoomBought) walkedBefore->Set(true);
            hider->walkedBefore = walkedBefore;
        }
    }
    // The step is a fixed 1/60 s, so 60 frames make one second of scene time whatever the
    // machine's speed.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Step(1.0 / 60.0);
    }
    bool Shown() const { return hint->ActiveSelf(); }
};

TEST(HintUntilWalked, ShowsUntilThisSavesPlayerWalkedAndNeverInAutoplay) {
    struct Case {
        const char* name;
        bool walkedBefore;  // the save says so
        bool firstRoomBought;  // a walk did, maybe in a game without a window
        bool autoplay;
        double walkSeconds;  // this session
        bool shownAtStart;
        bool shownAfter;
        bool savedWalked;
    };
    // The last two columns differ on purpose: a bought first room and autoplay both hide the hint
    // without recording a walk, even though the autoplay case drags for a full second.
    const Case cases[] = {
        {"a fresh save shows it until a walk", false, false, false, 1.0, true, false, true},
        {"a moment's drag is not a walk yet", false, false, false, 0.2, true, true, false},
        {"a save whose player walked shows it no more", true, false, false, 0, false, false, true},
        {"a save whose first room was bought shows it no more", false, true, false, 0, false, false, false},
        {"autoplay never shows it and walks for nobody", false, false, true, 1.0, false, false, false},
    };
    for (const Case& c : cases) {
        Engine::MemoryStore store;
        // Written before the Hud is built, as a save from an earlier session would be.
        if (c.walkedBefore) store.SetInt(HintUntilWalked::kWalkedKey, 1);
        Hud hud(&store, c.autoplay, c.firstRoomBought);
        hud.Frames(2);
        EXPECT_EQ(hud.Shown(), c.shownAtStart) << c.name;
        hud.stick->dragging = true;
        // 1.0 s gives 60 dragged frames and counts as a walk; 0.2 s gives 12 and does not. With 0
        // s no frame sees the drag.
        hud.Frames(static_cast<int>(c.walkSeconds * 60));
        hud.stick->dragging = false;
        hud.Frames(2);
        EXPECT_EQ(hud.Shown(), c.shownAfter) << c.name;
        // The default of 0 makes a key that was never written read as not walked.
        EXPECT_EQ(store.GetInt(HintUntilWalked::kWalkedKey, 0) != 0, c.savedWalked) << c.name;
    }
}

TEST(HintUntilWalked, AFlightHidesItAndItComesBackAfter) {
    Engine::MemoryStore store;
    Hud hud(&store, false);
    auto blocked = std::make_shared<Quillon::PPrefBool>(store, "Blocked", false);
    hud.hider->blocked = blocked;
    // Set before the first frame, so the hint is already blocked when the component first runs.
    // Nobody walks in this test, so once the flag clears nothing else keeps the hint hidden.
    blocked->Set(true);
    hud.Frames(2);
    EXPECT_FALSE(hud.Shown());
    blocked->Set(false);
    hud.Frames(2);
    EXPECT_TRUE(hud.Shown());
}

}  // namespace
