#pragma once
#include <memory>

#include "platform/core/Prefab.h"

namespace Lodgecraft::Content {

struct SoundBank;

// The guest group templates: an invisible leader that walks the hotel (its agent, controller,
// target and the pick-up spot at its right-hand side) with one formation marker per member, and
// the members under a "Guests" holder, each with its agent, animator, target and body.
class GuestGroupPrefabs {
public:
    // `sounds`: the guests' steps and the party's music; none leaves them silent.
    static Engine::Prefab Couple(std::shared_ptr<const SoundBank> sounds = nullptr);
    static Engine::Prefab Family(std::shared_ptr<const SoundBank> sounds = nullptr);
    // Six dancers and their music speaker.
    static Engine::Prefab Party(std::shared_ptr<const SoundBank> sounds = nullptr);
    // A couple with the VIP flag.
    static Engine::Prefab Vip(std::shared_ptr<const SoundBank> sounds = nullptr);

    // Where the pick-up spot sits in the group's own space.
    static constexpr float kPickUpSide = 1.5f;
};

}  // namespace Lodgecraft::Content
