/*
 * Adds what a person needs to see, hear and steer a loaded hotel, and decides which panel Esc
 * closes. Dress makes the mixer first, because the volume control, the music and the window sounds
 * all depend on it; the scene objects follow, then the HUD and the settings panel. The main
 * camera, the following camera and the sun are made only where the scene has none, while the
 * ground and the music object are added on each call.
 */
#include "app/window/HotelDressing.h"

#include "app/GameHost.h"
#include "app/window/ClearOfHud.h"
#include "app/window/WindowSounds.h"
#include "audio/MixerVolumeControl.h"
#include "audio/ReferentialAudioSource.h"
#include "content/SoundBank.h"
#include "content/GameValues.h"
#include "content/HotelLevelController.h"
#include "audio/SettingsPanel.h"
#include "framework/StateGameController.h"
#include "upgrades/FitToParent.h"
#include "upgrades/UpgradeMenu.h"
#include "framework/persistent/PPrefBool.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipSynth.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/CameraSystem.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/render/ColorUtils.h"
#include "platform/render/Light.h"
#include "platform/render/ShapeRenderer.h"

namespace Lodgecraft::App {

namespace {

// Made once per process and shared: the tune takes a moment to synthesise.
Engine::ClipSynth& Clips() {
    static Engine::ClipSynth clips;
    return clips;
}

}  // namespace

HotelDressing HotelDressing::Dress(Engine::Scene& scene, Content::HotelLevelController& level, Engine::KeyValueStore& store,
                                   bool autoplay) {
    HotelDressing out;
    Engine::CameraSystem::Of(scene);
    out.mixer = Engine::AudioMixer::CreateDefault();
    out.volume = std::make_shared<Quillon::MixerVolumeControl>(store);
    out.volume->mixer = out.mixer;
    // Called by hand, since the control is held by a shared pointer and not added to a game
    // object. The mixer is assigned first so that it is there when the control is enabled.
    out.volume->OnEnable();
    {
        // The braces end this build scope before BuildHud, as HudBuilder::Build opens one of its
        // own.
        auto build = scene.Build();
        Engine::Camera* camera = Engine::Camera::Main(scene);
        // A main camera the level brings keeps its own settings, and no brain is added to it here.
        if (!camera) {
            Engine::GameObject& go = scene.CreateGameObject("Main Camera");
            go.SetTag("MainCamera");
            camera = &go.AddComponent<Engine::Camera>();
            camera->fieldOfView = 42;
            camera->farClipPlane = 200;
            camera->backgroundColor = Engine::ColorFromHex(0x9ED8C6);
            go.AddComponent<Engine::CameraBrain>();
        }
        out.camera = camera;
        Engine::GameObject* player = level.player.character.Get();
        if (player && !scene.FindObjectOfType<Engine::VirtualCamera>(true)) {
            // From behind and above, a little ahead of the player, following with a short lag.
            Engine::GameObject& go = scene.CreateGameObject("PlayerCamera");
            auto& follow = go.AddComponent<Engine::VirtualCamera>();
            follow.follow = &player->transform();
            follow.lookAt = &player->transform();
            // With the look-at point 1.5 ahead of the player, the view drops 24 over a run of 15.6
            // + 1.5 = 17.1, about 54.5 degrees below the horizontal.
            follow.followOffset = {0, 24.0f, -15.6f};
            follow.lookAtOffset = {0, 0, 1.5f};
            follow.damping = {0.25f, 0.25f, 0.25f};
            follow.fieldOfView = 42;
        }
        if (!scene.FindObjectOfType<Engine::Light>()) {
            Engine::GameObject& sun = scene.CreateGameObject("Sun");
            auto& light = sun.AddComponent<Engine::Light>();
            light.intensity = 0.9f;
            // The horizontal part is 0.75 long against a drop of 1, so the light falls at about 53
            // degrees to the ground.
            sun.transform().SetForward(glm::vec3(0.45f, -1.0f, 0.6f));
        }
        auto& ground = scene.CreateGameObject("Ground").AddComponent<Engine::ShapeRenderer>();
        ground.shape = Engine::ShapeType::Plane;
        ground.size = {400, 0, 400};
        ground.center = {0, -0.45f, 0};
        // The same colour as the fallback camera's background, which helps hide the edge of the
        // plane; change the two together.
        ground.color = Engine::ColorFromHex(0x9ED8C6);
        ground.castShadows = false;

        // Only a window plays the tune: it fills the level's reference, which the player loads.
        Engine::GameObject& musicObject = scene.CreateGameObject("BackgroundMusic");
        auto& music = musicObject.AddComponent<Engine::AudioSource>();
        // A level with a sound bank must have its backgroundMusic reference set, because it is
        // dereferenced next. Without a bank, a fresh reference carries the tune.
        std::shared_ptr<Quillon::ReferentialSoundClip> tune =
            level.sounds ? level.sounds->backgroundMusic : std::make_shared<Quillon::ReferentialSoundClip>();
        // A clip that is already there is kept. Otherwise the process-wide clip goes into the
        // shared reference, so whoever else holds that reference sees it too.
        if (!tune->clip) tune->clip = Clips().Get(Engine::ClipSynth::kBackgroundMusic);
        musicObject.AddComponent<Quillon::ReferentialAudioSource>().clip = tune;
        music.SetLoop(true);
        music.SetVolume(Content::SoundBank::kMusicVolume);
        music.SetOutputAudioMixerGroup(out.mixer->FindGroup("BGM"));
        music.SetPlayOnAwake(true);
    }
    out.hud = BuildHud(scene, level, store, autoplay);
    out.settings = Quillon::SettingsPanelBuilder::Build(scene, out.volume);
    scene.AddSystem<WindowSounds>(out.mixer->FindGroup("FX")).Apply(scene);
    return out;
}

HudBuilder::Hud HotelDressing::BuildHud(Engine::Scene& scene, Content::HotelLevelController& level, Engine::KeyValueStore& store,
                                        bool autoplay) {
    HudBuilder::Hud hud = HudBuilder::Build(scene, level.values ? level.values->money : nullptr, level.player.joystickData,
                                            level.values ? level.values->isBlockInputPlayer : nullptr, &store, autoplay,
                                            level.values ? level.values->firstRoom : nullptr);
    if (Engine::Canvas* canvas = hud.canvas.Get()) {
        // Placed on the canvas object, so each HUD that is built gets its own, wired to that HUD's
        // counter.
        auto& clear = canvas->gameObject().AddComponent<ClearOfHud>();
        clear.counter = hud.moneyCounter ? hud.moneyCounter->GetRectTransform() : nullptr;
        clear.framing = level.cameraFraming;
        // Without a menu panel menuFit keeps its default, and the counter and framing are still
        // wired.
        if (Engine::RectTransform* panel = level.menu.panel.Get()) clear.menuFit = panel->GetComponent<FitToParent>();
    }
    return hud;
}

// Closes at most one panel per call: with both open while the hotel plays, the first call closes
// the settings and the second the menu. False tells the caller that the press is still unused.
bool CloseTopPanel(GameHost& host, const HotelDressing& dressing) {
    if (Quillon::SettingsPanel* settings = dressing.settings.panel.Get(); settings && settings->IsOpen()) {
        settings->Close();
        return true;
    }
    // Under a won hotel's panel the menu stays as it is: Esc pauses there.
    Content::HotelLevelController* level = host.Level();
    const Quillon::StateGameController* state = host.GameController();
    const bool playing = state && state->CurrentState() == Quillon::StateGameController::State::Playing;
    // The pointer is null unless there is a level and the state is Playing, so a menu left open in
    // another state does not use up the press.
    if (UpgradeMenu* menu = level && playing ? level->menu.menu.Get() : nullptr; menu && menu->IsShown()) {
        menu->Close();
        return true;
    }
    return false;
}

}  // namespace Lodgecraft::App
