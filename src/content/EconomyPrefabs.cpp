#include "content/EconomyPrefabs.h"

#include "content/PrefabKit.h"
#include "content/ProgressCirclePrefab.h"
#include "idle_arcade/CircleProgressUI.h"
#include "ui/visibility/CanvasGroupVisibility.h"
#include "idle_arcade/CollectableMoney.h"
#include "idle_arcade/FloatingTextGenerator.h"
#include "idle_arcade/PileGlow.h"
#include "idle_arcade/StuffBundleController.h"
#include "idle_arcade/StuffController.h"
#include "idle_arcade/TextBasedOnIntUI.h"
#include "idle_arcade/TouchToCollect.h"
#include "idle_arcade/UnlockableSlot.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/math/Math.h"
#include "platform/render/ColorUtils.h"
#include "platform/render/EffectPresets.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/ShapeRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Lodgecraft::Content {

namespace {
constexpr glm::vec4 kMoneyBand{0.98f, 0.9f, 0.55f, 1};  // the paper band round a block of notes
}  // namespace

Engine::Prefab EconomyPrefabs::BanknoteTemplate() {
    return Engine::Prefab("Banknotes", [](Engine::Scene& scene) -> Engine::GameObject& {
        Engine::GameObject& go = scene.CreateGameObject("Banknotes");
        auto& item = go.AddComponent<IdleArcade::StuffController>();
        Engine::GameObject& visual = scene.CreateGameObject("Visual", &go.transform());
        // A block of cash: a brick of green notes held by a paper band round its middle.
        PrefabKit::Shape(visual, Engine::ShapeType::RoundedBox, {0.45f, 0.1f, 0.25f}, {0, 0.05f, 0}, PrefabKit::kMoney);
        Engine::GameObject& band = scene.CreateGameObject("Band", &visual.transform());
        // The same shape as the notes, so both draw in one batch.
        PrefabKit::Shape(band, Engine::ShapeType::RoundedBox, {0.09f, 0.104f, 0.256f}, {0, 0.05f, 0}, kMoneyBand).castShadows = false;
        item.visual = &visual;
        // A higher arc than the default, so that every note's flight reads from the camera; the
        // flight's time comes from its horizontal distance alone, so the money lands as before.
        item.heightCoefficient = 1.0f;
        return go;
    });
}

Engine::Prefab EconomyPrefabs::HighlightTemplate() {
    return Engine::Prefab("MoneyHighlight", [](Engine::Scene& scene) -> Engine::GameObject& {
        Engine::GameObject& go = scene.CreateGameObject("MoneyHighlight");
        auto& fx = go.AddComponent<Engine::ParticleSystem>();
        Engine::EffectPresets::MoneySparkles(fx);
        fx.playOnAwake = false;
        return go;
    });
}

IdleArcade::TextBasedOnIntUI& EconomyPrefabs::PriceLabel(Engine::Scene& scene, Engine::Transform& parent, const glm::vec3& worldOffset) {
    Engine::GameObject& go = PrefabKit::Child(scene, parent, "PriceLabel");
    // Flat on the floor and read from the camera behind the player, however the spot is turned:
    // canvas up is the world's forward, the camera's up on screen.
    go.transform().SetPosition(parent.Position() + worldOffset);
    go.transform().SetRotation(Engine::Math::Euler(90, 0, 0));
    go.transform().SetLocalScale(glm::vec3(kLabelWorldWidth / kLabelCanvasWidth));
    auto& rect = go.AddComponent<Engine::RectTransform>();
    rect.SetSizeDelta({kLabelCanvasWidth, kLabelCanvasWidth * 0.5f});
    go.AddComponent<Engine::Canvas>().SetRenderMode(Engine::CanvasRenderMode::WorldSpace);
    auto& text = go.AddComponent<Engine::Text>();
    // Big enough to read at a glance from the portrait camera, four digits across the pad.
    text.SetFontSize(kLabelCanvasWidth * 0.42f);
    text.SetBold(true);
    text.SetColor(glm::vec4(1));
    auto& label = go.AddComponent<IdleArcade::TextBasedOnIntUI>();
    label.showingText = &text;
    // Quick, so that the last shots' count reaches 0 before the paid-off slot shrinks away.
    label.countingDuration = 0.25f;
    label.countingTime = 15;  // a step a frame
    return label;
}

