#pragma once
#include "framework/persistent/PPrefAsset.h"

namespace Quillon {

// Stored as integer 1 or 0; reads true only when the stored integer is exactly 1 (unlike
// PlayerPrefPersistent::Boolean, which takes anything but 0).
struct PPrefBoolCodec {
    static bool Read(const Engine::KeyValueStore& s, const std::string& k, bool d) { return s.GetInt(k, d ? 1 : 0) == 1; }
    static void Write(Engine::KeyValueStore& s, const std::string& k, bool v) { s.SetInt(k, v ? 1 : 0); }
};

// A shared persistent flag (tutorial steps, hires).
class PPrefBool : public PPrefAsset<bool, PPrefBoolCodec> {
public:
    using PPrefAsset::PPrefAsset;
};

}  // namespace Quillon
