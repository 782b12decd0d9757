#include "content/GameStatePrefab.h"

#include <string>

#include "audio/ReferentialAudioSource.h"
#include "content/PrefabKit.h"
#include "content/SoundBank.h"
#include "framework/StateGameController.h"
#include "framework/template/GameOverUI.h"
#include "framework/template/StateBasedGameLoopManager.h"
#include "framework/template/StateBasedLevelEndSoundFX.h"
#include "framework/template/StateBasedWinParticleController.h"
#include "framework/template/StateUIController.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/ColorUtils.h"
#include "platform/render/EffectPresets.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/cards/PanelCardBuilder.h"
#include "ui/visibility/CanvasGroupVisibility.h"
#include "ui/visibility/ComposeCanvasElementVisibilityController.h"
#include "ui/visibility/RectTransformTween.h"

namespace Lodgecraft::Content {

namespace {

using Engine::GameObject;
using Engine::Transform;

constexpr glm::vec2 kCardSize{760, 560};

Engine::Button& CardButton(const Quillon::PanelCardBuilder& cards, const std::string& name, Transform& card, glm::vec2 topLeft,
                           const std::string& caption, glm::vec4 color) {
    auto& image = cards.Picture(name, card, topLeft, {300, 110}, "rounded:24", color);
    auto& button = image.gameObject().AddComponent<Engine::Button>();
    auto& text = cards.Label("Caption", image.transform(), {0, 0}, {300, 110}, caption, 48, Engine::TextAnchor::MiddleCenter, true);
    text.SetColor(glm::vec4(1));
    return button;
}

Engine::AudioSource& Jingle(Engine::Scene& s, Transform& parent, const std::string& name,
                            const std::shared_ptr<Quillon::ReferentialSoundClip>& sound) {
    GameObject& go = PrefabKit::Child(s, parent, name);
    auto& source = go.AddComponent<Engine::AudioSource>();
    if (sound) go.AddComponent<Quillon::ReferentialAudioSource>().clip = sound;
    return source;
}

}  // namespace

GameStatePrefab::Parts GameStatePrefab::Build(Engine::Scene& s, Quillon::StateGameController& controller, const SoundBank* sounds) {
    Parts out;
    GameObject& host = controller.gameObject();

    GameObject& root = s.CreateGameObject("GameStateCanvas");
    root.AddComponent<Engine::RectTransform>();
    auto& canvas = root.AddComponent<Engine::Canvas>();
    canvas.SetRenderMode(Engine::CanvasRenderMode::ScreenSpaceOverlay);
    canvas.SetScaleMode(Engine::CanvasScaleMode::ScaleWithScreenSize);
    canvas.SetReferenceResolution({1080, 1920});
    canvas.SetMatchWidthOrHeight(0.5f);
    // Over the level's own interface (an upgrade menu left open when the last purchase won the
    // hotel would take the tap meant for Next), under the settings screen.
    canvas.SetSortingOrder(kSortingOrder);
    out.canvas = &canvas;

    const Quillon::PanelCardBuilder cards(s, Engine::ColorFromHex(0x3B3656));
    Engine::RectTransform& panel = cards.Stretched("GameOverPanel", root.transform());
    auto& gameOver = panel.gameObject().AddComponent<Quillon::Template::GameOverUI>();
    out.gameOver = &gameOver;

    // The backdrop darkens the hotel as it fades in; its contents are off while it is transparent.
    Engine::RectTransform& backdrop = cards.Stretched("Backdrop", panel.transform());
    auto& group = backdrop.gameObject().AddComponent<Engine::CanvasGroup>();
    Engine::RectTransform& contents = cards.Stretched("Contents", backdrop.transform());
    auto& dim = contents.gameObject().AddComponent<Engine::Image>();
    dim.SetColor(glm::vec4(0.08f, 0.06f, 0.16f, 0.55f));
    auto& fade = backdrop.gameObject().AddComponent<Quillon::CanvasGroupVisibility>();
    fade.m_Container = &contents;
    fade.m_CanvasGroup = &group;
    fade.m_AnimationTime = 0.35f;
    out.backdropFade = &fade;

    Engine::Image& card = cards.CentredCard("Card", contents.transform(), kCardSize, "rounded:40", glm::vec4(1, 1, 1, 0.97f));
    auto& title = cards.Label("Title", card.transform(), {0, 60}, {kCardSize.x, 120}, "Hotel complete!", 72,
                              Engine::TextAnchor::MiddleCenter, true);
    gameOver.title = &title;
    // The hotel shows one of the two at a time (Next for a won hotel, Replay for one that was not),
    // so both sit in the middle.
    gameOver.replayButton = &CardButton(cards, "ReplayButton", card.transform(), {230, 360}, "REPLAY", Engine::ColorFromHex(0x7A6FD0));
    gameOver.nextButton = &CardButton(cards, "NextButton", card.transform(), {230, 360}, "NEXT", Engine::ColorFromHex(0x3FB46B));
    // Three gold stars between the title and Next, shown with Next (a won hotel) only; they let
    // taps through.
    for (int i = 0; i < 3; ++i) {
        const float size = i == 1 ? 200.0f : 150.0f;
        const float centre = 150.0f + 150.0f * static_cast<float>(i - 1);
        auto& star = cards.Label("Star" + std::to_string(i), gameOver.nextButton->transform(), {centre - size / 2, i == 1 ? -222.0f : -190.0f},
                                 {size, size}, "\u2605", size * 0.9f, Engine::TextAnchor::MiddleCenter, true);
        star.SetColor(Engine::ColorFromHex(0xFFC83D));
        star.SetRaycastTarget(false);
    }

    // The card slides up from below the screen; the slide sits outside the backdrop, which is off
    // while hidden, so that it can start in the same call as the fade.
    GameObject& slideObject = s.CreateGameObject("CardSlide", &panel.transform());
    slideObject.AddComponent<Engine::RectTransform>();
    auto& slide = slideObject.AddComponent<Quillon::RectTransformTween>();
    slide.container = card.GetRectTransform();
    slide.hidePosition = {0, kCardHiddenOffset};
    slide.transitionDuration = 0.35f;
    out.cardSlide = &slide;

    auto& visibility = panel.gameObject().AddComponent<Quillon::ComposeCanvasElementVisibilityController>();
    visibility.visibilityControllers = {&backdrop.gameObject(), &slideObject};
    out.panelVisibility = &visibility;

    auto& stateUI = host.AddComponent<Quillon::Template::StateUIController>();
    stateUI.gameOverUI = &gameOver;
    out.stateUI = &stateUI;

    auto& endSounds = host.AddComponent<Quillon::Template::StateBasedLevelEndSoundFX>();
    endSounds.m_gameController = &controller;
    endSounds.winSound = &Jingle(s, host.transform(), "WinSound", sounds ? sounds->win : nullptr);
    endSounds.loseSound = &Jingle(s, host.transform(), "LoseSound", sounds ? sounds->lose : nullptr);
    out.endSounds = &endSounds;

    // Confetti falls over the middle of the hotel.
    GameObject& confetti = PrefabKit::Child(s, host.transform(), "WinConfetti", {0, 9, 0});
    auto& particles = confetti.AddComponent<Engine::ParticleSystem>();
    Engine::EffectPresets::Confetti(particles);
    particles.playOnAwake = false;
    auto& winEffect = host.AddComponent<Quillon::Template::StateBasedWinParticleController>();
    winEffect.gameController = &controller;
    winEffect.winParticle = &particles;
    out.winEffect = &winEffect;

    // Last: it starts the first level when the scene starts.
    auto& loop = host.AddComponent<Quillon::Template::StateBasedGameLoopManager>();
    loop.gameController = &controller;
    loop.stateUI = &stateUI;
    // A won hotel is complete: playing it again would end it at once, and the loop starts it afresh
    // when the list comes round to it. Next is the only way on.
    loop.replayWonLevels = false;
    out.loopManager = &loop;
    return out;
}

}  // namespace Lodgecraft::Content
