#pragma once
#include <glm/vec4.hpp>

#include "hotel/GuestType.h"
#include "platform/anim/CharacterLook.h"

namespace Lodgecraft {

// How the hotel's people look, by role: the player in blue, staff in green with caps, guests in
// their group's colour (women a lighter shade with a bun, kids small and bright, the party's
// speaker a loudspeaker), VIP guests crowned. Build them with Engine::CharacterRig::Build.
class CharacterLooks {
public:
    static Engine::CharacterLook Player();
    static Engine::CharacterLook Staff();
    // `index` (the member's place in its group) varies the hair.
    static Engine::CharacterLook Guest(GuestType role, const glm::vec4& groupColor, bool vip, int index);
};

}  // namespace Lodgecraft
