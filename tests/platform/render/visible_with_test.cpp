/*
 * Checks how a VisibleWith link on one object switches the visible flag of the renderers parented
 * below it, according to whether a second object is active. Each test builds its own CarriedStack,
 * changes activity, parenting or components, and then steps a frame before reading flags, because
 * the link is expected to catch up at the frame. Disabling the link is the exception: its flags
 * are read straight away.
 */
#include <gtest/gtest.h>

#include "platform/core/Scene.h"
#include "platform/render/ShapeRenderer.h"
#include "platform/render/VisibleWith.h"

using namespace Engine;

namespace {

// Members are initialised in the order written, so scene must stay first and stack must precede
// link. The note starts as a root object and moves below the stack in the constructor body.
struct CarriedStack {
    Scene scene;
    GameObject& character = scene.CreateGameObject("Character");
    GameObject& stack = scene.CreateGameObject("Stack");
    VisibleWith& link = stack.AddComponent<VisibleWith>();
    ShapeRenderer& note = scene.CreateGameObject("Note").AddComponent<ShapeRenderer>();

    CarriedStack() {
        link.target = &character;
        note.transform().SetParent(&stack.transform(), true);
    }
    void Frame() { scene.Step(1.0 / 60); }
    ShapeRenderer& Add(const char* name) {
        auto& r = scene.CreateGameObject(name).AddComponent<ShapeRenderer>();
        r.transform().SetParent(&stack.transform(), true);
        return r;
    }
};

}  // namespace

TEST(VisibleWith, WhatIsBelowHidesWithTheTargetIncludingWhatArrivesMeanwhileAndComesBackWithIt) {
    CarriedStack s;
    s.Frame();
    EXPECT_TRUE(s.note.visible);
    s.character.SetActive(false);
    s.Frame();
    EXPECT_FALSE(s.note.visible);
    EXPECT_TRUE(s.link.Hiding());
    // The target's activity does not change here, so the link has to look below itself again while
    // it is already hiding.
    ShapeRenderer& late = s.Add("LateNote");
    s.Frame();
    EXPECT_FALSE(late.visible);
    s.character.SetActive(true);
    s.Frame();
    EXPECT_TRUE(s.note.visible);
    EXPECT_TRUE(late.visible);
    EXPECT_FALSE(s.link.Hiding());
}

TEST(VisibleWith, ARendererHiddenByOthersStaysHiddenAndOneThatLeavesOrAnEndedLinkShowsAgain) {
    CarriedStack s;
    ShapeRenderer& off = s.Add("OffAlready");
    // Switched off before the link hides anything, so the link must remember which renderers it
    // hid itself.
    off.visible = false;
    s.character.SetActive(false);
    s.Frame();
    // Handed on while hidden: no longer the stack's to hide.
    s.note.transform().SetParent(nullptr, true);
    s.Frame();
    EXPECT_TRUE(s.note.visible);
    ShapeRenderer& kept = s.Add("Kept");
    s.Frame();
    EXPECT_FALSE(kept.visible);
    // The link going off gives back what it hid, and only that.
    s.link.SetEnabled(false);
    EXPECT_TRUE(kept.visible);
    EXPECT_FALSE(off.visible);
    // A target destroyed counts as none: always shown.
    s.link.SetEnabled(true);
    s.scene.DestroyImmediate(&s.character);
    // The character was inactive when destroyed, so its last state must not keep hiding the stack.
    s.Frame();
    EXPECT_TRUE(kept.visible);
}

TEST(VisibleWith, AStandInIsDrawnOnlyWhileItsTargetIsHiddenAndGivesWayWhenItIsShown) {
    CarriedStack s;
    s.link.whileTargetInactive = true;
    s.character.SetActive(false);
    s.Frame();
    EXPECT_TRUE(s.note.visible);
    EXPECT_FALSE(s.link.Hiding());
    s.character.SetActive(true);
    s.Frame();
    EXPECT_FALSE(s.note.visible);
    EXPECT_TRUE(s.link.Hiding());
    s.character.SetActive(false);
    s.Frame();
    EXPECT_TRUE(s.note.visible);
}

TEST(VisibleWith, WhileHiddenARendererAddedToAnObjectBelowOrMovedInDeepHidesToo) {
    CarriedStack s;
    s.character.SetActive(false);
    s.Frame();
    ASSERT_FALSE(s.note.visible);
    // A renderer added to an object already below, not moved in.
    auto& added = s.note.gameObject().AddComponent<ShapeRenderer>();
    s.Frame();
    EXPECT_FALSE(added.visible);
    // A renderer moved in under a grandchild, after frames in which nothing changed below.
    GameObject& inner = s.scene.CreateGameObject("Inner", &s.note.transform());
    s.Frame();
    s.Frame();
    auto& deep = s.scene.CreateGameObject("Deep").AddComponent<ShapeRenderer>();
    s.Frame();
    EXPECT_TRUE(deep.visible);  // not below yet
    // The chain is now stack, note, inner, deep, while the stack's direct children stay the same.
    deep.transform().SetParent(&inner.transform(), true);
    s.Frame();
    EXPECT_FALSE(deep.visible);
    s.character.SetActive(true);
    s.Frame();
    EXPECT_TRUE(added.visible);
    EXPECT_TRUE(deep.visible);
}