IdleArcade::FloatingTextGenerator& EconomyPrefabs::FloatingTexts(Engine::Scene& scene, Engine::Transform& canvas) {
    Engine::GameObject& go = scene.CreateGameObject("FloatingTexts", &canvas);
    auto& area = go.AddComponent<Engine::RectTransform>();
    area.SetAnchors({0, 0}, {1, 1});
    area.SetSizeDelta({0, 0});
    auto& generator = go.AddComponent<IdleArcade::FloatingTextGenerator>();
    generator.textTemplate = Engine::Prefab("FloatingText", [](Engine::Scene& s) -> Engine::GameObject& {
        Engine::GameObject& text = s.CreateGameObject("FloatingText");
        auto& rect = text.AddComponent<Engine::RectTransform>();
        rect.SetSizeDelta({320, 80});
        auto& label = text.AddComponent<Engine::Text>();
        label.SetFontSize(54);
        label.SetBold(true);
        label.SetColor(Engine::ColorFromHex(0xFFE066));
        return text;
    });
    // Rises quickly and settles; stays clear for most of its life, then fades.
    generator.floatingCurve = Engine::AnimationCurve({{0, 0, 2.2f, 2.2f}, {1, 1, 0, 0}});
    generator.fadingCurve = Engine::AnimationCurve({{0, 1, 0, 0}, {0.6f, 1, 0, 0}, {1, 0, -2.5f, -2.5f}});
    generator.floatingDuration = 1.1f;
    generator.floatingHeight = 120;
    return generator;
}

IdleArcade::StuffBundleController& EconomyPrefabs::MoneyPile(Engine::Scene& scene, Engine::Transform& parent,
                                                             const std::string& saveName, const glm::vec3& localPosition,
                                                             std::shared_ptr<Quillon::PPrefInt> money) {
    Engine::GameObject& go = PrefabKit::Child(scene, parent, saveName, localPosition);
    auto& pile = go.AddComponent<IdleArcade::StuffBundleController>();
    pile.stuffStackTemplate = BanknoteTemplate();
    pile.valuePerStuffStack = kValuePerStack;
    pile.isSave = true;
    pile.isMessyStack = true;
    Engine::GameObject& grid = PrefabKit::Child(scene, go.transform(), "Grid", glm::vec3(-0.5f, 0.02f, -0.3f));
    IdleArcade::SubBundle sub;
    sub.bundleDirectionObject = &grid.transform();
    sub.size = glm::ivec3(3, 2, 20);
    sub.spacing = glm::vec3(0.5f, 0.6f, 0.11f);
    pile.subBundleList.push_back(sub);
    PrefabKit::TriggerBox(go, glm::vec3(1.6f, 1.2f, 1.4f));
    go.AddComponent<IdleArcade::TouchToCollect>().interactableTag = "Player";
    go.AddComponent<Engine::AudioSource>();
    go.AddComponent<IdleArcade::CollectableMoney>().moneyStorage = std::move(money);
    // The grid's own highlight plays while it holds stacks; the floor glow beneath is seen from afar.
    pile.isHighLightMoney = true;
    pile.moneyHighlightFX = HighlightTemplate();
    IdleArcade::PileGlow::Build(scene, go.transform(), 1.1f);
    return pile;
}

