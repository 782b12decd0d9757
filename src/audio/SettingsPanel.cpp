/*
 * Ties the settings widgets to the audio preferences in both directions. Awake subscribes to the
 * buttons, toggles and sliders; their changes are written through volumeControl, and Refresh
 * copies the stored values back to the widgets. A toggle also triggers Refresh, since the switch
 * decides what its slider shows and whether it can move. Missing widgets are skipped one by one.
 */
#include "audio/SettingsPanel.h"

#include "audio/MixerVolumeControl.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "ui/widgets/Slider.h"
#include "ui/widgets/Toggle.h"

namespace Quillon {

namespace {

// A switched-off group's slider is greyed and ignores the pointer.
void Enable(Slider* slider, bool enabled) {
    if (!slider) return;
    slider->SetInteractable(enabled);
    // The group is added on the first call and found again on later ones, so the alpha is set on
    // the same component.
    auto* group = slider->GetComponent<Engine::CanvasGroup>();
    if (!group) group = &slider->gameObject().AddComponent<Engine::CanvasGroup>();
    group->SetAlpha(enabled ? 1.0f : 0.45f);
}

}  // namespace

// The widget fields must be filled before this runs: one assigned later gets no subscription.
void SettingsPanel::Awake() {
    if (Engine::Button* b = openButton.Get()) m_OpenToken = b->onClick.Subscribe([this] { Open(); });
    if (Engine::Button* b = closeButton.Get()) m_CloseToken = b->onClick.Subscribe([this] { Close(); });
    if (Toggle* t = musicToggle.Get()) m_MusicToggleToken = t->onValueChanged.Subscribe(this, &SettingsPanel::OnMusicToggled);
    if (Toggle* t = effectsToggle.Get()) m_EffectsToggleToken = t->onValueChanged.Subscribe(this, &SettingsPanel::OnEffectsToggled);
    if (Slider* s = musicSlider.Get()) m_MusicSliderToken = s->onValueChanged.Subscribe(this, &SettingsPanel::OnMusicVolume);
    if (Slider* s = effectsSlider.Get()) m_EffectsSliderToken = s->onValueChanged.Subscribe(this, &SettingsPanel::OnEffectsVolume);
    if (Engine::GameObject* d = dimmer.Get()) {
        if (auto* b = d->GetComponent<Engine::Button>()) m_DimToken = b->onClick.Subscribe([this] { Close(); });
    }
    Refresh();
}

// The subscriptions hold a pointer to this panel, so they are removed before it goes. Each widget
// is looked up again because it may have been destroyed first.
void SettingsPanel::OnDestroy() {
    if (Engine::Button* b = openButton.Get()) b->onClick.Unsubscribe(m_OpenToken);
    if (Engine::Button* b = closeButton.Get()) b->onClick.Unsubscribe(m_CloseToken);
    if (Engine::GameObject* d = dimmer.Get()) {
        if (auto* b = d->GetComponent<Engine::Button>()) b->onClick.Unsubscribe(m_DimToken);
    }
    if (Toggle* t = musicToggle.Get()) t->onValueChanged.Unsubscribe(m_MusicToggleToken);
    if (Toggle* t = effectsToggle.Get()) t->onValueChanged.Unsubscribe(m_EffectsToggleToken);
    if (Slider* s = musicSlider.Get()) s->onValueChanged.Unsubscribe(m_MusicSliderToken);
    if (Slider* s = effectsSlider.Get()) s->onValueChanged.Unsubscribe(m_EffectsSliderToken);
}

void SettingsPanel::Open() {
    // Comes before the check for an open panel, so a repeated Open still updates the widgets but
    // raises no event.
    Refresh();
    Engine::GameObject* p = panel.Get();
    if (!p || p->ActiveSelf()) return;
    p->SetActive(true);
    OnOpenChanged.Invoke(true);
}

void SettingsPanel::Close() {
    Engine::GameObject* p = panel.Get();
    if (!p || !p->ActiveSelf()) return;
    p->SetActive(false);
    OnOpenChanged.Invoke(false);
}

bool SettingsPanel::IsOpen() const {
    const Engine::GameObject* p = panel.Get();
    return p && p->ActiveSelf();
}

void SettingsPanel::Refresh() {
    const MixerVolumeControl* c = volumeControl.get();
    if (!c) return;
    const bool music = c->IsBGMEnabled(), effects = c->IsFXEnabled();
    // Set without notifying: a toggle's notification would write the same value back and call
    // Refresh from inside itself.
    if (Toggle* t = musicToggle.Get()) t->SetIsOnWithoutNotify(music);
    if (Toggle* t = effectsToggle.Get()) t->SetIsOnWithoutNotify(effects);
    if (Slider* s = musicSlider.Get()) s->SetValueWithoutNotify(c->BGMVol());
    if (Slider* s = effectsSlider.Get()) s->SetValueWithoutNotify(c->FXVol());
    Enable(musicSlider.Get(), music);
    Enable(effectsSlider.Get(), effects);
}

void SettingsPanel::OnMusicToggled(bool on) {
    // Written before Refresh reads it. With music stored at 0.7, switching off makes the slider
    // show 0, and switching on shows 0.7 again.
    if (volumeControl) volumeControl->SetIsBGMEnabled(on);
    Refresh();
}

void SettingsPanel::OnEffectsToggled(bool on) {
    if (volumeControl) volumeControl->SetIsFXEnabled(on);
    Refresh();
}

void SettingsPanel::OnMusicVolume(float volume) {
    // No Refresh is needed: the slider that raised the event already holds the value.
    if (volumeControl) volumeControl->SetBGMVol(volume);
}

void SettingsPanel::OnEffectsVolume(float volume) {
    if (volumeControl) volumeControl->SetFXVol(volume);
}

}  // namespace Quillon
