/*
 * Makes small flat pictures out of unlit boxes and discs. Build and Crown each get a root from
 * Node and then add parts through Piece, which multiplies coordinates authored in a unit square by
 * the wanted size. Parts are laid out lying in XZ, and the root's rotation stands the whole
 * picture up, so anything added under the root must use the lying axes too. Build takes its main
 * colour and its node's name from Color and Label.
 */
#include "content/RoomTypeIcon.h"

#include <string>

#include "content/PrefabKit.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/math/Math.h"
#include "platform/render/ColorUtils.h"
#include "platform/render/ShapeRenderer.h"

namespace Lodgecraft::Content {
namespace {

using Engine::ShapeType;

// A flat piece of the picture: a box thin in z, or a disc turned to face -z.
void Piece(Engine::GameObject& go, ShapeType shape, glm::vec2 size, glm::vec2 at, float layer, const glm::vec4& color, float s) {
    // Both branches put the layer on y, doubled and not scaled by the size: layer 0.01 lies 0.02
    // above layer 0 in a small icon and a large one alike. Boxes are 0.01 thick, so one on layer 0
    // ends at 0.005 and the next begins at 0.015; the gap keeps overlapping parts from flickering.
    if (shape == ShapeType::Disc || shape == ShapeType::Ring) {
        // Discs lie in XZ; the icon's node turns them upright (see Build).
        auto& r = PrefabKit::Shape(go, shape, {size.x * s, 0, size.y * s}, {at.x * s, 2.0f * layer, at.y * s}, color);
        r.unlit = true;
        r.castShadows = false;
        return;
    }
    // Plain boxes: seen face on, rounded edges would only add triangles.
    auto& r = PrefabKit::Shape(go, ShapeType::Box, {size.x * s, 0.01f, size.y * s}, {at.x * s, 2.0f * layer, at.y * s}, color);
    r.unlit = true;
    r.castShadows = false;
}

// Icons are authored lying in XZ (x right, z up the picture, y towards the viewer) and stood up.
Engine::GameObject& Node(Engine::Scene& s, Engine::Transform& parent, const std::string& name) {
    Engine::GameObject& go = PrefabKit::Child(s, parent, name);
    // Turning by -90 degrees about x takes y to -z, towards the viewer, and z to y, up the
    // picture.
    go.transform().SetLocalRotation(Engine::Math::Euler(-90, 0, 0));
    return go;
}

}  // namespace

glm::vec4 RoomTypeIcon::Color(RoomType type) {
    switch (type) {
        case RoomType::Normal: return Engine::ColorFromHex(0x4C86F0);
        case RoomType::Family: return Engine::ColorFromHex(0x34B36A);
        case RoomType::Party: return Engine::ColorFromHex(0xA15BD8);
    }
    // Reached only by a value outside the three cases above.
    return glm::vec4(1);
}

const char* RoomTypeIcon::Label(RoomType type) {
    switch (type) {
        case RoomType::Normal: return "DOUBLE";
        case RoomType::Family: return "FAMILY";
        case RoomType::Party: return "PARTY";
    }
    return "";
}

Engine::GameObject& RoomTypeIcon::Build(Engine::Scene& s, Engine::Transform& parent, RoomType type, float size) {
    const glm::vec4 c = Color(type);
    const glm::vec4 white(1);
    Engine::GameObject& go = Node(s, parent, std::string("Icon") + Label(type));
    // Coordinates in a unit square centred on the node; layers stack towards the viewer.
    switch (type) {
        case RoomType::Normal:
            Piece(go, ShapeType::RoundedBox, {0.62f, 0.78f}, {0, 0}, 0.00f, c, size);
            Piece(go, ShapeType::RoundedBox, {0.24f, 0.14f}, {-0.14f, 0.25f}, 0.01f, white, size);
            Piece(go, ShapeType::RoundedBox, {0.24f, 0.14f}, {0.14f, 0.25f}, 0.01f, white, size);
            // The blanket is the bed's colour taken 0.35 of the way to white (a channel of 0.4
            // becomes 0.61), with alpha put back to 1. It runs from -0.39 to 0.05 up the picture:
            // flush with the bed's lower edge and clear of the pillows, which begin at 0.18.
            Piece(go, ShapeType::RoundedBox, {0.62f, 0.44f}, {0, -0.17f}, 0.01f, glm::vec4(glm::mix(glm::vec3(c), glm::vec3(1), 0.35f), 1), size);
            break;
        case RoomType::Family:
            Piece(go, ShapeType::Disc, {0.22f, 0.22f}, {-0.22f, 0.18f}, 0.0f, c, size);
            Piece(go, ShapeType::Disc, {0.22f, 0.22f}, {0.22f, 0.18f}, 0.0f, c, size);
            Piece(go, ShapeType::RoundedBox, {0.26f, 0.32f}, {-0.22f, -0.12f}, 0.0f, c, size);
            Piece(go, ShapeType::RoundedBox, {0.26f, 0.32f}, {0.22f, -0.12f}, 0.0f, c, size);
            // The children overlap the grown-ups (this head spans x -0.145 to 0.005, the left body
            // ends at -0.09), so they need the higher layer.
            Piece(go, ShapeType::Disc, {0.15f, 0.15f}, {-0.07f, -0.05f}, 0.01f, Engine::ColorFromHex(0xFFB93D), size);
            Piece(go, ShapeType::Disc, {0.15f, 0.15f}, {0.07f, -0.05f}, 0.01f, Engine::ColorFromHex(0xFFB93D), size);
            Piece(go, ShapeType::RoundedBox, {0.3f, 0.18f}, {0, -0.24f}, 0.01f, Engine::ColorFromHex(0xFFB93D), size);
            break;
        case RoomType::Party:
            Piece(go, ShapeType::Disc, {0.26f, 0.22f}, {-0.12f, -0.22f}, 0.0f, c, size);
            Piece(go, ShapeType::RoundedBox, {0.07f, 0.5f}, {0.0f, 0.03f}, 0.0f, c, size);
            Piece(go, ShapeType::RoundedBox, {0.22f, 0.09f}, {0.09f, 0.25f}, 0.0f, c, size);
            Piece(go, ShapeType::Disc, {0.09f, 0.09f}, {0.24f, -0.05f}, 0.0f, Engine::ColorFromHex(0xFFC83D), size);
            Piece(go, ShapeType::Disc, {0.07f, 0.07f}, {-0.27f, 0.16f}, 0.0f, Engine::ColorFromHex(0xFF7A8A), size);
            break;
    }
    return go;
}

Engine::GameObject& RoomTypeIcon::Crown(Engine::Scene& s, Engine::Transform& parent, float size) {
    const glm::vec4 gold = Engine::ColorFromHex(0xFFC83D);
    Engine::GameObject& go = Node(s, parent, "IconCrown");
    Piece(go, ShapeType::RoundedBox, {0.6f, 0.18f}, {0, -0.12f}, 0, gold, size);
    for (const float x : {-0.24f, 0.0f, 0.24f}) {
        // The turn sits on a node of its own, so that Piece can draw a plain square at its origin.
        // Turned by 45 degrees, the 0.17 square reaches about 0.12 from its centre: the middle
        // point starts near -0.06, below the band's top at -0.03, and so joins it without a gap.
        Engine::GameObject& point = PrefabKit::Child(s, go.transform(), "Point", {x * size, 0, (x == 0.0f ? 0.06f : 0.02f) * size});
        point.transform().SetLocalRotation(Engine::Math::Euler(0, 45, 0));
        Piece(point, ShapeType::Box, {0.17f, 0.17f}, {0, 0}, 0, gold, size);
    }
    Piece(go, ShapeType::Disc, {0.09f, 0.09f}, {0, -0.12f}, 0.01f, Engine::ColorFromHex(0xE8505B), size);
    return go;
}

}  // namespace Lodgecraft::Content
