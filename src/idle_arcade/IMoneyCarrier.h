#pragma once

namespace IdleArcade {

class StuffBundleController;

// A character that carries collected money on a pile of its own: the player's slot activator.
// Money piles give their stacks only to carriers, so staff and guests walking through collect nothing.
class IMoneyCarrier {
public:
    virtual ~IMoneyCarrier() = default;
    // The pile the collected stacks fly onto; null when the carrier has none.
    virtual StuffBundleController* CarriedMoneyBundle() = 0;
};

}  // namespace IdleArcade
