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
    std::shared_ptr<Quillon::ReferentialSoundClip> collectMoney;
    std::shared_ptr<Quillon::ReferentialSoundClip> takeGuests;
    std::shared_ptr<Quillon::ReferentialSoundClip> unlockSlot;
    std::shared_ptr<Quillon::ReferentialSoundClip> cleaningLoop;
    std::shared_ptr<Quillon::ReferentialSoundClip> partyMusic;
    std::shared_ptr<Quillon::ReferentialSoundClip> footStep;
    std::shared_ptr<Quillon::ReferentialSoundClip> win;
    std::shared_ptr<Quillon::ReferentialSoundClip> lose;
    // Empty here: the tune takes a moment to make and only a window plays it (it fills it in).
    std::shared_ptr<Quillon::ReferentialSoundClip> backgroundMusic;

    // The effects, synthesised once per process and shared by every bank made after.
    static std::shared_ptr<SoundBank> Make();
    // The clip of that synthesised name, made on first use; shared between threads safely.
    static std::shared_ptr<Quillon::ReferentialSoundClip> Reference(std::string_view clipName);
};

}  // namespace Lodgecraft::Content
