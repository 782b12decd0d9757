/*
 * Creates the objects of the settings screen in code and wires them to one SettingsPanel. Build
 * makes or reuses a canvas, places the gear on it, then lays out the hidden window from fixed
 * positions, with MakeToggle and MakeSlider assembling the widgets. The widgets are collected in
 * the Result first and copied from there into the SettingsPanel, so the caller and the panel refer
 * to the same objects. Positions inside the window are measured from its top left corner.
 */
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
#include "ui/cards/PanelCardBuilder.h"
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
// Partly transparent, so the game shows faintly through the button.
constexpr vec4 kGearBack{0.16f, 0.14f, 0.3f, 0.72f};

constexpr vec4 kRecordColor{0.16f, 0.14f, 0.3f, 0.85f};

// On the 1080 x 1920 reference canvas this leaves 150 units free on the left and right and 550
// above and below.
constexpr vec2 kWindowSize{780, 820};

// Builds a pill-shaped track that carries the Toggle, with a round knob in a lane inside it. The
// 8-unit margin turns the 150 x 76 track into a lane of 134 x 60, so the 60-unit knob fills its
// height and has 74 units to travel.
Toggle& MakeToggle(Scene& scene, const PanelCardBuilder& cards, const std::string& name, Transform& parent, vec2 topLeft) {
    auto& track = cards.Picture(name, parent, topLeft, {150, 76}, "pill", kTrackColor);
    auto& toggle = track.gameObject().AddComponent<Toggle>();
    toggle.track = &track;
    toggle.onColor = kFillColor;
    // The knob moves inside an area inset by its margin, so it never touches the ends.
    RectTransform& lane = cards.Stretched("Lane", track.transform(), 8);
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

// Builds a transparent hit area that carries the Slider, and inside it the visible track, fill and
// handle. The visible parts are not raycast targets, so a press on one of them goes to the area
// and its Slider.
Slider& MakeSlider(Scene& scene, const PanelCardBuilder& cards, const std::string& name, Transform& parent, vec2 topLeft, float width) {
    // The hit area is taller than the drawn track, so that a finger finds it.
    auto& area = cards.Picture(name, parent, topLeft, {width, 90}, "", vec4(1, 1, 1, 0));
    auto& slider = area.gameObject().AddComponent<Slider>();
    // Centred in the hit area: 33 above, 24 of track and 33 below make 90.
    auto& track = cards.Picture("Track", area.transform(), {0, 33}, {width, 24}, "pill", kTrackColor);
    track.SetRaycastTarget(false);
    auto& fill = cards.Stretched("Fill", track.transform());
    auto& fillImage = fill.gameObject().AddComponent<Engine::Image>();
    fillImage.SetSprite("pill");
    fillImage.SetColor(kFillColor);
    fillImage.SetRaycastTarget(false);
    GameObject& handleObject = scene.CreateGameObject("Handle", &track.transform());
    auto& handle = handleObject.AddComponent<RectTransform>();
    // Both anchors are the same point, the middle of the track's right end, so the size delta
    // below is the handle's full size and does not grow with the track.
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
    // Held in a local so that the build scope lasts until the function returns, after the
    // SettingsPanel's fields have been filled.
    auto build = scene.Build();
    const PanelCardBuilder cards(scene, kInkColor);
    Result out;
    // A canvas passed in keeps its own resolution and sorting order, and out.canvas stays empty;
    // only a canvas made here is reported.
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
    // Anchor and pivot are both the top right corner, so the offset below is the gap to the screen
    // edges: 36 from the right and 40 from the top, whatever the screen size.
    gearRect.SetAnchors({1, 1}, {1, 1});
    gearRect.SetPivot({1, 1});
    gearRect.SetAnchoredPosition({-36, -40});
    gearRect.SetSizeDelta({118, 118});
    auto& gearBack = gearObject.AddComponent<Engine::Image>();
    gearBack.SetSprite("circle");
    gearBack.SetColor(kGearBack);
    auto& gear = gearObject.AddComponent<Engine::Button>();
    auto& gearIcon = cards.Stretched("Gear", gearObject.transform(), 24).gameObject().AddComponent<Engine::Image>();
    gearIcon.SetSprite("gear");
    gearIcon.SetColor({1, 1, 1, 1});
    gearIcon.SetRaycastTarget(false);
    out.gearButton = &gear;

    // The panel over the whole screen: a dimmer (a click on it closes) and the window above it.
    RectTransform& panel = cards.Stretched("SettingsPanel", *canvas);
    auto& dim = cards.Stretched("Dimmer", panel.transform()).gameObject().AddComponent<Engine::Image>();
    dim.SetColor({0, 0, 0, 0.5f});
    // No handler is attached here: SettingsPanel::Awake looks for this Button on the dimmer object
    // and subscribes Close to it.
    dim.gameObject().AddComponent<Engine::Button>();

    Transform& w = cards.CentredCard("Window", panel.transform(), kWindowSize, "rounded:36", kWindowColor).transform();
    cards.Label("Title", w, {60, 40}, {500, 90}, "Settings", 64, TextAnchor::MiddleLeft, true);
    // The left edge is at 780 - 130 = 650; with a width of 90 the button ends at 740, 40 units
    // from the window's right edge, the same as its gap from the top.
    auto& close = cards.Picture("CloseButton", w, {kWindowSize.x - 130, 40}, {90, 90}, "circle", kCloseColor);
    auto& closeButton = close.gameObject().AddComponent<Engine::Button>();
    auto& cross = cards.Stretched("Cross", close.transform(), 24).gameObject().AddComponent<Engine::Image>();
    cross.SetSprite("cross");
    cross.SetColor({1, 1, 1, 1});
    cross.SetRaycastTarget(false);
    out.closeButton = &closeButton;

    // Leaves a 60-unit margin on each side: 780 - 120 = 660.
    const float rowWidth = kWindowSize.x - 120;
    cards.Label("MusicLabel", w, {60, 180}, {400, 80}, "Music", 46, TextAnchor::MiddleLeft, true);
    // Starts at 780 - 60 - 150 = 570, so the 150-wide track ends on the right margin at 720. At y
    // 182 and 76 high, its middle is at 220, level with the middle of the 80-high label beside it.
    out.musicToggle = &MakeToggle(scene, cards, "MusicToggle", w, {kWindowSize.x - 60 - 150, 182});
    out.musicSlider = &MakeSlider(scene, cards, "MusicSlider", w, {60, 270}, rowWidth);
    cards.Label("EffectsLabel", w, {60, 400}, {400, 80}, "Sound effects", 46, TextAnchor::MiddleLeft, true);
    out.effectsToggle = &MakeToggle(scene, cards, "EffectsToggle", w, {kWindowSize.x - 60 - 150, 402});
    out.effectsSlider = &MakeSlider(scene, cards, "EffectsSlider", w, {60, 490}, rowWidth);
    // The SettingsPanel has no field for this button, so a click on it does nothing until the
    // caller subscribes through the Result.
    auto& record = cards.Picture("RecordButton", w, {60, 600}, {rowWidth, 96}, "pill", kRecordColor);
    out.recordButton = &record.gameObject().AddComponent<Engine::Button>();
    auto& recordLabel = cards.Label("RecordLabel", record.transform(), {0, 0}, {rowWidth, 96}, "Record this session", 40,
                                    TextAnchor::MiddleCenter, true);
    recordLabel.SetColor({1, 1, 1, 1});
    // The label covers the whole pill, so it has to let the click through to the button under it.
    recordLabel.SetRaycastTarget(false);
    out.recordLabel = &recordLabel;
    auto& note = cards.Label("Note", w, {60, 720}, {rowWidth, 60}, "Kept for your next visit", 32, TextAnchor::MiddleCenter, false);
    note.SetColor({0.45f, 0.43f, 0.42f, 1});

    // Placed on the gear and not on the panel it shows and hides, so closing the window leaves
    // this component's own object active.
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
    // Starts closed. Set directly and not through Close, so OnOpenChanged is not raised while
    // building.
    panel.gameObject().SetActive(false);
    out.panel = &settings;
    return out;
}

}  // namespace Quillon
