#pragma once
#include <memory>
#include <string_view>

namespace Quillon {
class ReferentialSoundClip;
}

namespace Lodgecraft::Content {

// The hotel's sounds, one shared reference each: every player of a sound names it through the same
// reference, so one change of a reference reaches them all. Sound players with one sound load theirs
// with a ReferentialAudioSource (footsteps, the level-end jingles, the music); components that pick
// among sounds take theirs from here when the level is built.
struct SoundBank {
    // The mix: the tune plays under the effects at this volume, the footsteps at theirs; every
    // other effect plays at 1 (its clip carries its level). tests/content/sound_mix_test.cpp keeps
    // each within the music's level.
    static constexpr float kMusicVolume = 0.6f;
    static constexpr float kFootStepVolume = 0.5f;

    std::shared_ptr<Quillon::ReferentialSoundClip> collectMoney;  // note in: a tick per landed note
    std::shared_ptr<Quillon::ReferentialSoundClip> noteOut;       // a note thrown at a spot
    std::shared_ptr<Quillon::ReferentialSoundClip> takeGuests;    // a group picked up
    std::shared_ptr<Quillon::ReferentialSoundClip> handOver;      // a group handed to its room
    std::shared_ptr<Quillon::ReferentialSoundClip> guestPaying;   // a stay's charge into the pile
    std::shared_ptr<Quillon::ReferentialSoundClip> roomDone;      // a room cleaned
    std::shared_ptr<Quillon::ReferentialSoundClip> purchase;      // an upgrade or a hire bought
    std::shared_ptr<Quillon::ReferentialSoundClip> buttonPress;
    std::shared_ptr<Quillon::ReferentialSoundClip> unlockSlot;
    std::shared_ptr<Quillon::ReferentialSoundClip> cleaningLoop;
    std::shared_ptr<Quillon::ReferentialSoundClip> partyMusic;
    std::shared_ptr<Quillon::ReferentialSoundClip> footStep;
    std::shared_ptr<Quillon::ReferentialSoundClip> win;
    std::shared_ptr<Quillon::ReferentialSoundClip> lose;
    // Empty here: the tune takes a moment to make and only a window plays it (it fills it in).
    std::shared_ptr<Quillon::ReferentialSoundClip> backgroundMusic;

    // Makes every clip's samples now, so that a run with a real sound output does not synthesise on
    // the first play of each. A run without one (headless) never calls it: lengths need no samples.
    void MakeSamples() const;

    // The effects, synthesised once per process and shared by every bank made after.
    static std::shared_ptr<SoundBank> Make();
    // The clip of that synthesised name, made on first use; shared between threads safely.
    static std::shared_ptr<Quillon::ReferentialSoundClip> Reference(std::string_view clipName);
};

}  // namespace Lodgecraft::Content
