#pragma once
#include <memory>

#include "platform/core/Prefab.h"

namespace Lodgecraft::Content {

struct GameValues;
struct SoundBank;

// One staff member: a walking character with its agent, animator, target marker, its own
// following line (as long as the staff capability) and the staff controller.
class StaffPrefab {
public:
    // `sounds`: the member's steps; none leaves it silent.
    static Engine::Prefab Template(std::shared_ptr<const GameValues> values, std::shared_ptr<const SoundBank> sounds = nullptr);
};

}  // namespace Lodgecraft::Content
