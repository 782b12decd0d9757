#include "hotel/CharacterLooks.h"

#include <array>

#include <glm/common.hpp>
#include <glm/vec3.hpp>

#include "platform/render/ColorUtils.h"

namespace Lodgecraft {

namespace {

constexpr std::array<std::uint32_t, 4> kHair = {0x5A3A2A, 0x2E2A3A, 0x8A5A3A, 0xC98B4A};

glm::vec4 Lighter(const glm::vec4& c, float by) { return glm::vec4(glm::mix(glm::vec3(c), glm::vec3(1), by), 1); }

}  // namespace

Engine::CharacterLook CharacterLooks::Player() {
    Engine::CharacterLook look;
    look.body = Engine::ColorFromHex(0x4C86F0);
    look.hair = Engine::ColorFromHex(0x3A2A22);
    return look;
}

Engine::CharacterLook CharacterLooks::Staff() {
    Engine::CharacterLook look;
    look.body = Engine::ColorFromHex(0x3CC48A);
    look.hair = Engine::ColorFromHex(0x2E2A3A);
    look.cap = true;
    return look;
}

Engine::CharacterLook CharacterLooks::Guest(GuestType role, const glm::vec4& groupColor, bool vip, int index) {
    Engine::CharacterLook look;
    look.body = glm::vec4(glm::vec3(groupColor), 1);
    look.hair = Engine::ColorFromHex(kHair[static_cast<std::size_t>(index) % kHair.size()]);
    look.crown = vip;
    switch (role) {
        case GuestType::Female1:
        case GuestType::Female2:
        case GuestType::Female3:
            look.body = Lighter(groupColor, 0.3f);
            look.hairBun = true;
            break;
        case GuestType::Kid1:
        case GuestType::Kid2:
            look.build = Engine::CharacterBuild::Kid;
            look.body = role == GuestType::Kid1 ? Engine::ColorFromHex(0xFFCF4A) : Engine::ColorFromHex(0x7CE08A);
            look.hairBun = role == GuestType::Kid2;
            look.crown = false;
            break;
        case GuestType::Speaker:
            look.build = Engine::CharacterBuild::Speaker;
            look.body = Lighter(groupColor, 0.2f);
            look.crown = false;
            break;
        default: break;
    }
    return look;
}

}  // namespace Lodgecraft
