/*
 * Draws a fixed hotel scene in a real window for a given number of frames and reports what was
 * drawn, with two points whose colours are known beforehand. RunWindowDemo creates the window,
 * then the renderer, then the scene. BuildDemoScene fills the scene through Builder and hands back
 * a DemoScene, which BuildCanvases, the overlay callback and the final projection to pixels then
 * read. So the scene has to be built before the canvases, and its camera has to be alive whenever
 * a world point is turned into a screen point.
 */
#include "app/WindowDemo.h"

#include <memory>
#include <vector>

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>

#include "platform/camera/Camera.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/ColorUtils.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Painter2D.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/ShapeRenderer.h"
#include "platform/render/Window.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Lodgecraft::App {

namespace {

using Engine::ColorFromHex;
using Engine::GameObject;
using Engine::ShapeRenderer;
using Engine::ShapeType;

// What the later steps need to know about the built scene. The places are in world units and
// become pixels only through the camera. The camera pointer does not own: it belongs to the scene
// and is valid only while that lives.
struct DemoScene {
    Engine::Camera* camera = nullptr;
    glm::vec3 floorPoint{0};
    glm::vec4 floorColor{0};
    glm::vec3 playerBody{0};
    glm::vec4 playerColor{0};
    glm::vec3 playerHead{0};
    glm::vec3 spot{0};
    // Counted up by Builder::Shape, so particle systems, lines, lights and canvas elements are not
    // in it.
    int shapes = 0;
};

// Puts furniture and figures together from simple shapes. It owns nothing: objects go into the
// scene and the count goes into the DemoScene passed in, so both must outlive the builder.
class Builder {
public:
    Builder(Engine::Scene& scene, DemoScene& demo) : m_Scene(scene), m_Demo(demo) {}

    // The base of the larger pieces below. The position is relative to the parent, or to the world
    // when the parent is null. The renderer is returned so that a caller can set what the
    // parameters do not cover, such as `unlit` or `fillAmount`.
    ShapeRenderer& Shape(const char* name, Engine::Transform* parent, ShapeType type, glm::vec3 position, glm::vec3 size,
                         glm::vec4 color, float radius = 0.08f) {
        GameObject& go = m_Scene.CreateGameObject(name, parent);
        go.transform().SetLocalPosition(position);
        auto& s = go.AddComponent<ShapeRenderer>();
        s.shape = type;
        s.size = size;
        s.color = color;
        s.cornerRadius = radius;
        ++m_Demo.shapes;
        return s;
    }
    // An object without a shape of its own, used as the origin of a group: its children are placed
    // relative to it, so moving or turning the node carries them along. It does not add to the
    // shape count.
    GameObject& Node(const char* name, glm::vec3 position, Engine::Transform* parent = nullptr) {
        GameObject& go = m_Scene.CreateGameObject(name, parent);
        go.transform().SetLocalPosition(position);
        return go;
    }

    // A wall from a to b on the floor (along x or z).
    void Wall(glm::vec2 a, glm::vec2 b, glm::vec4 trim) {
        // The vec2 parameters hold x and z, so their `.y` is a depth in the world. For a = (-5.7,
        // 2.4) and b = (-5.7, 8.3) the middle is (-5.7, 5.35), the extent (0, 5.9) and the box
        // 0.32 x 1.1 x 5.9.
        const float t = 0.32f, h = 1.1f;
        const glm::vec2 mid = (a + b) * 0.5f;
        const glm::vec2 ext = glm::abs(b - a);
        // The larger value gives the wall its thickness on the axis where both ends agree; without
        // it that side would be 0 wide. Ends that differ in both x and z would give a block
        // filling the rectangle between them, not a slanted wall.
        const glm::vec3 size(std::max(ext.x, t), h, std::max(ext.y, t));
        Shape("Wall", nullptr, ShapeType::RoundedBox, glm::vec3(mid.x, h * 0.5f, mid.y), size, ColorFromHex(0xFFF6EC), 0.06f);
        // The sum cancels the wall's height and leaves 0.1 for the trim's, with 0.06 more width
        // and depth. Centred at 1.15, the trim spans 1.1 to 1.2 and so sits exactly on the wall.
        Shape("Trim", nullptr, ShapeType::RoundedBox, glm::vec3(mid.x, h + 0.05f, mid.y), size + glm::vec3(0.06f, 0.1f, 0.06f) - glm::vec3(0, size.y, 0), trim, 0.05f);
    }

