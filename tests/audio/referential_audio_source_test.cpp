/*
 * Puts a clip-holding component next to an engine audio source on one object and checks what gets
 * played, restarted or left alone. The fixture builds the pair under a build scope, so the
 * component hands its clip to the source once everything is set, and the tests then swap clips or
 * step frames. A null backend records the sounds that were started, which shows plays the source's
 * own state can't, such as the same clip started twice. Two tests leave the source out or destroy
 * it, to check that the component still answers calls.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "audio/ReferentialAudioSource.h"
#include "audio/ReferentialSoundClip.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

using namespace Quillon;

namespace {

constexpr double kFrame = 1.0 / 60.0;

std::shared_ptr<ReferentialSoundClip> Reference(const char* name, double seconds = 1.0) {
    auto ref = std::make_shared<ReferentialSoundClip>();
    // One channel at 48000 samples a second: the default of 1.0 gives 48000 samples, and 0.5 would
    // give 24000.
    ref->clip = Engine::AudioClip::FromFloat(name, 48000, 1, std::vector<float>(static_cast<std::size_t>(seconds * 48000), 0.1f));
    return ref;
}

struct Fixture {
    Engine::Scene scene;
    // Has to stay below scene, because its initialiser adds the audio system to that scene.
    Engine::NullAudioBackend& out = *scene.AddSystem<Engine::AudioSystem>().BackendAs<Engine::NullAudioBackend>();

    // The two components in either order: creation order on an object is not something to rely on.
    ReferentialAudioSource& Make(std::shared_ptr<ReferentialSoundClip> ref, bool playOnAwake, bool referenceFirst) {
        // While this scope is open the components don't start, so the clip, loop and play settings
        // below are in place first. Without it a component would start inside AddComponent, before
        // it had a clip.
        auto build = scene.Build();
        auto& go = scene.CreateGameObject("speaker");
        ReferentialAudioSource* r = nullptr;
        if (referenceFirst) r = &go.AddComponent<ReferentialAudioSource>();
        auto& source = go.AddComponent<Engine::AudioSource>();
        if (!referenceFirst) r = &go.AddComponent<ReferentialAudioSource>();
        source.SetPlayOnAwake(playOnAwake);
        source.SetLoop(true);
        r->clip = std::move(ref);
        return *r;
    }
};

}  // namespace

TEST(ReferentialAudioSource, AtCreationTheSourceGetsTheClipAndPlaysOnceIfSetToPlayOnCreation) {
    for (bool referenceFirst : {true, false}) {
        SCOPED_TRACE(referenceFirst ? "reference added first" : "source added first");
        Fixture f;
        auto ref = Reference("party");
        auto& r = f.Make(ref, true, referenceFirst);
        ASSERT_NE(r.Source(), nullptr);
        EXPECT_EQ(r.Source()->Clip(), ref->Clip());
        EXPECT_TRUE(r.Source()->IsPlaying());
        // Exactly one play: the source's own start and the component's handing over of the clip
        // must not each sound it.
        EXPECT_EQ(f.out.CountPlayed("party"), 1);
        EXPECT_EQ(f.out.ActiveCount(), 1u);
    }
}

TEST(ReferentialAudioSource, WithoutPlayOnCreationOnlyTheClipIsGiven) {
    Fixture f;
    auto ref = Reference("party");
    auto& r = f.Make(ref, false, true);
    EXPECT_EQ(r.Source()->Clip(), ref->Clip());
    EXPECT_FALSE(r.Source()->IsPlaying());
    EXPECT_TRUE(f.out.Played().empty());
}

TEST(ReferentialAudioSource, AnEmptyReferenceLeavesTheSourceAsItWas) {
    Fixture f;
    auto& r = f.Make(nullptr, true, false);
    EXPECT_EQ(r.Clip(), nullptr);
    EXPECT_EQ(r.Source()->Clip(), nullptr);
    EXPECT_FALSE(r.Source()->IsPlaying());
}

TEST(ReferentialAudioSource, SettingAClipWhilePlayingRestartsWithTheNewClip) {
    Fixture f;
    auto& r = f.Make(Reference("first"), true, true);
    // Ten frames are about 0.17 s, so playback is past zero and a time of 0 after the swap proves
    // a restart.
    for (int i = 0; i < 10; ++i) f.scene.Step(kFrame);
    auto second = Reference("second");
    r.SetClip(second);
    EXPECT_EQ(r.Clip(), second);
    EXPECT_EQ(r.Source()->Clip(), second->Clip());
    EXPECT_TRUE(r.Source()->IsPlaying());
    EXPECT_EQ(r.Source()->Time(), 0.0f);
    EXPECT_TRUE(f.out.IsPlaying("second"));
    EXPECT_FALSE(f.out.IsPlaying("first"));

    for (int i = 0; i < 10; ++i) f.scene.Step(kFrame);
    r.SetClip(second);  // the same reference again: still from the beginning
    EXPECT_EQ(r.Source()->Time(), 0.0f);
    // One play from the swap and one from setting the same reference again.
    EXPECT_EQ(f.out.CountPlayed("second"), 2);
}

TEST(ReferentialAudioSource, SettingAClipWhileStoppedDoesNotStartIt) {
    Fixture f;
    auto& r = f.Make(Reference("first"), false, true);
    r.SetClip(Reference("second"));
    EXPECT_EQ(r.Source()->Clip()->Name(), "second");
    EXPECT_FALSE(r.Source()->IsPlaying());
    EXPECT_TRUE(f.out.Played().empty());
}

TEST(ReferentialAudioSource, ANullReferenceIsRefusedAndChangesNothing) {
    Fixture f;
    auto ref = Reference("first");
    auto& r = f.Make(ref, true, true);
    // Capturing starts after the build, so the one error counted comes from the refused call.
    Engine::LogCapture log;
    r.SetClip(nullptr);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1);
    EXPECT_EQ(r.Clip(), ref);
    EXPECT_TRUE(f.out.IsPlaying("first"));
}

TEST(ReferentialAudioSource, TwoPlayersShareOneReference) {
    Fixture f;
    auto ref = Reference("coin");
    auto& a = f.Make(ref, false, true);
    auto& b = f.Make(ref, false, false);
    EXPECT_EQ(a.Source()->Clip(), b.Source()->Clip());
    EXPECT_NE(a.Source(), b.Source());
}

TEST(ReferentialAudioSource, WithoutAnAudioSourceItSaysWhatIsMissingAndStillKeepsTheReference) {
    Engine::Scene scene;
    Engine::LogCapture log;
    // No build scope here: the component starts inside AddComponent, so its error is already
    // logged on the next line.
    auto& r = scene.CreateGameObject("lonely").AddComponent<ReferentialAudioSource>();
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("'lonely'"));
    EXPECT_EQ(r.Source(), nullptr);
    auto ref = Reference("coin");
    r.SetClip(ref);
    EXPECT_EQ(r.Clip(), ref);
}

TEST(ReferentialAudioSource, ADestroyedSourceReadsNull) {
    Fixture f;
    auto& r = f.Make(Reference("first"), true, true);
    f.scene.Destroy(r.Source());
    f.scene.Step(kFrame);
    EXPECT_EQ(r.Source(), nullptr);
    r.SetClip(Reference("second"));  // nothing to load into, no crash
    // Counts both ways to fail: the destroyed source's looping clip must have stopped, and the
    // second must not have started.
    EXPECT_EQ(f.out.ActiveCount(), 0u);
}
