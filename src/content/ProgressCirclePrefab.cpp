/*
 * Builds a progress meter that lies on the floor as a small world-space canvas. Build makes the
 * root with its canvas and group, stretches a panel over it, and puts two rings of the same size
 * in the panel: a faint full one and a coloured one that starts empty. It then wires the fade
 * component to the panel and group, and hands both the coloured ring and the fade to the
 * CircleProgressUI it returns.
 */
#include "content/ProgressCirclePrefab.h"

#include <string>

#include "content/PrefabKit.h"
#include "idle_arcade/CircleProgressUI.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/math/Math.h"
#include "platform/render/ColorUtils.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "ui/visibility/CanvasGroupVisibility.h"

namespace Lodgecraft::Content {

namespace {

constexpr float kCanvasSize = 100;  // canvas units across the circle
constexpr float kRingWidth = 16;    // canvas units

// Anchors on the parent's corners with no size delta keep the rect exactly as large as its parent,
// so only the root needs a size.
Engine::RectTransform& Stretched(Engine::Scene& s, Engine::Transform& parent, const std::string& name) {
    auto& rect = PrefabKit::Child(s, parent, name).AddComponent<Engine::RectTransform>();
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetSizeDelta({0, 0});
    return rect;
}

Engine::Image& Ring(Engine::Scene& s, Engine::Transform& parent, const std::string& name, const glm::vec4& color) {
    auto& image = Stretched(s, parent, name).gameObject().AddComponent<Engine::Image>();
    // The width travels in the sprite name as a whole number, here "ring:16"; the cast would drop
    // any fraction.
    image.SetSprite("ring:" + std::to_string(static_cast<int>(kRingWidth)));
    image.SetColor(color);
    image.SetRaycastTarget(false);
    return image;
}

}  // namespace

Lodgecraft::CircleProgressUI& ProgressCirclePrefab::Build(Engine::Scene& s, Engine::Transform& parent, const glm::vec3& localPosition,
                                                          float radius) {
    Engine::GameObject& go = PrefabKit::Child(s, parent, "ProgressCircle", localPosition);
    // Canvas x and y onto the floor's x and z, its face up.
    go.transform().SetLocalRotation(Engine::Math::Euler(90, 0, 0));
    // Turns canvas units into metres: a radius of 0.8 gives a scale of 0.016, so 100 units span
    // 1.6 m under an unscaled parent.
    go.transform().SetLocalScale(glm::vec3(2 * radius / kCanvasSize));
    auto& rect = go.AddComponent<Engine::RectTransform>();
    rect.SetSizeDelta({kCanvasSize, kCanvasSize});
    go.AddComponent<Engine::Canvas>().SetRenderMode(Engine::CanvasRenderMode::WorldSpace);
    auto& group = go.AddComponent<Engine::CanvasGroup>();
    group.SetBlocksRaycasts(false);

    Engine::RectTransform& panel = Stretched(s, go.transform(), "Panel");
    Ring(s, panel.transform(), "Track", Engine::ColorFromHex(0x2E2A3A, 0.25f));
    Engine::Image& core = Ring(s, panel.transform(), "Core", Engine::ColorFromHex(0xFFD54F));
    core.SetType(Engine::ImageType::Filled);
    core.SetFillOrigin(Engine::ImageFillOrigin::Top);
    core.SetFillClockwise(true);
    core.SetFillAmount(0);

    // The fade sits on the root but its container is the child panel, so deactivating the panel
    // would leave this component and the CircleProgressUI active.
    auto& fade = go.AddComponent<Quillon::CanvasGroupVisibility>();
    fade.m_Container = &panel;
    fade.m_CanvasGroup = &group;
    fade.m_AnimationTime = 0.2f;
    auto& circle = go.AddComponent<Lodgecraft::CircleProgressUI>();
    circle.core = &core;
    circle.canvasGroupVisibility = &fade;
    return circle;
}

}  // namespace Lodgecraft::Content