Engine::ParticleSystem& EconomyPrefabs::UnlockConfetti(Engine::Scene& scene, Engine::Transform& parent) {
    // Paper squares thrown up from the pad in the hotel's colours, tumbling down; beside it a flash
    // of stars. Few particles: a pop, not a storm.
    Engine::GameObject& go = PrefabKit::Child(scene, parent, "UnlockConfetti", glm::vec3(0, 0.3f, 0));
    auto& confetti = go.AddComponent<Engine::ParticleSystem>();
    confetti.playOnAwake = false;
    confetti.loop = false;
    confetti.duration = 0.5f;
    confetti.shape = Engine::EmitterShape::Hemisphere;
    confetti.shapeRadius = 0.7f;
    confetti.bursts = {{0, 60}};
    confetti.emissionRate = 0;
    confetti.startLifetime = {1.1f, 1.7f};
    confetti.startSpeed = {4.5f, 7.5f};
    confetti.startSize = {0.2f, 0.32f};
    confetti.startRotation = {0, 360};
    confetti.angularVelocity = {-540, 540};
    confetti.startColor = Engine::ColorFromHex(0xFF5C8D);
    confetti.startColor2 = Engine::ColorFromHex(0x4FC3F7);
    confetti.randomColorBetween = true;
    confetti.endColorMultiplier = {1, 1, 1, 0.2f};
    confetti.fadeInTime = 0.0f;
    confetti.gravityModifier = 0.55f;
    confetti.drag = 1.2f;
    confetti.maxParticles = 72;
    confetti.particleShape = Engine::ParticleShape::Square;
    confetti.simulationSpace = Engine::SimulationSpace::World;
    Engine::GameObject& stars = PrefabKit::Child(scene, go.transform(), "Stars");
    auto& flash = stars.AddComponent<Engine::ParticleSystem>();
    Engine::EffectPresets::UnlockBurst(flash);
    flash.playOnAwake = false;
    flash.maxParticles = 32;
    return confetti;
}

IdleArcade::UnlockableSlot& EconomyPrefabs::UnlockSpot(Engine::Scene& scene, Engine::Transform& parent, const std::string& saveName,
                                                       const glm::vec3& localPosition, const ContentAssets& assets) {
    Engine::GameObject& go = PrefabKit::Child(scene, parent, saveName, localPosition);
    auto& slot = go.AddComponent<IdleArcade::UnlockableSlot>();
    PrefabKit::TriggerBox(go, glm::vec3(1.8f, 1.5f, 1.8f));
    Engine::GameObject& container = PrefabKit::Child(scene, go.transform(), "Container");
    PrefabKit::Shape(container, Engine::ShapeType::Ring, {2.0f, 0.02f, 2.0f}, {0, 0.02f, 0}, PrefabKit::kSlot).ringWidth = 0.15f;
    Engine::GameObject& center = PrefabKit::Child(scene, container.transform(), "CenterGroup");
    PrefabKit::Shape(center, Engine::ShapeType::Disc, {1.4f, 0.02f, 1.4f}, {0, 0.03f, 0}, PrefabKit::kSlot);
    Engine::GameObject& icon = PrefabKit::Child(scene, container.transform(), "MoneyIcon", glm::vec3(0, 0.4f, 0));
    PrefabKit::Shape(icon, Engine::ShapeType::Cylinder, {0.5f, 0.08f, 0.5f}, glm::vec3(0), {0.95f, 0.8f, 0.2f, 1});
    slot.container = &container;
    slot.centerGroup = &center;
    slot.moneyIcon = &icon;
    // The price still owed, on the pad just below the icon on screen; it shrinks away with the container.
    slot.moneyText = &PriceLabel(scene, container.transform(), {0, 0.05f, -0.45f});
    // The ring fills as the price is paid, over the pad's own ring; it shrinks away with the container.
    Lodgecraft::CircleProgressUI& fill = ProgressCirclePrefab::Build(scene, container.transform(), {0, 0.035f, 0}, 1.0f);
    if (auto* fade = fill.canvasGroupVisibility.Get()) fade->m_ShowByDefault = true;
    slot.paidFill = &fill;
    slot.unlockFX = &UnlockConfetti(scene, go.transform());
    slot.scaleUpAnimationConfig = assets.GetAnimation("slotScaleUp");
    slot.scaleDownAnimationConfig = assets.GetAnimation("slotScaleDown");
    slot.hidingScaleAnimationConfig = assets.GetAnimation("slotHide");
    return slot;
}

}  // namespace Lodgecraft::Content
