#pragma once
#include <memory>

#include "platform/core/Ref.h"

namespace Engine {
class Button;
class Canvas;
class Text;
class Scene;
class Transform;
}  // namespace Engine

namespace Quillon {

class MixerVolumeControl;
class SettingsPanel;
class Slider;
class Toggle;

// Builds the settings screen on the interface: a gear button in the top-right corner and, opened
// by it, a window over the dimmed game with a switch and a slider each for music and sound effects,
// bound to the audio preferences (SettingsPanel), and a button to record the session. Laid out for a 1080 x 1920 reference canvas; the
// window stays centred on other screens.
class SettingsPanelBuilder {
public:
    struct Result {
        Engine::Ref<SettingsPanel> panel;
        Engine::Ref<Engine::Canvas> canvas;  // the canvas it made, when none was given
        Engine::Ref<Engine::Button> gearButton;
        Engine::Ref<Engine::Button> closeButton;
        Engine::Ref<Toggle> musicToggle;
        Engine::Ref<Toggle> effectsToggle;
        Engine::Ref<Slider> musicSlider;
        Engine::Ref<Slider> effectsSlider;
        // "Record this session": the host that can record connects it (a game without does not).
        Engine::Ref<Engine::Button> recordButton;
        Engine::Ref<Engine::Text> recordLabel;
    };

    // Under `canvas` (the Transform of a screen-space canvas), or on a canvas of its own drawn above
    // the game's interface when it is null. Opens its own build scope.
    static Result Build(Engine::Scene& scene, std::shared_ptr<MixerVolumeControl> volumeControl,
                        Engine::Transform* canvas = nullptr);

    // The sorting order of the canvas it makes: above the game's interface.
    static constexpr int kSortingOrder = 50;
};

}  // namespace Quillon
