#pragma once
#include <glm/vec4.hpp>

#include "platform/render/ColorUtils.h"

namespace Engine {

enum class CharacterBuild {
    Adult,
    Kid,      // an adult's parts at 0.7 scale with a larger head
    Speaker,  // the party's loudspeaker: a cabinet that pulses to the music
};

// How a character is drawn: simple well-lit shapes in a few colours. Colours are sRGB.
struct CharacterLook {
    CharacterBuild build = CharacterBuild::Adult;
    glm::vec4 body = ColorFromHex(0x4C86F0);   // shirt and sleeves (the role colour)
    glm::vec4 legs = ColorFromHex(0x3B3656);
    glm::vec4 skin = ColorFromHex(0xFFDCC4);
    glm::vec4 hair = ColorFromHex(0x5A3A2A);
    bool hairBun = false;   // a bun on the back of the head
    bool crown = false;     // a small gold crown (VIP guests)
    bool cap = false;       // a cap in the body colour (staff)
    bool shadow = true;     // a soft contact shadow under the character
};

}  // namespace Engine