    // The parts are relative to the bed's own node, with the head end towards +z. `at.y` should be
    // the height of the surface it stands on, as the frame's underside is at local height 0.
    void Bed(glm::vec3 at, glm::vec4 blanket) {
        GameObject& bed = Node("Bed", at);
        Engine::Transform* t = &bed.transform();
        const glm::vec4 wood = ColorFromHex(0xD9A27A);
        Shape("Frame", t, ShapeType::RoundedBox, {0, 0.22f, 0}, {2.0f, 0.44f, 2.6f}, wood, 0.12f);
        Shape("Headboard", t, ShapeType::RoundedBox, {0, 0.55f, 1.28f}, {2.1f, 1.1f, 0.22f}, ColorFromHex(0xC98B63), 0.1f);
        Shape("Mattress", t, ShapeType::RoundedBox, {0, 0.55f, 0.05f}, {1.86f, 0.24f, 2.4f}, ColorFromHex(0xFFFFFF), 0.1f);
        // Spans 0.62 to 0.74 in height, so it sinks into the mattress, whose top is at 0.67, and
        // shows no gap. It is 0.08 wider than the mattress, and ends at z = 0.4, short of the
        // pillows, which begin at 0.57.
        Shape("Blanket", t, ShapeType::RoundedBox, {0, 0.68f, -0.4f}, {1.94f, 0.12f, 1.6f}, blanket, 0.06f);
        Shape("Pillow", t, ShapeType::RoundedBox, {-0.45f, 0.74f, 0.8f}, {0.74f, 0.18f, 0.46f}, ColorFromHex(0xFFFDF8), 0.09f);
        Shape("Pillow", t, ShapeType::RoundedBox, {0.45f, 0.74f, 0.8f}, {0.74f, 0.18f, 0.46f}, ColorFromHex(0xFFFDF8), 0.09f);
        Shape("Nightstand", t, ShapeType::RoundedBox, {1.5f, 0.3f, 1.0f}, {0.6f, 0.6f, 0.55f}, wood, 0.08f);
        Shape("LampFoot", t, ShapeType::Cylinder, {1.5f, 0.72f, 1.0f}, {0.12f, 0.26f, 0.12f}, ColorFromHex(0x8A6A55));
        auto& shade = Shape("LampShade", t, ShapeType::Cylinder, {1.5f, 0.95f, 1.0f}, {0.36f, 0.26f, 0.36f}, ColorFromHex(0xFFE9A8));
        // The property is found by its name as a string, so a misspelling here would still
        // compile.
        shade.GetMaterial().SetFloat("_Emission", 0.6f);
    }

    void Plant(glm::vec3 at) {
        GameObject& plant = Node("Plant", at);
        Shape("Pot", &plant.transform(), ShapeType::Cylinder, {0, 0.25f, 0}, {0.55f, 0.5f, 0.55f}, ColorFromHex(0xE88A6A));
        Shape("Leaves", &plant.transform(), ShapeType::Sphere, {0, 0.85f, 0}, {0.95f, 0.85f, 0.95f}, ColorFromHex(0x74C365));
        Shape("Leaves", &plant.transform(), ShapeType::Sphere, {0.15f, 1.2f, -0.05f}, {0.6f, 0.55f, 0.6f}, ColorFromHex(0x86D174));
    }

    // A figure looks along its local +z, the side its eyes are on. The angle turns it about the
    // vertical axis: 0 looks towards +z, away from the camera, 90 towards +x and 180 back towards
    // -z.
    GameObject& Character(const char* name, glm::vec3 at, float facingDegrees, glm::vec4 body) {
        GameObject& c = Node(name, at);
        c.transform().SetRotation(glm::angleAxis(glm::radians(facingDegrees), glm::vec3(0, 1, 0)));
        Engine::Transform* t = &c.transform();
        Shape("Body", t, ShapeType::Capsule, {0, 0.6f, 0}, {0.72f, 1.2f, 0.72f}, body);
        Shape("Head", t, ShapeType::Sphere, {0, 1.42f, 0}, glm::vec3(0.56f), ColorFromHex(0xFFDCC4));
        // Eyes a little below the middle of the face: hidden by the head when the character looks away.
        Shape("Eye", t, ShapeType::Sphere, {-0.1f, 1.34f, 0.26f}, glm::vec3(0.09f), ColorFromHex(0x2E2A3A));
        Shape("Eye", t, ShapeType::Sphere, {0.1f, 1.34f, 0.26f}, glm::vec3(0.09f), ColorFromHex(0x2E2A3A));
        c.AddComponent<Engine::BlobShadow>();
        return c;
    }

