/*
 * Builds a whole WAV image in memory, a 44-byte header followed by interleaved 16-bit samples, and
 * then writes it to disk in one go. The small helpers append numbers byte by byte, lowest first,
 * so the result does not depend on the machine's byte order.
 */
#include "platform/audio/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

#include "platform/core/Log.h"

namespace Engine {

namespace {
void Put16(std::vector<char>& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>(v >> 8));
}
void Put32(std::vector<char>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
// Copies exactly four characters, without the terminator, so the tag must have at least four.
void PutTag(std::vector<char>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }
}  // namespace

bool WavFile::Write(const AudioClip& clip, const std::string& path) {
    const std::uint32_t channels = static_cast<std::uint32_t>(clip.Channels());
    const std::uint32_t rate = static_cast<std::uint32_t>(clip.SampleRate());
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(clip.Frames() * channels * 2);
    std::vector<char> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The RIFF size leaves out its own first 8 bytes. One second of stereo at 48000 Hz has 192000
    // data bytes, so this is 192036 and the file 192044.
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);  // integer PCM
    Put16(out, static_cast<std::uint16_t>(channels));
    Put32(out, rate);
    Put32(out, rate * channels * 2);
    Put16(out, static_cast<std::uint16_t>(channels * 2));
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (std::size_t f = 0; f < clip.Frames(); ++f) {
        for (int c = 0; c < clip.Channels(); ++c) {
            // Clamping keeps loud samples from wrapping round to the opposite sign. 1.0 becomes
            // 32767, 0.5 becomes 16384 and -1.0 becomes -32767.
            const float v = std::clamp(clip.Sample(f, c), -1.0f, 1.0f);
            Put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v * 32767.0f))));
        }
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        Log::Error("Cannot write the sound file '{}'; check that its folder exists and is writable", path);
        return false;
    }
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    if (!file) {
        Log::Error("Writing the sound file '{}' failed; check the free disk space", path);
        return false;
    }
    return true;
}

}  // namespace Engine
