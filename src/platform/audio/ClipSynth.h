#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace Engine {

// The game's sounds, synthesised in code so that nothing has to be shipped or downloaded.
// Every clip is the same on every call (fixed notes, fixed noise seeds). The actions' effects are
// mono and levelled by loudness (their loudest 50 ms at one RMS, the peak at most -3 dBFS; the
// per-note ticks a little under); music and loops are stereo or mono at about -6 dBFS, and their
// tails are wrapped round to the start so that they loop without a click.
class ClipSynth {
public:
    static constexpr int kSampleRate = 44100;

    static constexpr std::string_view kCollectMoney = "CollectMoney";      // note in: a tick per landed note
    static constexpr std::string_view kNoteOut = "NoteOut";                // a note thrown at a spot
    static constexpr std::string_view kPurchase = "Purchase";              // a till: an upgrade or a hire bought
    static constexpr std::string_view kButtonPress = "ButtonPress";        // a soft pop
    static constexpr std::string_view kHandOver = "HandOver";              // ding-dong: a group into its room
    static constexpr std::string_view kGuestPaying = "GuestPaying";        // coins into the room's pile
    static constexpr std::string_view kRoomDone = "RoomDone";              // sparkle: a room cleaned
    static constexpr std::string_view kTakeGuests = "TakeGuests";          // three-note chime: a group picked up
    static constexpr std::string_view kUnlockSlot = "UnlockSlot";          // short brass fanfare
    static constexpr std::string_view kCleaningLoop = "CleaningLoop";      // spray and sweep, loops
    static constexpr std::string_view kPartyMusic = "PartyMusic";          // the speaker's dance loop
    static constexpr std::string_view kFootStep1 = "FootStep1";
    static constexpr std::string_view kFootStep2 = "FootStep2";
    static constexpr std::string_view kWin = "Win";                        // level won jingle
    static constexpr std::string_view kLose = "Lose";                      // level lost sting
    static constexpr std::string_view kBackgroundMusic = "BackgroundMusic";  // 8-bar tune, loops

    static const std::vector<std::string_view>& Names();
    // True for the clips meant to be played looping.
    static bool IsLoop(std::string_view name);
    // Synthesises the clip afresh; null (and a log line) for a name not in Names().
    static std::shared_ptr<const AudioClip> Make(std::string_view name);

    // Frames and channels of a clip without making it (0 frames for an unknown name).
    static std::size_t FramesOf(std::string_view name);
    static int ChannelsOf(std::string_view name);

    // The registry: each clip is handed out on its first request and shared from then on. Its
    // length is known at once; its samples are synthesised on their first read (a headless run,
    // which plays nothing, never makes them).
    std::shared_ptr<const AudioClip> Get(std::string_view name);

private:
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> m_Made;
};

}  // namespace Engine
