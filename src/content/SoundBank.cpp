/*
 * Fills a bank with references to synthesised clips. Make asks Reference for each effect by its
 * clip name, and Reference draws on one synthesiser shared by the whole process. MakeSamples is a
 * separate, optional step that does the costly work early.
 */
#include "content/SoundBank.h"

#include <mutex>

#include "audio/ReferentialSoundClip.h"
#include "platform/audio/ClipSynth.h"

namespace Lodgecraft::Content {

std::shared_ptr<Quillon::ReferentialSoundClip> SoundBank::Reference(std::string_view clipName) {
    // Both statics live as long as the process; the lock below keeps threads from using the
    // synthesiser at once.
    static std::mutex mutex;
    static Engine::ClipSynth clips;
    // Each call makes a new reference, so changing the clip in one bank's reference leaves other
    // banks' references alone.
    auto reference = std::make_shared<Quillon::ReferentialSoundClip>();
    const std::lock_guard<std::mutex> lock(mutex);
    reference->clip = clips.Get(clipName);
    return reference;
}

void SoundBank::MakeSamples() const {
    // Listed by hand: a sound added to the struct must be added here to be prepared early.
    for (const auto* reference : {&collectMoney, &noteOut, &takeGuests, &handOver, &guestPaying, &roomDone, &purchase,
                                  &buttonPress, &unlockSlot, &cleaningLoop, &partyMusic, &footStep, &win, &lose,
                                  &backgroundMusic}) {
        // Called for its effect only. The test passes over a reference whose clip is still empty,
        // such as the music before it is filled in.
        if (*reference && (*reference)->clip) (void)(*reference)->clip->FloatSamples();
    }
}

std::shared_ptr<SoundBank> SoundBank::Make() {
    using Engine::ClipSynth;
    auto bank = std::make_shared<SoundBank>();
    bank->collectMoney = Reference(ClipSynth::kCollectMoney);
    bank->noteOut = Reference(ClipSynth::kNoteOut);
    bank->takeGuests = Reference(ClipSynth::kTakeGuests);
    bank->handOver = Reference(ClipSynth::kHandOver);
    bank->guestPaying = Reference(ClipSynth::kGuestPaying);
    bank->roomDone = Reference(ClipSynth::kRoomDone);
    bank->purchase = Reference(ClipSynth::kPurchase);
    bank->buttonPress = Reference(ClipSynth::kButtonPress);
    bank->unlockSlot = Reference(ClipSynth::kUnlockSlot);
    bank->cleaningLoop = Reference(ClipSynth::kCleaningLoop);
    bank->partyMusic = Reference(ClipSynth::kPartyMusic);
    bank->footStep = Reference(ClipSynth::kFootStep1);
    bank->win = Reference(ClipSynth::kWin);
    bank->lose = Reference(ClipSynth::kLose);
    // A real reference with no clip, so players can hold it before the tune exists.
    bank->backgroundMusic = std::make_shared<Quillon::ReferentialSoundClip>();
    return bank;
}

}  // namespace Lodgecraft::Content
