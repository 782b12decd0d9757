/*
 * Builds the HUD as game objects under one canvas and returns references to its main parts.
 * Element places a rectangle, Picture puts an image on it, and Build arranges them and attaches
 * the components that run the HUD afterwards. Later siblings are drawn over earlier ones, so
 * moving a block changes what covers what.
 */
#include "app/window/HudBuilder.h"

#include "app/window/HintUntilWalked.h"
#include "characters/VirtualJoyStickSharedData.h"
#include "characters/VirtualJoyStickVisual.h"
#include "framework/persistent/PPrefInt.h"
#include "idle_arcade/CounterBump.h"
#include "idle_arcade/TextBasedOnIntUI.h"
#include "platform/core/Scene.h"
#include "platform/render/ColorUtils.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Lodgecraft::App {

namespace {

using Engine::GameObject;
using Engine::Scene;
using Engine::Transform;

// One point serves as both anchors and the pivot, so `at` is the offset from that point of the
// parent to the same point of the element: anchor (1, 0.5) with (-30, 0) puts the right edge 30
// units inside the parent's, vertically centred. With equal anchors the size delta is the plain
// size.
Engine::RectTransform& Element(Scene& scene, const char* name, Transform& parent, glm::vec2 anchor, glm::vec2 at, glm::vec2 size) {
    GameObject& go = scene.CreateGameObject(name, &parent);
    auto& rect = go.AddComponent<Engine::RectTransform>();
    rect.SetAnchors(anchor, anchor);
    rect.SetPivot(anchor);
    rect.SetAnchoredPosition(at);
    rect.SetSizeDelta(size);
    return rect;
}

Engine::Image& Picture(Scene& scene, const char* name, Transform& parent, glm::vec2 anchor, glm::vec2 at, glm::vec2 size,
                       const char* sprite, glm::vec4 color) {
    auto& image = Element(scene, name, parent, anchor, at, size).gameObject().AddComponent<Engine::Image>();
    image.SetSprite(sprite);
    image.SetColor(color);
    image.SetRaycastTarget(false);  // the game's drag starts anywhere, also over the counter
    return image;
}

}  // namespace

HudBuilder::Hud HudBuilder::Build(Scene& scene, std::shared_ptr<Quillon::PPrefInt> money, std::shared_ptr<VirtualJoyStickSharedData> joystick,
                                  std::shared_ptr<Quillon::PPrefBool> blockedSteering, Engine::KeyValueStore* store, bool autoplay,
                                  std::shared_ptr<Quillon::PPrefBool> walkedBefore) {
    auto build = scene.Build();
    Hud out;
    GameObject& hudObject = scene.CreateGameObject("HUD");
    hudObject.AddComponent<Engine::RectTransform>();
    auto& hud = hudObject.AddComponent<Engine::Canvas>();
    hud.SetReferenceResolution({1080, 1920});
    out.canvas = &hud;
    Transform& root = hudObject.transform();

    // The joystick first, so that everything else is drawn over it.
    auto& base = Picture(scene, "JoystickBase", root, {0, 0}, {0, 0}, {260, 260}, "ring:14", glm::vec4(1, 1, 1, 0.7f));
    auto& knob = Picture(scene, "JoystickKnob", root, {0, 0}, {0, 0}, {130, 130}, "circle", glm::vec4(1, 1, 1, 0.9f));
    // Picture left the pivot in the lower left corner; centring it makes a position given to the
    // ring or the knob mean its middle.
    base.GetRectTransform()->SetPivot({0.5f, 0.5f});
    knob.GetRectTransform()->SetPivot({0.5f, 0.5f});
    // Both start hidden, as no finger is down yet.
    base.SetEnabled(false);
    knob.SetEnabled(false);
    auto& visual = hudObject.AddComponent<VirtualJoyStickVisual>();
    // Copied, because the hint's component below still needs the pointer and takes it by move.
    visual.data = joystick;
    visual.mouseDownImage = &base;
    visual.mouseCurrImage = &knob;
    out.joystickBase = &base;
    out.joystickKnob = &knob;

    const glm::vec2 top(0.5f, 1.0f);
    // A sibling made before the counter and set 8 units lower, so it shows as a rim beneath the
    // pill.
    Picture(scene, "CounterShadow", root, top, {0, -58}, {400, 112}, "pill", glm::vec4(0.1f, 0.1f, 0.2f, 0.14f));
    auto& counter = Picture(scene, "MoneyCounter", root, top, {0, -50}, {400, 112}, "pill", glm::vec4(1, 1, 1, 0.96f));
    Picture(scene, "Coin", counter.transform(), {0, 0.5f}, {18, 0}, {80, 80}, "coin", glm::vec4(1));
    // The right edge is at 400 - 30 = 370 and the left at 100, just clear of the coin, which spans
    // 18 to 98. A wider box or a larger coin would make them overlap.
    auto& text = Element(scene, "Money", counter.transform(), {1, 0.5f}, {-30, 0}, {270, 100}).gameObject().AddComponent<Engine::Text>();
    text.SetFontSize(64);
    text.SetBold(true);
    text.SetAlignment(Engine::TextAnchor::MiddleRight);
    text.SetColor(Engine::ColorFromHex(0x3B3656));
    auto& label = text.gameObject().AddComponent<IdleArcade::TextBasedOnIntUI>();
    label.showingText = &text;
    label.intRef = money;
    // The counter swells a little whenever the money changes.
    auto& bump = counter.gameObject().AddComponent<IdleArcade::CounterBump>();
    // The label took its copy above; moving the pointer before that would leave the label without
    // a value.
    bump.value = std::move(money);
    // The coin and the text are children of the counter, so they swell with it; the shadow is not
    // and stays as it is.
    bump.target = &counter.transform();
    out.moneyCounter = &counter;
    out.moneyText = &text;

    const glm::vec2 bottom(0.5f, 0.0f);
    // Covers the strip from 170 to 270 units above the bottom edge.
    auto& hint = Picture(scene, "Hint", root, bottom, {0, 170}, {700, 100}, "pill", glm::vec4(0.16f, 0.14f, 0.3f, 0.72f));
    auto& hintText = Element(scene, "HintText", hint.transform(), {0.5f, 0.5f}, {0, 0}, {660, 100}).gameObject().AddComponent<Engine::Text>();
    hintText.SetText("Drag anywhere to walk");
    hintText.SetFontSize(40);
    hintText.SetBold(true);
    hintText.SetColor(glm::vec4(1));
    // On the canvas, not on the hint, so it still runs while the hint is hidden.
    auto& hider = hudObject.AddComponent<HintUntilWalked>();
    hider.joystick = std::move(joystick);
    hider.hint = &hint.gameObject();
    hider.blocked = std::move(blockedSteering);
    hider.walkedBefore = std::move(walkedBefore);
    hider.store = store;
    hider.autoplay = autoplay;
    out.hint = &hint;
    return out;
}

}  // namespace Lodgecraft::App