    // Returns the particle system with its defaults; the caller sets the rate, shape and colours
    // before the first frame is run.
    Engine::ParticleSystem& Effect(const char* name, glm::vec3 at) {
        GameObject& go = Node(name, at);
        return go.AddComponent<Engine::ParticleSystem>();
    }

private:
    Engine::Scene& m_Scene;
    DemoScene& m_Demo;
};

// Creates the camera, light, shapes, path and effects at hand-placed coordinates, and notes in the
// result the places other functions refer to. Moving something noted there means changing the note
// as well, since most of them are written out a second time.
DemoScene BuildDemoScene(Engine::Scene& scene) {
    DemoScene demo;
    // Kept in a named variable so that it lasts until the function returns; an unnamed temporary
    // would end with this statement, before anything is created.
    auto build = scene.Build();
    Builder b(scene, demo);

    GameObject& cameraObject = scene.CreateGameObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    auto& camera = cameraObject.AddComponent<Engine::Camera>();
    camera.fieldOfView = 46;
    camera.backgroundColor = ColorFromHex(0x9ED8C6);
    const glm::vec3 target(0, 0, 1.2f);
    const float pitch = glm::radians(57.0f), distance = 25.5f;
    // Steps back from the target against the viewing direction. With a pitch of 57 degrees and a
    // distance of 25.5 the camera is about 21.4 up and 13.9 back, at (0, 21.39, -12.69), so larger
    // z is further away in the picture.
    cameraObject.transform().SetPosition(target - glm::vec3(0, -std::sin(pitch), std::cos(pitch)) * distance);
    // Must follow SetPosition, as the rotation is worked out from where the camera stands.
    cameraObject.transform().LookAt(target);
    demo.camera = &camera;

    GameObject& sun = scene.CreateGameObject("Sun");
    auto& light = sun.AddComponent<Engine::Light>();
    light.intensity = 0.9f;
    sun.transform().SetForward(glm::vec3(0.45f, -1.0f, 0.6f));

    // Ground, hotel floor and the two rooms at the back.
    b.Shape("Ground", nullptr, ShapeType::Plane, {0, -0.4f, 0}, {90, 0, 90}, ColorFromHex(0x9ED8C6));
    const glm::vec4 floorColor = ColorFromHex(0xF3E4CC);
    // Centred at -0.2 and 0.4 thick, so its top is at height 0, the level from which the lobby's
    // heights are measured.
    b.Shape("Floor", nullptr, ShapeType::RoundedBox, {0, -0.2f, 1.0f}, {11.6f, 0.4f, 15.0f}, floorColor, 0.18f);
    // A test compares the pixel here with the floor's colour, so this spot has to stay bare:
    // furniture placed on it, or between it and the camera, would change what is read.
    demo.floorPoint = glm::vec3(-0.6f, 0.0f, -0.3f);
    demo.floorColor = floorColor;
    // Flat pieces on the floor get slightly different heights, since surfaces at the same depth
    // would flicker through each other. This mat's top is at 0.02, the carpet's at 0.016, the room
    // floors' at 0.04 and the rugs lie at 0.045.
    b.Shape("EntranceMat", nullptr, ShapeType::RoundedBox, {0.6f, 0.01f, -5.6f}, {3.0f, 0.02f, 1.3f}, ColorFromHex(0xF6B7A4), 0.3f);
    b.Shape("Carpet", nullptr, ShapeType::RoundedBox, {-3.3f, 0.008f, -3.6f}, {2.6f, 0.016f, 3.4f}, ColorFromHex(0xEAD3B0), 0.3f);
    const glm::vec4 lilac = ColorFromHex(0xB9A4EC), peach = ColorFromHex(0xF5A88C);
    b.Shape("RoomFloorA", nullptr, ShapeType::RoundedBox, {-2.85f, 0.02f, 5.35f}, {5.2f, 0.04f, 5.4f}, ColorFromHex(0xDCCFF5), 0.1f);
    b.Shape("RoomFloorB", nullptr, ShapeType::RoundedBox, {2.85f, 0.02f, 5.35f}, {5.2f, 0.04f, 5.4f}, ColorFromHex(0xFBD9CB), 0.1f);
    b.Shape("RugA", nullptr, ShapeType::Disc, {-2.85f, 0.045f, 4.0f}, {2.2f, 0, 1.6f}, ColorFromHex(0xC8B6F0));
    b.Shape("RugB", nullptr, ShapeType::Disc, {2.85f, 0.045f, 4.0f}, {2.2f, 0, 1.6f}, ColorFromHex(0xF7C2AE));
    b.Wall({-5.7f, 8.3f}, {5.7f, 8.3f}, ColorFromHex(0xE7DCCB));
    b.Wall({-5.7f, 2.4f}, {-5.7f, 8.3f}, lilac);
    b.Wall({5.7f, 2.4f}, {5.7f, 8.3f}, peach);
    b.Wall({0.0f, 2.4f}, {0.0f, 8.3f}, ColorFromHex(0xE7DCCB));
    // The front walls come in two pieces that leave a doorway. Room A's opening runs from -3.9 to
    // -1.8, 2.1 wide and centred on the room at -2.85. The inner piece stops at -0.16, half a
    // wall's thickness from the middle wall, so the two meet without overlapping. Room B mirrors
    // this.
    b.Wall({-5.7f, 2.4f}, {-3.9f, 2.4f}, lilac);
    b.Wall({-1.8f, 2.4f}, {-0.16f, 2.4f}, lilac);
    b.Wall({0.16f, 2.4f}, {1.8f, 2.4f}, peach);
    b.Wall({3.9f, 2.4f}, {5.7f, 2.4f}, peach);
    // The height 0.04 is the top of the room's floor, which lies on the hotel floor.
    b.Bed({-2.85f, 0.04f, 6.5f}, ColorFromHex(0x9C86DA));
    b.Bed({2.85f, 0.04f, 6.5f}, ColorFromHex(0xF28C6B));
    // Room B is messy and dark: litter on the floor under a dim veil.
    b.Shape("Litter", nullptr, ShapeType::RoundedBox, {1.6f, 0.08f, 4.2f}, {0.35f, 0.06f, 0.25f}, ColorFromHex(0xC9C0B0), 0.03f);
    b.Shape("Litter", nullptr, ShapeType::Sphere, {3.9f, 0.12f, 3.6f}, glm::vec3(0.18f), ColorFromHex(0xE0D7C4));
    // The alpha of 0.28 lets the room show through. The box spans 0.3 to 5.4 in x and 2.6 to 8.1
    // in z, just inside the faces of the walls, and reaches 1.4 high, above the bed's headboard at
    // 1.14, so the furniture is inside it.
    b.Shape("DarkSpace", nullptr, ShapeType::Box, {2.85f, 0.7f, 5.35f}, {5.1f, 1.4f, 5.5f}, glm::vec4(0.12f, 0.1f, 0.3f, 0.28f));

    // Lobby: reception desk, plants, the queue, the player and a staff member.
    b.Shape("Desk", nullptr, ShapeType::RoundedBox, {-3.3f, 0.5f, -1.6f}, {3.0f, 1.0f, 0.9f}, ColorFromHex(0xFF8F7E), 0.14f);
    b.Shape("DeskTop", nullptr, ShapeType::RoundedBox, {-3.3f, 1.05f, -1.6f}, {3.25f, 0.12f, 1.1f}, ColorFromHex(0xFFEEDB), 0.06f);
    b.Shape("Bell", nullptr, ShapeType::Sphere, {-2.4f, 1.17f, -1.7f}, glm::vec3(0.18f), ColorFromHex(0xFFC83D));
    GameObject& sofa = b.Node("Sofa", {4.75f, 0, -1.6f});
    // Turns the sofa's front, its local +z, towards -x, where the table stands. The back, at local
    // z = -0.38, ends up at x = 5.13.
    sofa.transform().SetRotation(glm::angleAxis(glm::radians(-90.0f), glm::vec3(0, 1, 0)));
    const glm::vec4 teal = ColorFromHex(0x5FC2BA), tealDark = ColorFromHex(0x4AAFA6);
    b.Shape("Seat", &sofa.transform(), ShapeType::RoundedBox, {0, 0.25f, 0}, {2.2f, 0.5f, 0.9f}, teal, 0.15f);
    b.Shape("Back", &sofa.transform(), ShapeType::RoundedBox, {0, 0.6f, -0.38f}, {2.2f, 0.8f, 0.26f}, tealDark, 0.12f);
    b.Shape("Arm", &sofa.transform(), ShapeType::RoundedBox, {-1.05f, 0.42f, 0}, {0.26f, 0.5f, 0.9f}, tealDark, 0.12f);
    b.Shape("Arm", &sofa.transform(), ShapeType::RoundedBox, {1.05f, 0.42f, 0}, {0.26f, 0.5f, 0.9f}, tealDark, 0.12f);
    b.Shape("Cushion", &sofa.transform(), ShapeType::RoundedBox, {-0.45f, 0.55f, 0.02f}, {0.8f, 0.14f, 0.7f}, ColorFromHex(0x7DD3CB), 0.07f);
    b.Shape("Cushion", &sofa.transform(), ShapeType::RoundedBox, {0.45f, 0.55f, 0.02f}, {0.8f, 0.14f, 0.7f}, ColorFromHex(0x7DD3CB), 0.07f);
    b.Shape("Table", nullptr, ShapeType::Cylinder, {3.55f, 0.3f, -1.6f}, {0.9f, 0.08f, 0.9f}, ColorFromHex(0xFFFFFF));
    b.Shape("TableLeg", nullptr, ShapeType::Cylinder, {3.55f, 0.14f, -1.6f}, {0.12f, 0.28f, 0.12f}, ColorFromHex(0xC98B63));
    b.Shape("Cup", nullptr, ShapeType::Cylinder, {3.45f, 0.4f, -1.5f}, {0.14f, 0.14f, 0.14f}, ColorFromHex(0xFF8F7E));
    b.Plant({-5.0f, 0, -5.8f});
    b.Plant({5.0f, 0, -5.8f});
    b.Plant({-5.0f, 0, 1.6f});
    // Turned by 180 to look over the desk at the guests, who stand on the other side of it at
    // angle 0 and look back.
    b.Character("Receptionist", {-3.3f, 0, -0.8f}, 180, ColorFromHex(0xA974E0));
    b.Character("Guest", {-3.75f, 0, -2.9f}, 0, ColorFromHex(0xFF7EB0));
    b.Character("Guest", {-2.85f, 0, -2.9f}, 0, ColorFromHex(0xFFA54F));
    b.Character("Guest", {-3.75f, 0, -4.4f}, 0, ColorFromHex(0xFFCF4A));
    b.Character("Guest", {-2.85f, 0, -4.4f}, 0, ColorFromHex(0x5CC8E8));
    b.Character("Staff", {3.6f, 0, 0.9f}, 200, ColorFromHex(0x3CC48A));
    const glm::vec4 playerColor = ColorFromHex(0x4C86F0);
    // At 160 degrees the player faces the camera, turned a little towards the unlock spot on the
    // right.
    GameObject& player = b.Character("Player", {0.8f, 0, -2.2f}, 160, playerColor);
    // Three bundles at heights 0.9, 1.01 and 1.12, each 0.1 thick, so a gap of 0.01 separates
    // them. As children of the player at z = -0.5 they are behind its back, on the side away from
    // the camera, and do not cover the body point noted below.
    for (int i = 0; i < 3; ++i) {
        b.Shape("CarriedMoney", &player.transform(), ShapeType::RoundedBox, {0, 0.9f + 0.11f * static_cast<float>(i), -0.5f},
                {0.5f, 0.1f, 0.3f}, ColorFromHex(i % 2 ? 0x5DBB6C : 0x6CCB7A), 0.03f);
    }
    // A point inside the body, which projects onto the middle of its visible side. It repeats the
    // x and z given to Character above, so it has to be changed along with them.
    demo.playerBody = glm::vec3(0.8f, 0.55f, -2.2f);
    demo.playerColor = playerColor;
    // Well above the head, whose centre is at 1.42: the progress canvas hangs here.
    demo.playerHead = glm::vec3(0.8f, 2.6f, -2.2f);

    // Money from room A's stay, waiting at its door.
    GameObject& pile = b.Node("MoneyPile", {-2.85f, 0, 1.4f});
    for (int layer = 0; layer < 3; ++layer) {
        for (int i = 0; i < 4; ++i) {
            // Leaves the top layer half full: only the front pair, i = 0 and 1, is kept, so the
            // pile has 4 + 4 + 2 = 10 bundles.
            if (layer == 2 && i > 1) continue;
            // i % 2 picks the column and i / 2 the row, so i = 0 to 3 gives (-0.32, -0.2), (0.32,
            // -0.2), (-0.32, 0.2) and (0.32, 0.2).
            const float x = (i % 2) ? 0.32f : -0.32f, z = (i / 2) ? 0.2f : -0.2f;
            b.Shape("Bills", &pile.transform(), ShapeType::RoundedBox, {x, 0.06f + 0.12f * static_cast<float>(layer), z}, {0.58f, 0.1f, 0.36f},
                    ColorFromHex(layer % 2 ? 0x5DBB6C : 0x6CCB7A), 0.03f);
        }
    }

    // The unlock spot for the next room, with its progress.
    demo.spot = glm::vec3(3.2f, 0.0f, -3.6f);
    // The base, the fill and the ring share one centre and lie 0.02, 0.03 and 0.04 above the
    // floor, so that they stack in this order without flickering. They are unlit, so the light
    // does not tint these markers.
    b.Shape("SpotBase", nullptr, ShapeType::Disc, demo.spot + glm::vec3(0, 0.02f, 0), {1.9f, 0, 1.9f}, glm::vec4(0.2f, 0.15f, 0.3f, 0.14f)).unlit = true;
    auto& fill = b.Shape("SpotFill", nullptr, ShapeType::Disc, demo.spot + glm::vec3(0, 0.03f, 0), {1.72f, 0, 1.72f}, ColorFromHex(0xFFD54F, 0.95f));
    fill.fillAmount = 0.35f;
    fill.unlit = true;
    auto& ring = b.Shape("SpotRing", nullptr, ShapeType::Ring, demo.spot + glm::vec3(0, 0.04f, 0), {2.0f, 0, 2.0f}, ColorFromHex(0xFFFFFF));
    ring.ringWidth = 0.13f;
    ring.unlit = true;

    // The guide path from the player to the spot.
    GameObject& path = b.Node("GuidePath", {0, 0, 0});
    auto& line = path.AddComponent<Engine::LineRenderer>();
    line.alignment = Engine::LineAlignment::Flat;
    line.SetWidth(0.26f);
    line.SetColor(ColorFromHex(0x5E96F2, 0.85f));
    line.dashLength = 0.34f;
    line.dashGap = 0.22f;
    line.dashScrollSpeed = 1.2f;
    // Starts 0.6 in front of the player and stops at x = 2.1, just short of the ring's edge at
    // 2.2. The height of 0.06 keeps it above the spot's layers. The node is at the origin, so
    // local and world positions are the same here.
    line.SetPositions({{0.9f, 0.06f, -2.8f}, {1.6f, 0.06f, -3.4f}, {2.1f, 0.06f, -3.6f}});

    // Effects: hearts over the couple's bed, sparkles over the money.
    auto& hearts = b.Effect("LoveFX", {-2.85f, 1.3f, 6.2f});
    hearts.shape = Engine::EmitterShape::Cone;
    hearts.shapeRadius = 0.5f;
    hearts.shapeAngle = 20;
    hearts.emissionRate = 5;
    hearts.startLifetime = {1.2f, 1.8f};
    hearts.startSpeed = {0.6f, 1.0f};
    hearts.startSize = {0.35f, 0.55f};
    hearts.startColor = ColorFromHex(0xFF5C8D);
    hearts.startColor2 = ColorFromHex(0xFF8FB1);
    // Mixes between the two start colours set above, so the hearts differ in shade.
    hearts.randomColorBetween = true;
    hearts.particleShape = Engine::ParticleShape::Heart;
    hearts.startRotation = {-15, 15};
    // A burst at time 0 so that a short run shows hearts too: 30 frames are half a second, in
    // which a rate of 5 a second yields two or three. The sparkles below get 6 for the same
    // reason.
    hearts.bursts = {{0, 4}};
    auto& sparkles = b.Effect("MoneyFX", {-2.85f, 0.3f, 1.4f});
    sparkles.shapeRadius = 0.6f;
    sparkles.emissionRate = 10;
    sparkles.startLifetime = {0.6f, 1.0f};
    sparkles.startSpeed = {0.5f, 1.1f};
    sparkles.startSize = {0.25f, 0.45f};
    sparkles.startColor = ColorFromHex(0xFFF1A6);
    sparkles.additive = true;
    sparkles.particleShape = Engine::ParticleShape::Sparkle;
    sparkles.angularVelocity = {-90, 90};
    sparkles.bursts = {{0, 6}};
    // The copy is safe to hand out as far as the camera goes, since the pointer leads to a
    // component in the scene and not to anything local.
    return demo;
}

// An element of a canvas: anchored and pivoted at `anchor` of its parent, placed at `position`.
Engine::RectTransform& Element(Engine::Scene& scene, const char* name, Engine::Component& parent, glm::vec2 anchor, glm::vec2 position,
                               glm::vec2 size) {
    GameObject& go = scene.CreateGameObject(name, &parent.transform());
    auto& rect = go.AddComponent<Engine::RectTransform>();
    // Both anchors are the same point, so the element does not stretch with its parent and the
    // size delta below is its whole size.
    rect.SetAnchors(anchor, anchor);
    // With the pivot at the anchor, the position is a distance from that edge inwards. The coin,
    // at anchor (0, 0.5) with x = 18, has its left edge 18 inside the counter's left edge; the
    // amount, at (1, 0.5) with x = -24, ends 24 before the right one.
    rect.SetPivot(anchor);
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
    return rect;
}

// Returns the image so that the caller can set its fill or use it as the parent of further
// elements, as the counter and the hint do.
Engine::Image& ImageElement(Engine::Scene& scene, const char* name, Engine::Component& parent, glm::vec2 anchor, glm::vec2 position,
                            glm::vec2 size, const char* sprite, glm::vec4 color) {
    auto& image = Element(scene, name, parent, anchor, position, size).gameObject().AddComponent<Engine::Image>();
    image.SetSprite(sprite);
    image.SetColor(color);
    return image;
}

// The interface: the money counter and a hint on a screen canvas, the player's progress circle on
// a world canvas that faces the camera.
void BuildCanvases(Engine::Scene& scene, const DemoScene& demo) {
    // Needs the result of BuildDemoScene: the progress canvas takes its place from the player and
    // its rotation from the camera.
    auto build = scene.Build();
    GameObject& hudObject = scene.CreateGameObject("HUD");
    hudObject.AddComponent<Engine::RectTransform>();
    auto& hud = hudObject.AddComponent<Engine::Canvas>();
    // Sizes and offsets on this canvas are in units of a 1080 x 1920 screen. On a drawable of 540
    // x 960 that is a factor of one half, so the 400 wide counter covers 200 pixels.
    hud.SetReferenceResolution({1080, 1920});
    const glm::vec2 top(0.5f, 1.0f);
    // As large as the counter but 8 units lower, and created before it so that the counter lies on
    // top and leaves a strip visible below.
    ImageElement(scene, "CounterShadow", hud, top, {0, -58}, {400, 112}, "pill", glm::vec4(0.1f, 0.1f, 0.2f, 0.14f));
    auto& counter = ImageElement(scene, "Counter", hud, top, {0, -50}, {400, 112}, "pill", glm::vec4(1, 1, 1, 0.96f));
    ImageElement(scene, "Coin", counter, {0, 0.5f}, {18, 0}, {80, 80}, "coin", glm::vec4(1));
    auto& money = Element(scene, "Money", counter, {1, 0.5f}, {-24, 0}, {280, 100}).gameObject().AddComponent<Engine::Text>();
    // A fixed text: nothing in the demo counts money, and the progress values are constants as
    // well.
    money.SetText("1,250");
    money.SetFontSize(64);
    money.SetBold(true);
    money.SetColor(ColorFromHex(0x3B3656));
    const glm::vec2 bottom(0.5f, 0.0f);
    auto& hint = ImageElement(scene, "Hint", hud, bottom, {0, 140}, {640, 96}, "pill", glm::vec4(0.16f, 0.14f, 0.3f, 0.72f));
    auto& hintText = Element(scene, "HintText", hint, {0.5f, 0.5f}, {0, 0}, {600, 96}).gameObject().AddComponent<Engine::Text>();
    hintText.SetText("Pay at the spot to open a room");
    hintText.SetFontSize(36);
    hintText.SetBold(true);
    hintText.SetColor(glm::vec4(1));

    GameObject& above = scene.CreateGameObject("ProgressCanvas");
    above.transform().SetPosition(demo.playerHead);
    // The camera's rotation is copied once. That is enough because nothing in the demo turns the
    // camera; with a moving one the canvas would have to be turned along in each frame.
    above.transform().SetRotation(demo.camera->transform().Rotation());
    // Turns canvas units into world units: 100 wide at 0.011 is 1.1 in the world.
    above.transform().SetLocalScale(glm::vec3(0.011f));
    above.AddComponent<Engine::RectTransform>().SetSizeDelta({100, 100});
    auto& progressCanvas = above.AddComponent<Engine::Canvas>();
    progressCanvas.SetRenderMode(Engine::CanvasRenderMode::WorldSpace);
    const glm::vec2 middle(0.5f, 0.5f);
    ImageElement(scene, "Back", progressCanvas, middle, {0, 0}, {100, 100}, "circle", glm::vec4(0.16f, 0.14f, 0.3f, 0.45f));
    auto& ring = ImageElement(scene, "Progress", progressCanvas, middle, {0, 0}, {92, 92}, "ring:14", ColorFromHex(0x7CE08A));
    // The fill amount below applies to this type of image; it shows 65 percent of the ring over
    // the full dark circle behind it.
    ring.SetType(Engine::ImageType::Filled);
    ring.SetFillAmount(0.65f);
}

// Runs for the frames drawn, through the render system's DrawOverlay event, and projects its world
// points anew each time. Text and label sizes are given directly to the painter, so they do not
// follow the canvas's reference resolution.
void DrawOverlay(Engine::Painter2D& p, const Engine::Camera& camera, const DemoScene& demo) {
    using Engine::TextStyle;
    // Price of the spot, on the floor.
    const glm::vec3 spot = camera.WorldToScreenPoint(demo.spot);
    TextStyle price;
    price.size = 30;
    price.weight = Engine::FontWeight::Bold;
    price.align = Engine::TextAlign::Center;
    price.verticalAlign = Engine::TextVerticalAlign::Middle;
    price.outlineWidth = 3;
    price.outlineColor = ColorFromHex(0x3B3656);
    p.DrawText("$250", glm::vec2(spot.x, spot.y), price);

    // A room label.
    TextStyle label;
    label.size = 20;
    label.weight = Engine::FontWeight::Bold;
    label.align = Engine::TextAlign::Center;
    label.verticalAlign = Engine::TextVerticalAlign::Middle;
    const glm::vec3 room = camera.WorldToScreenPoint(glm::vec3(2.85f, 1.6f, 3.2f));
    // Centres a 104 x 34 box on the projected point by stepping back half of each side. The corner
    // radius of 17 used below is half the height, which makes the ends round.
    const Engine::ScreenRect tag{room.x - 52, room.y - 17, 104, 34};
    p.DrawRect(tag, glm::vec4(0.16f, 0.14f, 0.3f, 0.7f), 17);
    label.color = glm::vec4(1);
    p.DrawText("MESSY", tag, label);
}

}  // namespace

