/*
 * Passes a shared text to and from the store's string calls unchanged; PPrefAsset hands its
 * default to each read and compares the texts before raising ValueChanged.
 */
#pragma once
#include <string>

#include "framework/persistent/PPrefAsset.h"

namespace Quillon {

struct PPrefStringCodec {
    static std::string Read(const Engine::KeyValueStore& s, const std::string& k, const std::string& d) { return s.GetString(k, d); }
    static void Write(Engine::KeyValueStore& s, const std::string& k, const std::string& v) { s.SetString(k, v); }
};

// A shared persistent text. Compares by text equality.
class PPrefString : public PPrefAsset<std::string, PPrefStringCodec> {
public:
    using PPrefAsset::PPrefAsset;
};

}  // namespace Quillon
