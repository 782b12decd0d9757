#pragma once
#include <memory>

#include "platform/audio/AudioClip.h"

namespace Quillon {

// One sound clip behind a shared reference, so that several sound players name the same sound
// through one asset and a change of the asset reaches them all.
class ReferentialSoundClip {
public:
    std::shared_ptr<const Engine::AudioClip> clip;  // editor-set

    const std::shared_ptr<const Engine::AudioClip>& Clip() const { return clip; }
};

}  // namespace Quillon
