/*
 * Plays more voices than the null backend's record can hold and checks which ones stay, that a
 * long name is cut in the record alone, and that the record can be emptied.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/NullAudioBackend.h"

using namespace Engine;

namespace {
VoiceRequest Request(const std::shared_ptr<const AudioClip>& clip, std::string name) {
    VoiceRequest r;
    r.clip = clip;
    r.sourceName = std::move(name);
    return r;
}
}  // namespace

// The record is a ring of the last voices: oldest first, the count among them, long names cut.
TEST(NullAudioBackend, RecordKeepsTheLastVoicesInOrderAndCutsLongNames) {
    NullAudioBackend out;
    auto tick = AudioClip::FromFloat("tick", 48000, 1, std::vector<float>(48, 0.1f));
    auto tune = AudioClip::FromFloat("tune", 48000, 1, std::vector<float>(48, 0.1f));
    const std::size_t extra = 5;
    for (std::size_t i = 0; i < NullAudioBackend::kRecorded + extra; ++i) {
        // Each voice is stopped as soon as it starts, which shows that the record keeps finished
        // voices while the active list does not.
        out.Stop(out.Play(Request(i % 2 ? tune : tick, "source " + std::to_string(i))));
    }
    const std::vector<VoiceRequest> played = out.Played();
    ASSERT_EQ(played.size(), NullAudioBackend::kRecorded);
    // With 5 voices too many, sources 0 to 4 have been overwritten and "source 5" is the oldest
    // left.
    EXPECT_EQ(played.front().sourceName, "source " + std::to_string(extra));
    EXPECT_EQ(played.back().sourceName, "source " + std::to_string(NullAudioBackend::kRecorded + extra - 1));
    EXPECT_EQ(out.CountPlayed("tick") + out.CountPlayed("tune"), static_cast<int>(NullAudioBackend::kRecorded));
    EXPECT_EQ(out.ActiveCount(), 0u);

    const std::string longName(NullAudioBackend::kRecordedName + 20, 'n');
    // This voice is left playing on purpose, because the check on Active() below needs to find it.
    out.Play(Request(tick, longName));
    EXPECT_EQ(out.Played().back().sourceName, longName.substr(0, NullAudioBackend::kRecordedName));
    EXPECT_EQ(out.Active().back().request.sourceName, longName) << "the playing voice keeps its whole name";

    out.ClearRecord();
    EXPECT_TRUE(out.Played().empty());
    EXPECT_EQ(out.CountPlayed("tick"), 0);
}
