#pragma once
#include <memory>

#include "audio/ReferentialSoundClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Quillon {

// Loads a shared sound reference into the audio source on the same object: at creation, and
// whenever Clip is set (a playing source starts again with the new clip from its beginning).
class ReferentialAudioSource : public Engine::Component {
public:
    std::shared_ptr<ReferentialSoundClip> clip;  // editor-set, may be empty

    // Null if the object has no audio source (or it was destroyed).
    Engine::AudioSource* Source() const { return audioSource.Get(); }
    const std::shared_ptr<ReferentialSoundClip>& Clip() const { return clip; }
    // Needs a reference; a null one is refused with an error and changes nothing.
    void SetClip(std::shared_ptr<ReferentialSoundClip> reference);

    void Awake() override;
    bool WantsFrameCalls() const override { return false; }

private:
    Engine::Ref<Engine::AudioSource> audioSource;
};

}  // namespace Quillon
