#pragma once
#include "platform/core/Prefab.h"

namespace Lodgecraft::Content {

// The guest group templates: an invisible leader that walks the hotel (its agent, controller,
// target and the pick-up spot at its right-hand side) with one formation marker per member, and
// the members under a "Guests" holder, each with its agent, animator, target and body.
class GuestGroupPrefabs {
public:
    static Engine::Prefab Couple();
    static Engine::Prefab Family();
    // Six dancers and their music speaker.
    static Engine::Prefab Party();
    // A couple with the VIP flag.
    static Engine::Prefab Vip();

    // Where the pick-up spot sits in the group's own space.
    static constexpr float kPickUpSide = 1.5f;
};

}  // namespace Lodgecraft::Content
