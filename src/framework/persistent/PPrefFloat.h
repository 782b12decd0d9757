#pragma once
#include "framework/persistent/PPrefAsset.h"

namespace Quillon {

struct PPrefFloatCodec {
    static float Read(const Engine::KeyValueStore& s, const std::string& k, float d) { return s.GetFloat(k, d); }
    static void Write(Engine::KeyValueStore& s, const std::string& k, float v) { s.SetFloat(k, v); }
};

// A shared persistent float (durations, volumes). Compares by numeric inequality.
class PPrefFloat : public PPrefAsset<float, PPrefFloatCodec> {
public:
    using PPrefAsset::PPrefAsset;
};

}  // namespace Quillon
