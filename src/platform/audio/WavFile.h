#pragma once
#include <string>

#include "platform/audio/AudioClip.h"

namespace Engine {

// Writes a clip as a 16-bit PCM WAV file, for listening to synthesised sounds outside the game.
class WavFile {
public:
    // False (and a log line) if the file cannot be written.
    static bool Write(const AudioClip& clip, const std::string& path);
};

}  // namespace Engine
