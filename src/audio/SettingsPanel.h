#pragma once
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/event/Event.h"

namespace Engine {
class Button;
}

namespace Quillon {

class MixerVolumeControl;
class Slider;
class Toggle;

// The settings screen: binds the music and effects switches and sliders to the audio preferences.
// A switch writes IsBGMEnabled / IsFXEnabled; a slider writes BGMVol / FXVol. While a group is
// off its slider shows 0 and cannot be moved (a write would be dropped anyway); switching it on
// brings back the stored level. The widgets show the stored preferences whenever the panel opens.
class SettingsPanel final : public Engine::Component {
public:
    std::shared_ptr<MixerVolumeControl> volumeControl;  // editor-set
    Engine::Ref<Toggle> musicToggle;                    // editor-set
    Engine::Ref<Toggle> effectsToggle;
    Engine::Ref<Slider> musicSlider;
    Engine::Ref<Slider> effectsSlider;
    Engine::Ref<Engine::GameObject> panel;        // shown while open
    Engine::Ref<Engine::Button> openButton;       // the gear
    Engine::Ref<Engine::Button> closeButton;
    Engine::Ref<Engine::GameObject> dimmer;       // a click on the dimmed game around the window closes too

    // Raised with true on opening and false on closing.
    Engine::Event<bool> OnOpenChanged;

    bool WantsFrameCalls() const override { return false; }
    void Awake() override;
    void OnDestroy() override;

    void Open();
    void Close();
    bool IsOpen() const;
    // Puts the widgets to the stored preferences.
    void Refresh();

private:
    void OnMusicToggled(bool on);
    void OnEffectsToggled(bool on);
    void OnMusicVolume(float volume);
    void OnEffectsVolume(float volume);

    Engine::Event<>::Token m_OpenToken = 0, m_CloseToken = 0, m_DimToken = 0;
    Engine::Event<bool>::Token m_MusicToggleToken = 0, m_EffectsToggleToken = 0;
    Engine::Event<float>::Token m_MusicSliderToken = 0, m_EffectsSliderToken = 0;
};

}  // namespace Quillon
