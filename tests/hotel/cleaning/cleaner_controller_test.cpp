// Cleaner doubles: tools and poses passed to the after-images, and the trail they draw.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hotel/CleanerController.h"
#include "platform/anim/Animator.h"
#include "platform/core/Scene.h"
#include "platform/render/ParticleSystem.h"
#include "support/hotel/StayHotel.h"

namespace Lodgecraft {
namespace {

using LcTest::Triggers;

// One double with three after-images in its shadowList. The tests call poses on the double and
// look at the after-images for what was handed on. Nothing moves by itself: time passes only
// through Step.
struct CleanerDouble : ::testing::Test {
    Engine::Scene scene;
    CleanerController* main = nullptr;
    std::vector<CleanerController*> trail;

    void SetUp() override {
        auto build = scene.Build();
        auto& holder = scene.CreateGameObject("Cleaning");
        main = &LcTest::StayHotel::MakeClone(scene, "Double", holder, false);
        for (int k = 0; k < 3; ++k) {
            trail.push_back(&LcTest::StayHotel::MakeClone(scene, "Trail" + std::to_string(k), holder, false));
            main->shadowList.emplace_back(trail.back());
        }
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) scene.Step(1.0 / 60.0);
    }
};

TEST_F(CleanerDouble, ToolsAndPosesArePassedOnToEveryAfterImage) {
    main->Sweep();
    for (CleanerController* c : {main, trail[0], trail[2]}) {
        EXPECT_EQ(Triggers(c->animator()), std::vector<std::string>{"Sweep"});
        EXPECT_TRUE(c->broom->ActiveSelf());
        EXPECT_FALSE(c->aerosol->ActiveSelf());
        EXPECT_TRUE(c->dustFX->IsPlaying());
    }
    main->Spray();
    EXPECT_FALSE(trail[1]->broom->ActiveSelf());
    EXPECT_TRUE(trail[1]->aerosol->ActiveSelf());
    main->Fold();
    main->Idle();
    // Four calls on the double leave four triggers on the after-image, in the same order and
    // without repeats.
    EXPECT_EQ(Triggers(trail[1]->animator()), (std::vector<std::string>{"Sweep", "Spray", "Fold", "Idle"}));
    EXPECT_FALSE(trail[1]->aerosol->ActiveSelf());
    EXPECT_FALSE(main->sprayFX->IsPlaying());
    // The spray effect has its own call. After the later poses it is not playing until it is asked
    // for here.
    main->PlaySprayFX();
    EXPECT_TRUE(main->sprayFX->IsPlaying());
}

TEST_F(CleanerDouble, RunningIsTheDoublesOwnPose) {
    main->Spray();
    main->Run();
    // Running has no trigger of its own: it writes Idle and raises the blend value to 1. The
    // after-image receives neither, so it keeps the aerosol from the Spray before.
    EXPECT_EQ(Triggers(main->animator()), (std::vector<std::string>{"Spray", "Idle"}));
    EXPECT_FLOAT_EQ(main->animator()->GetFloat("MovingBlendKey"), 1.0f);
    EXPECT_FALSE(main->aerosol->ActiveSelf());
    EXPECT_TRUE(trail[0]->aerosol->ActiveSelf());
    EXPECT_FALSE(trail[0]->animator()->HasParameter("MovingBlendKey"));
}

TEST_F(CleanerDouble, AfterImagesTrailTheDoubleByGrowingLags) {
    // One frame at the old place comes first, so the after-images have somewhere to lag behind
    // from when the double jumps to x = 4.
    Step();
    main->transform().SetPositionAndRotation({4, 0, 0}, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    Step();
    const glm::vec3 at = main->transform().Position();
    EXPECT_EQ(trail[0]->transform().Position(), at);  // the first sits on the double
    const float lag1 = glm::distance(trail[1]->transform().Position(), at);
    const float lag2 = glm::distance(trail[2]->transform().Position(), at);
    EXPECT_GT(lag1, 0.01f);
    EXPECT_GT(lag2, lag1);
    for (const CleanerController* s : trail) {
        // The rotation is taken over at once while the position lags. The absolute value is needed
        // because a quaternion and its negative describe the same rotation.
        EXPECT_GT(std::abs(glm::dot(s->transform().Rotation(), main->transform().Rotation())), 0.99999f);
    }
    // 180 frames are 3 s, enough for the slowest after-image to close the gap to under a
    // thousandth of a unit.
    Step(180);  // catching up once the double stands still
    EXPECT_LT(glm::distance(trail[2]->transform().Position(), at), 1e-3f);
}

TEST_F(CleanerDouble, AfterImagesAreShownAndHiddenWithTheDouble) {
    main->gameObject().SetActive(false);
    for (const CleanerController* s : trail) EXPECT_FALSE(s->gameObject().ActiveSelf());
    // Moved while hidden: on showing, the after-images must start at the new place instead of
    // trailing in from the old one.
    main->transform().SetPosition({-3, 0, 2});
    main->gameObject().SetActive(true);
    for (const CleanerController* s : trail) {
        EXPECT_TRUE(s->gameObject().ActiveSelf());
        EXPECT_EQ(s->transform().Position(), main->transform().Position());  // no streak from the old place
    }
}

TEST_F(CleanerDouble, AnAfterImageListingTheDoubleDoesNotPassPosesRoundForEver) {
    // This closes a ring in which the double lists the after-image and the after-image lists the
    // double. Fold must still reach each of them exactly once.
    trail[0]->shadowList.emplace_back(main);
    main->Fold();
    EXPECT_EQ(Triggers(main->animator()), std::vector<std::string>{"Fold"});
    EXPECT_EQ(Triggers(trail[0]->animator()), std::vector<std::string>{"Fold"});
}

}  // namespace
}  // namespace Lodgecraft
