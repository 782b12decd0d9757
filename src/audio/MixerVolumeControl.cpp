/*
 * Keeps the switches and volumes of music and effects in the store and pushes them to the mixer in
 * decibels. A setter writes at most one preference, then UpdateMixer reads all of them back, so
 * the mixer follows the store and not the caller's argument. A switched-off group reads as volume
 * 0 and reaches the mixer at -80 dB, while its stored level stays.
 */
#include "audio/MixerVolumeControl.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace Quillon {

namespace {
bool Usable(float volume, const char* what) {
    if (!std::isnan(volume)) return true;
    Engine::Log::Warning("{} was given not-a-number and kept its stored level; pass a volume from 0 to 1", what);
    return false;
}
}  // namespace

void MixerVolumeControl::SetIsBGMEnabled(bool enabled) {
    BgmOn().SetValue(enabled);
    UpdateMixer();
}

void MixerVolumeControl::SetIsFXEnabled(bool enabled) {
    FxOn().SetValue(enabled);
    UpdateMixer();
}

float MixerVolumeControl::BGMVol() const { return IsBGMEnabled() ? BgmVolume().Value() : 0.0f; }

float MixerVolumeControl::FXVol() const { return IsFXEnabled() ? FxVolume().Value() : 0.0f; }

void MixerVolumeControl::SetBGMVol(float volume) {
    if (IsBGMEnabled() && Usable(volume, "The music volume")) BgmVolume().SetValue(volume);
    UpdateMixer();
}

void MixerVolumeControl::SetFXVol(float volume) {
    if (IsFXEnabled() && Usable(volume, "The effects volume")) FxVolume().SetValue(volume);
    UpdateMixer();
}

float MixerVolumeControl::LinearToLogVolume(float linearScale) {
    const float v = linearScale > 0.0001f ? std::min(linearScale, 1.0f) : 0.0001f;  // NaN takes the floor
    // A volume of 0.5 gives about -6 dB; 2.0 is first cut to 1 and gives 0 dB.
    return 20.0f * std::log10(v);
}

void MixerVolumeControl::UpdateMixer() {
    if (!mixer) return;
    const float fx = LinearToLogVolume(FXVol());
    mixer->SetFloat("BGM_Volume", LinearToLogVolume(BGMVol()));
    mixer->SetFloat("FX_Volume", fx);
    mixer->SetFloat("IMP_Volume", fx);
}

}  // namespace Quillon
