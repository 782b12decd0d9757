/*
 * Puts together look values from fixed colours and, for numbered staff and for guests, from a hash
 * of the integers the caller passes in. Nothing is stored between calls, so the same arguments
 * give the same look. One hash serves several features: each reads it from a different bit onward
 * and reduces it to a palette index. Guest first fills in the look common to guests, then lets the
 * role overwrite parts of it, so the order of those assignments matters.
 */
#include "hotel/CharacterLooks.h"

#include <array>
#include <cstdint>

#include <glm/common.hpp>
#include <glm/vec3.hpp>

#include "platform/render/ColorUtils.h"

namespace Lodgecraft {

namespace {

constexpr std::array<std::uint32_t, 7> kHair = {0x5A3A2A, 0x2E2A3A, 0x8A5A3A, 0xC98B4A, 0xE8C872, 0xB8B2AA, 0xA8452E};
constexpr std::array<std::uint32_t, 6> kSkin = {0xFFDCC4, 0xF2C4A0, 0xE0A77E, 0xC68658, 0x9A6440, 0x70472E};
constexpr std::array<std::uint32_t, 5> kLegs = {0x3B3656, 0x2F4A6E, 0x5A4A3A, 0x4A4A50, 0xE9E2D0};

// Blends towards white: by = 0 keeps the colour, 1 gives white. The alpha of the input is dropped
// and set to 1, as in Darker.
glm::vec4 Lighter(const glm::vec4& c, float by) { return glm::vec4(glm::mix(glm::vec3(c), glm::vec3(1), by), 1); }
glm::vec4 Darker(const glm::vec4& c, float by) { return glm::vec4(glm::vec3(c) * (1 - by), 1); }

// A small integer hash, so that neighbouring members and groups do not step through the palettes
// together.
std::uint32_t Mix(std::uint32_t a, std::uint32_t b) {
    // Unsigned arithmetic wraps by definition, so large values and negative numbers cast by the
    // callers are valid input. The multiplication binds tighter than the xor.
    std::uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u + (a << 6) + (a >> 2));
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

template <std::size_t N>
glm::vec4 Pick(const std::array<std::uint32_t, N>& palette, std::uint32_t h) {
    // The remainder keeps the index inside the palette for any hash, so palettes can grow or
    // shrink; doing so changes which colours existing people get.
    return Engine::ColorFromHex(palette[h % N]);
}

}  // namespace

Engine::CharacterLook CharacterLooks::Player() {
    Engine::CharacterLook look;
    look.body = Engine::ColorFromHex(0x4C86F0);
    look.hair = Engine::ColorFromHex(0x3A2A22);
    return look;
}

Engine::CharacterLook CharacterLooks::Staff(int index) {
    Engine::CharacterLook look;
    look.body = Engine::ColorFromHex(0x3CC48A);
    look.hair = Engine::ColorFromHex(0x2E2A3A);
    look.cap = true;
    // Zero and negative numbers both keep the plain uniform.
    if (index > 0) {
        // The uniform stays; the people in it differ.
        const std::uint32_t h = Mix(static_cast<std::uint32_t>(index), 0x51AFu);
        look.skin = Pick(kSkin, h >> 11);
        look.hair = Pick(kHair, h >> 3);
        static constexpr std::array<std::uint32_t, 3> kTrousers = {0x3B3656, 0x2F4A6E, 0x4A4A50};
        look.legs = Pick(kTrousers, h >> 17);
    }
    return look;
}

Engine::CharacterLook CharacterLooks::Receptionist() {
    Engine::CharacterLook look;
    look.body = Engine::ColorFromHex(0x9E2B3A);
    look.legs = Engine::ColorFromHex(0x2E2A3A);
    look.skin = Engine::ColorFromHex(0xE0A77E);
    look.hair = Engine::ColorFromHex(0x2E2A3A);
    look.hairBun = true;
    return look;
}

Engine::CharacterLook CharacterLooks::Guest(GuestType role, const glm::vec4& groupColor, bool vip, int index, int variant) {
    const std::uint32_t h = Mix(static_cast<std::uint32_t>(variant), static_cast<std::uint32_t>(index) + 1);
    Engine::CharacterLook look;
    // The group's colour stays readable; the shade moves a little from member to member.
    const float shade = static_cast<float>((h >> 8) % 5) / 4.0f;  // 0..1
    // The five steps run from slightly darker to slightly lighter: shade 0 darkens by 0.09, 0.5
    // leaves the group's colour as it is, 1 lightens by 0.15.
    look.body = shade < 0.5f ? Darker(groupColor, 0.18f * (0.5f - shade)) : Lighter(groupColor, 0.3f * (shade - 0.5f));
    look.hair = Pick(kHair, h >> 3);
    look.skin = Pick(kSkin, h >> 11);
    look.legs = Pick(kLegs, h >> 17);
    look.crown = vip;
    switch (role) {
        case GuestType::Female1:
        case GuestType::Female2:
        case GuestType::Female3:
            // Lightens the already shaded colour, so members still differ from each other.
            look.body = Lighter(look.body, 0.3f);
            look.hairBun = true;
            break;
        case GuestType::Kid1:
        case GuestType::Kid2: {
            static constexpr std::array<std::uint32_t, 5> kKids = {0xFFCF4A, 0x7CE08A, 0xFF8FB1, 0x7FC8FF, 0xFFA45C};
            look.build = Engine::CharacterBuild::Kid;
            // Replaces the group's colour altogether. The offset of 2 in a palette of five gives
            // Kid2 another colour than Kid1 for the same hash.
            look.body = Pick(kKids, (h >> 5) + (role == GuestType::Kid2 ? 2u : 0u));
            look.hairBun = role == GuestType::Kid2;
            // Overrides the crown set from vip above, as the speaker's case does too.
            look.crown = false;
            break;
        }
        case GuestType::Speaker:
            look.build = Engine::CharacterBuild::Speaker;
            // Starts from the group's colour and not from the shaded body, so the speaker's colour
            // does not depend on index or variant.
            look.body = Lighter(groupColor, 0.2f);
            look.skin = Engine::CharacterLook{}.skin;
            look.crown = false;
            break;
        default: break;
    }
    return look;
}

}  // namespace Lodgecraft