// On failure it returns with `error` set and `ok` still false; what was filled in before that,
// such as the renderer's description, stays in the result.
WindowDemoResult RunWindowDemo(const WindowDemoOptions& options) {
    WindowDemoResult result;
    Engine::WindowOptions windowOptions;
    windowOptions.title = "Lodgecraft";
    windowOptions.width = options.width;
    windowOptions.height = options.height;
    windowOptions.hidden = options.hidden;
    std::string error;
    // Declared before the renderer, which is made from it: locals are destroyed in reverse order,
    // so the renderer goes first while its window still exists.
    std::unique_ptr<Engine::Window> window = Engine::Window::Create(windowOptions, &error);
    if (!window) {
        result.error = error;
        return result;
    }
    std::unique_ptr<Engine::Renderer> renderer = Engine::Renderer::Create(*window, {}, &error);
    if (!renderer) {
        result.error = error;
        return result;
    }
    result.description = renderer->Description();
    {
        // Lives in a block of its own so that the scene, with a render system that was given the
        // renderer and the window, is gone before either of those is destroyed.
        Engine::Scene scene(7);
        // Input comes from a script that is left empty, so that the real mouse and keyboard do not
        // affect the picture.
        auto source = std::make_unique<Engine::ScriptedInputSource>();
        // The size in pixels, which on a high-density display can be larger than the window size
        // asked for.
        source->SetScreenSize(glm::vec2(window->DrawableSize()));
        scene.AddSystem<Engine::Input>(std::move(source));
        DemoScene demo = BuildDemoScene(scene);
        BuildCanvases(scene, demo);
        auto& system = scene.AddSystem<Engine::RenderSystem>(*renderer, *window);
        // Captures `demo` by reference, so the frames have to be run while it is in scope, as the
        // loop below does.
        system.DrawOverlay.Subscribe([&demo](Engine::Painter2D& painter) { DrawOverlay(painter, *demo.camera, demo); });
        // Zero or a negative number still gives one frame; otherwise the loop would not run and no
        // screenshot would be requested.
        const int frames = std::max(options.frames, 1);
        for (int i = 0; i < frames; ++i) {
            window->PumpEvents();
            // Asked for before the step that draws the frame to be saved: with 30 frames that is
            // at i = 29.
            if (i + 1 == frames && !options.screenshotPath.empty()) system.RequestScreenshot(options.screenshotPath);
            // A fixed step, whatever time really passed, so that 30 frames are half a second of
            // the scene on a slow machine too.
            scene.Step(1.0 / 60.0);
        }
        // The request gives no result of its own, so success is asked for after the last frame has
        // been run.
        if (!options.screenshotPath.empty() && !system.LastScreenshotSaved()) {
            result.error = "the screenshot could not be written to " + options.screenshotPath;
            return result;
        }
        result.stats = renderer->Stats();
        result.shapes = demo.shapes;
        // Projected after the last frame and inside the block, because the camera goes away with
        // the scene. The conversion to vec2 below drops the depth.
        const glm::vec3 floor = demo.camera->WorldToScreenPoint(demo.floorPoint);
        const glm::vec3 body = demo.camera->WorldToScreenPoint(demo.playerBody);
        result.floorPoint = glm::vec2(floor);
        result.floorColor = demo.floorColor;
        result.characterPoint = glm::vec2(body);
        result.characterColor = demo.playerColor;
    }
    // Set only here, past the error returns.
    result.ok = true;
    return result;
}

}  // namespace Lodgecraft::App
