#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "platform/input/InputFrame.h"

namespace Engine {

// One frame of input written as what changed since the frame before, for session recordings:
//   "p": [x, y]   pointer position       "h": true/false  pointer held
//   "pd": 1       pointer went down      "pu": 1          pointer went up
//   "k": [names]  keys held (the whole set, when it changed)
//   "kd": [names] keys that went down    "ku": [names]    keys that went up
//   "s": [x, y]   left stick             "z": [w, h]      screen size
// A field is left out when it did not change (edges: when not raised). Numbers are written so that
// they read back to the same float. Key names are KeyName's.
class InputFrameCodec {
public:
    // The fields of `frame` that differ from `previous` (whose edges do not count), added to `out`.
    static void Encode(const InputFrame& previous, const InputFrame& frame, nlohmann::json& out);
    // `previous` with its edges cleared and the fields of `in` applied. Fields of other names are
    // left for the caller. False, with the reason, when a field is malformed (not finite, an
    // unknown key, a wrong type).
    static bool Decode(const nlohmann::json& in, const InputFrame& previous, InputFrame& out, std::string& error);
    // Whether `name` is one of the fields Decode reads.
    static bool IsField(const std::string& name);
};

}  // namespace Engine
