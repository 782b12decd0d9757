// A steady frame of an animated character allocates nothing: its clip's events fire, their
// handler plays a one-shot through the silent output, its rig poses. Counted with this test
// program's own operator new (on only while a test asks).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/anim/CharacterRig.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Scene.h"

// Under AddressSanitizer the sanitizer's own operator new stays (it pairs allocations with their
// release), and the test is skipped.
#if defined(__SANITIZE_ADDRESS__)
#define LC_COUNT_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LC_COUNT_ALLOCATIONS 0
#endif
#endif
#ifndef LC_COUNT_ALLOCATIONS
#define LC_COUNT_ALLOCATIONS 1
#endif

namespace {
std::atomic<bool> g_Counting{false};
std::atomic<long> g_Allocations{0};
}  // namespace

#if LC_COUNT_ALLOCATIONS
// Not inlined: g++ would otherwise see malloc and free meet through new and delete and warn.
[[gnu::noinline]] void* operator new(std::size_t size) {
    if (g_Counting.load(std::memory_order_relaxed)) g_Allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) { return operator new(size); }
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#endif

using namespace Engine;

namespace {

struct Viewer final : SceneSystem {
    bool DrawsScene() const override { return true; }
};

long AllocationsIn(const std::function<void()>& work) {
    g_Allocations = 0;
    g_Counting = true;
    work();
    g_Counting = false;
    return g_Allocations.load();
}

}  // namespace

TEST(SteadyFrame, AWalkingCharacterWithFootstepEventsAllocatesNothing) {
    if (!LC_COUNT_ALLOCATIONS) GTEST_SKIP() << "allocations are not counted under AddressSanitizer";
    Scene scene;
    scene.AddSystem<AudioSystem>();
    scene.AddSystem<Viewer>();
    // The silent output records every voice with a copy of its source's name: a name longer than
    // a string holds in place would allocate there, once per voice.
    GameObject& walker = scene.CreateGameObject("Walker");
    auto& animator = walker.AddComponent<Animator>();
    auto& feet = walker.AddComponent<AudioSource>();
    auto step = AudioClip::FromFloat("FootStep", 48000, 1, std::vector<float>(2400, 0.1f));
    AnimationClip walk;
    walk.name = "Idle";
    walk.length = 0.5f;
    walk.events = {{0.1f, "FootStepLeftFootAtTheStartOfTheStride"}, {0.35f, "FootStepRightFootAtTheStartOfTheStride"}};
    animator.AddClip(walk);
    int steps = 0;
    auto play = [&steps, &feet, step] {
        ++steps;
        feet.PlayOneShot(step);
    };
    animator.AddEventHandler("FootStepLeftFootAtTheStartOfTheStride", feet, play);
    animator.AddEventHandler("FootStepRightFootAtTheStartOfTheStride", feet, play);
    CharacterRig::Build(scene, walker.transform(), CharacterLook{});
    animator.SetFloat("MovingBlendKey", 1);

    for (int i = 0; i < 120; ++i) scene.Step(1.0 / 60);  // warm-up: first voices, first lists
    const int before = steps;
    const long made = AllocationsIn([&] {
        for (int i = 0; i < 600; ++i) scene.Step(1.0 / 60);
    });
    EXPECT_EQ(steps - before, 40) << "ten seconds of walking, two steps a half second";
    EXPECT_EQ(made, 0);
}

// The silent output keeps a fixed record of the voices: a source whose name is longer than a
// string holds in place plays on and on without a copy of it per voice.
TEST(SteadyFrame, ASourceWithALongNamePlayingFarPastTheRecordAllocatesNothing) {
    if (!LC_COUNT_ALLOCATIONS) GTEST_SKIP() << "allocations are not counted under AddressSanitizer";
    Scene scene;
    scene.AddSystem<AudioSystem>();
    GameObject& pile = scene.CreateGameObject("MoneyPileOfTheRoomByTheLobbyStairs");
    auto& source = pile.AddComponent<AudioSource>();
    auto tick = AudioClip::FromFloat("NoteTick", 48000, 1, std::vector<float>(480, 0.1f));
    source.PlayOneShot(tick);
    for (int i = 0; i < 10; ++i) scene.Step(1.0 / 60);
    const long made = AllocationsIn([&] {
        for (int i = 0; i < 1200; ++i) {
            source.PlayOneShot(tick);
            source.PlayOneShot(tick);
            scene.Step(1.0 / 60);
        }
    });
    EXPECT_EQ(made, 0);
}

// What an object needs is made when it is built, also while it waits inactive: its first
// activation much later (a room bought, a cleaner's tools taken out) allocates nothing.
TEST(SteadyFrame, AnObjectBuiltInactiveWakesWithoutAllocating) {
    if (!LC_COUNT_ALLOCATIONS) GTEST_SKIP() << "allocations are not counted under AddressSanitizer";
    Scene scene;
    scene.AddSystem<AudioSystem>();
    GameObject* tools = nullptr;
    Animator* animator = nullptr;
    {
        auto build = scene.Build();
        tools = &scene.CreateGameObject("Tools");
        tools->SetActive(false);
        animator = &tools->AddComponent<Animator>();
        AnimationClip idle;
        idle.name = "Idle";
        idle.length = 1;
        animator->AddClip(idle);
        tools->AddComponent<AudioSource>();
    }
    // The rest of the level, started at once (the scene's own lists have seen that many).
    {
        auto build = scene.Build();
        GameObject& rest = scene.CreateGameObject("Rest");
        for (int i = 0; i < 4; ++i) rest.AddComponent<AudioSource>();
    }
    for (int i = 0; i < 10; ++i) scene.Step(1.0 / 60);
    const long made = AllocationsIn([&] {
        tools->SetActive(true);
        // Names that fit a string's own storage on every build (a 32-bit one holds only ten
        // letters): a longer literal would take the heap to become the argument's string.
        animator->SetTrigger("Spray");
        animator->SetFloat("Blend", 1);
        for (int i = 0; i < 10; ++i) scene.Step(1.0 / 60);
    });
    EXPECT_EQ(made, 0);
}
