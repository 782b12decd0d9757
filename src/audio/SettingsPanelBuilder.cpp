#include "audio/SettingsPanelBuilder.h"

#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "audio/SettingsPanel.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/widgets/Slider.h"
#include "ui/widgets/Toggle.h"

namespace Quillon {

namespace {

using Engine::GameObject;
using Engine::RectTransform;
using Engine::Scene;
using Engine::TextAnchor;
using Engine::Transform;
using glm::vec2;
using glm::vec4;

constexpr vec4 kWindowColor{0.96f, 0.93f, 0.86f, 1};
constexpr vec4 kInkColor{0.2f, 0.2f, 0.22f, 1};
constexpr vec4 kTrackColor{0.82f, 0.79f, 0.74f, 1};
constexpr vec4 kFillColor{0.36f, 0.55f, 0.95f, 1};
constexpr vec4 kCloseColor{0.88f, 0.3f, 0.28f, 1};
constexpr vec4 kGearBack{0.16f, 0.14f, 0.3f, 0.72f};

constexpr vec2 kWindowSize{780, 700};

// An element placed by its top-left corner inside its parent's top-left corner (y grows down).
RectTransform& Element(Scene& scene, const std::string& name, Transform& parent, vec2 topLeft, vec2 size) {
    GameObject& go = scene.CreateGameObject(name, &parent);
    auto& rect = go.AddComponent<RectTransform>();
    rect.SetAnchors({0, 1}, {0, 1});
    rect.SetPivot({0, 1});
    rect.SetAnchoredPosition({topLeft.x, -topLeft.y});
    rect.SetSizeDelta(size);
    return rect;
}

Engine::Image& Picture(Scene& scene, const std::string& name, Transform& parent, vec2 topLeft, vec2 size,
                       const std::string& sprite, vec4 color) {
    auto& image = Element(scene, name, parent, topLeft, size).gameObject().AddComponent<Engine::Image>();
    image.SetSprite(sprite);
    image.SetColor(color);
    return image;
}

Engine::Text& Label(Scene& scene, const std::string& name, Transform& parent, vec2 topLeft, vec2 size, const std::string& text,
                    float fontSize, bool bold, TextAnchor alignment = TextAnchor::MiddleLeft) {
    auto& label = Element(scene, name, parent, topLeft, size).gameObject().AddComponent<Engine::Text>();
    label.SetText(text);
    label.SetFontSize(fontSize);
    label.SetBold(bold);
    label.SetAlignment(alignment);
    label.SetColor(kInkColor);
    return label;
}

// A child stretched over its parent, inset by `inset` on every side.
RectTransform& Stretched(Scene& scene, const std::string& name, Transform& parent, float inset = 0) {
    GameObject& go = scene.CreateGameObject(name, &parent);
    auto& rect = go.AddComponent<RectTransform>();
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetSizeDelta({-2 * inset, -2 * inset});
    return rect;
}

Toggle& MakeToggle(Scene& scene, const std::string& name, Transform& parent, vec2 topLeft) {
    auto& track = Picture(scene, name, parent, topLeft, {150, 76}, "pill", kTrackColor);
    auto& toggle = track.gameObject().AddComponent<Toggle>();
    toggle.track = &track;
    toggle.onColor = kFillColor;
    // The knob moves inside an area inset by its margin, so it never touches the ends.
    RectTransform& lane = Stretched(scene, "Lane", track.transform(), 8);
    GameObject& knobObject = scene.CreateGameObject("Knob", &lane.transform());
    auto& knob = knobObject.AddComponent<RectTransform>();
    knob.SetSizeDelta({60, 60});
    auto& knobImage = knobObject.AddComponent<Engine::Image>();
    knobImage.SetSprite("circle");
    knobImage.SetColor({1, 1, 1, 1});
    knobImage.SetRaycastTarget(false);  // the track takes the click
    toggle.knob = &knob;
    return toggle;
}

Slider& MakeSlider(Scene& scene, const std::string& name, Transform& parent, vec2 topLeft, float width) {
    // The hit area is taller than the drawn track, so that a finger finds it.
    auto& area = Picture(scene, name, parent, topLeft, {width, 90}, "", vec4(1, 1, 1, 0));
    auto& slider = area.gameObject().AddComponent<Slider>();
    auto& track = Picture(scene, "Track", area.transform(), {0, 33}, {width, 24}, "pill", kTrackColor);
    track.SetRaycastTarget(false);
    GameObject& fillObject = scene.CreateGameObject("Fill", &track.transform());
    auto& fill = fillObject.AddComponent<RectTransform>();
    fill.SetAnchors({0, 0}, {1, 1});
    fill.SetSizeDelta({0, 0});
    auto& fillImage = fillObject.AddComponent<Engine::Image>();
    fillImage.SetSprite("pill");
    fillImage.SetColor(kFillColor);
    fillImage.SetRaycastTarget(false);
    GameObject& handleObject = scene.CreateGameObject("Handle", &track.transform());
    auto& handle = handleObject.AddComponent<RectTransform>();
    handle.SetAnchors({1, 0.5f}, {1, 0.5f});
    handle.SetSizeDelta({64, 64});
    auto& handleImage = handleObject.AddComponent<Engine::Image>();
    handleImage.SetSprite("circle");
    handleImage.SetColor({1, 1, 1, 1});
    handleImage.SetRaycastTarget(false);
    GameObject& dotObject = scene.CreateGameObject("Dot", &handleObject.transform());
    auto& dot = dotObject.AddComponent<RectTransform>();
    dot.SetSizeDelta({26, 26});
    auto& dotImage = dotObject.AddComponent<Engine::Image>();
    dotImage.SetSprite("circle");
    dotImage.SetColor(kFillColor);
    dotImage.SetRaycastTarget(false);
    slider.fill = &fill;
    slider.handle = &handle;
    return slider;
}

}  // namespace

SettingsPanelBuilder::Result SettingsPanelBuilder::Build(Scene& scene, std::shared_ptr<MixerVolumeControl> volumeControl,
                                                         Transform* canvas) {
    auto build = scene.Build();
    Result out;
    if (!canvas) {
        GameObject& canvasObject = scene.CreateGameObject("SettingsCanvas");
        canvasObject.AddComponent<RectTransform>();
        auto& c = canvasObject.AddComponent<Engine::Canvas>();
        c.SetReferenceResolution({1080, 1920});
        c.SetSortingOrder(kSortingOrder);
        out.canvas = &c;
        canvas = &canvasObject.transform();
    }

    // The gear: a dark round button in the top-right corner.
    GameObject& gearObject = scene.CreateGameObject("SettingsButton", canvas);
    auto& gearRect = gearObject.AddComponent<RectTransform>();
    gearRect.SetAnchors({1, 1}, {1, 1});
    gearRect.SetPivot({1, 1});
    gearRect.SetAnchoredPosition({-36, -40});
    gearRect.SetSizeDelta({118, 118});
    auto& gearBack = gearObject.AddComponent<Engine::Image>();
    gearBack.SetSprite("circle");
    gearBack.SetColor(kGearBack);
    auto& gear = gearObject.AddComponent<Engine::Button>();
    auto& gearIcon = Stretched(scene, "Gear", gearObject.transform(), 24).gameObject().AddComponent<Engine::Image>();
    gearIcon.SetSprite("gear");
    gearIcon.SetColor({1, 1, 1, 1});
    gearIcon.SetRaycastTarget(false);
    out.gearButton = &gear;

    // The panel over the whole screen: a dimmer (a click on it closes) and the window above it.
    RectTransform& panel = Stretched(scene, "SettingsPanel", *canvas);
    auto& dim = Stretched(scene, "Dimmer", panel.transform()).gameObject().AddComponent<Engine::Image>();
    dim.SetColor({0, 0, 0, 0.5f});
    dim.gameObject().AddComponent<Engine::Button>();

    GameObject& windowObject = scene.CreateGameObject("Window", &panel.transform());
    auto& windowRect = windowObject.AddComponent<RectTransform>();
    windowRect.SetSizeDelta(kWindowSize);
    auto& window = windowObject.AddComponent<Engine::Image>();
    window.SetSprite("rounded:36");
    window.SetColor(kWindowColor);
    Transform& w = windowObject.transform();
    Label(scene, "Title", w, {60, 40}, {500, 90}, "Settings", 64, true);
    auto& close = Picture(scene, "CloseButton", w, {kWindowSize.x - 130, 40}, {90, 90}, "circle", kCloseColor);
    auto& closeButton = close.gameObject().AddComponent<Engine::Button>();
    auto& cross = Stretched(scene, "Cross", close.transform(), 24).gameObject().AddComponent<Engine::Image>();
    cross.SetSprite("cross");
    cross.SetColor({1, 1, 1, 1});
    cross.SetRaycastTarget(false);
    out.closeButton = &closeButton;

    const float rowWidth = kWindowSize.x - 120;
    Label(scene, "MusicLabel", w, {60, 180}, {400, 80}, "Music", 46, true);
    out.musicToggle = &MakeToggle(scene, "MusicToggle", w, {kWindowSize.x - 60 - 150, 182});
    out.musicSlider = &MakeSlider(scene, "MusicSlider", w, {60, 270}, rowWidth);
    Label(scene, "EffectsLabel", w, {60, 400}, {400, 80}, "Sound effects", 46, true);
    out.effectsToggle = &MakeToggle(scene, "EffectsToggle", w, {kWindowSize.x - 60 - 150, 402});
    out.effectsSlider = &MakeSlider(scene, "EffectsSlider", w, {60, 490}, rowWidth);
    auto& note = Label(scene, "Note", w, {60, 600}, {rowWidth, 60}, "Kept for your next visit", 32, false, TextAnchor::MiddleCenter);
    note.SetColor({0.45f, 0.43f, 0.42f, 1});

    auto& settings = gearObject.AddComponent<SettingsPanel>();
    settings.volumeControl = std::move(volumeControl);
    settings.musicToggle = out.musicToggle;
    settings.effectsToggle = out.effectsToggle;
    settings.musicSlider = out.musicSlider;
    settings.effectsSlider = out.effectsSlider;
    settings.panel = &panel.gameObject();
    settings.openButton = &gear;
    settings.closeButton = &closeButton;
    settings.dimmer = &dim.gameObject();
    panel.gameObject().SetActive(false);
    out.panel = &settings;
    return out;
}

}  // namespace Quillon
