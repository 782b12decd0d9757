#pragma once
#include <glm/vec4.hpp>

#include "hotel/GuestType.h"
#include "platform/anim/CharacterLook.h"

namespace Lodgecraft {

// How the hotel's people look, by role: the player in blue, staff in green with caps, guests in
// shades of their group's colour (women a lighter shade with a bun, kids small and bright, the
// party's speaker a loudspeaker), VIP guests crowned, the receptionist in the hotel's burgundy.
// Within a role, skin, hair, trousers and the shade of the shirt vary. Build them with
// Engine::CharacterRig::Build.
class CharacterLooks {
public:
    static Engine::CharacterLook Player();
    // `index` tells staff members apart (skin, hair and trousers under the same uniform); 0 is the
    // plain uniform the cleaning doubles wear.
    static Engine::CharacterLook Staff(int index = 0);
    static Engine::CharacterLook Receptionist();
    // `index` is the member's place in its group, `variant` tells one group of a kind from the
    // next (any integer; the same numbers give the same look).
    static Engine::CharacterLook Guest(GuestType role, const glm::vec4& groupColor, bool vip, int index, int variant = 0);
};

}  // namespace Lodgecraft
