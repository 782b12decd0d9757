/*
 * Checks how PropPoseDriver moves a prop when the animator of the object it lies on changes state.
 * Triggers go to the bed's Animator, the scene is stepped, and the blanket's local position and
 * scale show the result. The blend takes time, so each check depends on the number of frames
 * stepped before it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <glm/geometric.hpp>

#include "platform/anim/Animator.h"
#include "platform/anim/PropPoseDriver.h"
#include "platform/core/Scene.h"

using namespace Engine;

namespace {

struct Bed {
    Scene scene;
    GameObject& bed = scene.CreateGameObject("Bed");
    Animator& animator = bed.AddComponent<Animator>();
    GameObject& blanket = scene.CreateGameObject("Blanket", &bed.transform());
    PropPoseDriver* driver = nullptr;

    Bed() {
        // The open build scope delays the driver's start until the constructor ends, so the rest
        // position and the pose table are in place by then.
        auto build = scene.Build();
        blanket.transform().SetLocalPosition({0, 0.6f, 0});
        driver = &blanket.AddComponent<PropPoseDriver>();
        driver->poses = PropPoseDriver::BlanketPoses();
    }
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) scene.Step(1.0 / 60.0);
    }
    glm::vec3 At() const { return blanket.transform().LocalPosition(); }
};

}  // namespace

TEST(PropPoseDriver, EachPoseOfTheTableIsReachedSmoothlyAndOthersGoBackToRest) {
    Bed b;
    b.Step(2);
    EXPECT_EQ(b.At(), glm::vec3(0, 0.6f, 0));

    b.animator.SetTrigger("CoverBlanket");
    b.Step(2);
    const glm::vec3 early = b.At();
    EXPECT_GT(early.y, 0.6f);
    EXPECT_LT(early.y, 0.7f);  // on its way, not there at once
    b.Step(30);
    EXPECT_NEAR(b.At().y, 0.82f, 1e-4f);

    // Bouncing while "MakeLove" lasts.
    b.animator.SetTrigger("MakeLove");
    // Both start outside the heights the blanket can reach here, so the first measured frame
    // replaces them.
    float low = 10, high = -10;
    for (int i = 0; i < 60; ++i) {
        b.Step(1);
        // The first 20 frames, a third of a second, are left out so that the change of pose does
        // not count as bouncing.
        if (i < 20) continue;
        low = std::min(low, b.At().y);
        high = std::max(high, b.At().y);
    }
    EXPECT_GT(high - low, 0.05f);
    // The bounce only lifts the blanket above the covered height of 0.82 and does not dip below
    // it.
    EXPECT_GE(low, 0.82f - 1e-4f);

    // The blanket table has no pose for this state, so position and scale both return to rest,
    // within 40 frames.
    b.animator.SetTrigger("Somersault");
    b.Step(40);
    EXPECT_LT(glm::length(b.At() - glm::vec3(0, 0.6f, 0)), 1e-4f);
    EXPECT_LT(glm::length(b.blanket.transform().LocalScale() - glm::vec3(1)), 1e-4f);
}

TEST(PropPoseDriver, WithoutATargetOrAnimatorNothingMoves) {
    Scene scene;
    GameObject& lonely = scene.CreateGameObject("Pillow");
    lonely.transform().SetLocalPosition({1, 2, 3});
    auto& driver = lonely.AddComponent<PropPoseDriver>();
    driver.poses = PropPoseDriver::MessPoses();
    for (int i = 0; i < 10; ++i) scene.Step(1.0 / 60.0);
    // Exact equality is meant: a driver with nothing to follow must not write even a slightly
    // rounded position.
    EXPECT_EQ(lonely.transform().LocalPosition(), glm::vec3(1, 2, 3));
}
