/*
 * Keeps a shared integer in the store's integer slot without conversion, while PPrefAsset supplies
 * the default, the change check and the event around the codec.
 */
#pragma once
#include <cstdint>

#include "framework/persistent/PPrefAsset.h"

namespace Quillon {

struct PPrefIntCodec {
    static std::int32_t Read(const Engine::KeyValueStore& s, const std::string& k, std::int32_t d) { return s.GetInt(k, d); }
    static void Write(Engine::KeyValueStore& s, const std::string& k, std::int32_t v) { s.SetInt(k, v); }
};

// A shared persistent integer (money, counts, levels).
class PPrefInt : public PPrefAsset<std::int32_t, PPrefIntCodec> {
public:
    using PPrefAsset::PPrefAsset;
};

}  // namespace Quillon
