#pragma once
#include <memory>

#include "app/window/HudBuilder.h"
#include "audio/SettingsPanelBuilder.h"
#include "platform/core/Ref.h"

namespace Engine {
class AudioMixer;
class Camera;
class KeyValueStore;
class Scene;
}  // namespace Engine
namespace Quillon {
class MixerVolumeControl;
}
namespace Lodgecraft::Content {
class HotelLevelController;
}

namespace Lodgecraft::App {

class GameHost;

// What the window adds to a loaded hotel so that a person can play it, none of which a headless
// run needs: the main camera (with its brain) and a camera following the player from above when
// the level brings none, the sun when it has no light, the heads-up interface, the settings screen
// on the audio preferences, the mixer with its groups and the background music.
struct HotelDressing {
    Engine::Ref<Engine::Camera> camera;
    HudBuilder::Hud hud;
    Quillon::SettingsPanelBuilder::Result settings;
    std::shared_ptr<Engine::AudioMixer> mixer;
    std::shared_ptr<Quillon::MixerVolumeControl> volume;

    // `autoplay`: the game plays itself, so no hint tells a person how to walk.
    static HotelDressing Dress(Engine::Scene& scene, Content::HotelLevelController& level, Engine::KeyValueStore& store,
                               bool autoplay = false);
    // The HUD of one hotel: its money, joystick and block flag (again for each hotel of the list).
    static HudBuilder::Hud BuildHud(Engine::Scene& scene, Content::HotelLevelController& level, Engine::KeyValueStore& store,
                                    bool autoplay);
};

// What Esc does before it pauses: closes the settings panel if open, else the upgrade menu while the
// hotel plays. True when it closed one. (A recorded session replays it from its "back" event.)
bool CloseTopPanel(GameHost& host, const HotelDressing& dressing);

}  // namespace Lodgecraft::App
