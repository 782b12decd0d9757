// A session recording (--replay): refused with a clear message naming the file, or read and played
// into Input, every value finite; what was read, written again, reads back the same.
#include <cmath>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "app/RecordingFile.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/input/InputFrameCodec.h"
#include "platform/input/PlaybackInputSource.h"

using namespace Lodgecraft;

namespace {

// False for NaN as well as for either infinity.
bool Finite(glm::vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Compares floats exactly, so a NaN would never equal itself; the caller checks for finite values
// first. A field added to InputFrame has to be added here too, or its loss in a round trip goes
// unnoticed.
bool Same(const Engine::InputFrame& a, const Engine::InputFrame& b) {
    return a.pointerPosition == b.pointerPosition && a.pointerHeld == b.pointerHeld && a.pointerWentDown == b.pointerWentDown &&
           a.pointerWentUp == b.pointerWentUp && a.keysHeld == b.keysHeld && a.keysWentDown == b.keysWentDown &&
           a.keysWentUp == b.keysWentUp && a.leftStick == b.leftStick && a.screenSize == b.screenSize;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Static, so one file serves every input of the process; each Write replaces what the last one
    // left.
    static Fuzz::ScratchFile scratch("lc-fuzz-recording");
    static const bool quiet = (Fuzz::QuietLog(), true);
    (void)quiet;
    const auto& file = scratch.Write(data, size);
    App::Recording recording;
    std::string error;
    if (!App::ReadRecording(file.string(), recording, error)) {
        // The name may stand anywhere in the message here, whereas CheckRefusal wants it at the
        // very start.
        if (error.find(file.string()) == std::string::npos) Fuzz::Finding("the refusal does not name the file", error);
        if (error.size() > 600 + file.string().size()) Fuzz::Finding("the refusal is too long to read", error.substr(0, 600));
        for (const char c : error) {
            // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and wrongly pass
            // for a control character.
            const auto u = static_cast<unsigned char>(c);
            if (u < 0x20 || u == 0x7f) Fuzz::Finding("the refusal holds a control character", error);
        }
        return 0;
    }

    Engine::Scene scene;
    auto playback = std::make_unique<Engine::PlaybackInputSource>();
    // Taken before the move, since frames are still fed through this pointer once the source is
    // handed over.
    Engine::PlaybackInputSource* source = playback.get();
    Engine::Input& input = scene.AddSystem<Engine::Input>(std::move(playback));
    Engine::InputFrame previous;
    std::size_t played = 0;
    for (const App::RecordedFrame& frame : recording.frames) {
        if (!std::isfinite(frame.step) || frame.step < 0 || frame.step > 10) Fuzz::Finding("a step out of range was read", std::to_string(frame.step));
        if (!Finite(frame.input.pointerPosition) || !Finite(frame.input.leftStick) || !Finite(frame.input.screenSize)) {
            Fuzz::Finding("a position read is not finite", "");
        }
        // Written again from what was read, it reads back the same.
        nlohmann::json line = nlohmann::json::object();
        // A frame is written relative to the one before it, so Decode must get the same previous;
        // the first frame is written against a default InputFrame.
        Engine::InputFrameCodec::Encode(previous, frame.input, line);
        Engine::InputFrame again;
        if (!Engine::InputFrameCodec::Decode(line, previous, again, error) || !Same(again, frame.input)) {
            Fuzz::Finding("a frame written again does not read back the same", line.dump());
        }
        previous = frame.input;
        // Only the first 500 frames are played, which bounds the time spent on a long recording;
        // later ones still get the checks above.
        if (played++ < 500) {
            source->SetNext(frame.input);
            scene.Step(frame.step);
            // The frame's screen size was checked only for being finite, yet Input must report a
            // width of at least 1.
            if (!Finite(input.PointerPosition()) || !Finite(input.LeftStick()) || input.ScreenSize().x < 1) {
                Fuzz::Finding("Input holds a value it should have refused", "");
            }
        }
    }
    return 0;
}
