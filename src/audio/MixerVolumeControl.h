#pragma once
#include <array>
#include <memory>
#include <string>

#include "framework/persistent/PlayerPrefPersistent.h"
#include "platform/audio/AudioMixer.h"
#include "platform/store/KeyValueStore.h"

namespace Quillon {

// The player's audio preferences (music and effects, each on/off and a linear volume), kept in
// the persistent store and applied to the mixer in decibels. A settings screen binds its toggles
// and sliders to the properties. An editor-authored record: fill the fields, then call OnEnable.
class MixerVolumeControl {
public:
    explicit MixerVolumeControl(Engine::KeyValueStore& store) : m_Store(&store) {}
    MixerVolumeControl(const MixerVolumeControl&) = delete;
    MixerVolumeControl& operator=(const MixerVolumeControl&) = delete;

    // Editor-set. The mixer may be absent: preferences are then stored and nothing else happens.
    std::shared_ptr<Engine::AudioMixer> mixer;
    std::string playerPrefPrefix = kDefaultPrefix;

    // The store's keys are the prefix followed by each of these (music on, effects on, music
    // volume, effects volume).
    static constexpr const char* kDefaultPrefix = "AudioPreference_";
    static constexpr std::array<const char*, 4> kKeySuffixes = {"_BGM_ON", "_FX_ON", "_BGM_VOL", "_FX_VOL"};

    const std::shared_ptr<Engine::AudioMixer>& Mixer() const { return mixer; }

    bool IsBGMEnabled() const { return BgmOn().Value(); }
    void SetIsBGMEnabled(bool enabled);
    bool IsFXEnabled() const { return FxOn().Value(); }
    void SetIsFXEnabled(bool enabled);
    // The stored volume while the group is on, else 0. Writes while the group is off are dropped,
    // so switching it on again brings back the level it had.
    float BGMVol() const;
    void SetBGMVol(float volume);
    float FXVol() const;
    void SetFXVol(float volume);

    // "BGM_Volume" from the music volume; "FX_Volume" and "IMP_Volume" from the effects volume.
    void UpdateMixer();
    // 20·log10 of the volume clamped to [0.0001, 1]: 1 → 0 dB, 0 → -80 dB (not-a-number too).
    static float LinearToLogVolume(float linearScale);

    // The record's load: stored preferences reach the mixer at start-up.
    void OnEnable() { UpdateMixer(); }

private:
    // Made afresh on every access, so that a changed prefix takes effect at once.
    PlayerPrefPersistent::Boolean BgmOn() const { return {*m_Store, playerPrefPrefix + kKeySuffixes[0], true}; }
    PlayerPrefPersistent::Boolean FxOn() const { return {*m_Store, playerPrefPrefix + kKeySuffixes[1], true}; }
    PlayerPrefPersistent::Float BgmVolume() const { return {*m_Store, playerPrefPrefix + kKeySuffixes[2], 1.0f}; }
    PlayerPrefPersistent::Float FxVolume() const { return {*m_Store, playerPrefPrefix + kKeySuffixes[3], 1.0f}; }

    Engine::KeyValueStore* m_Store;
};

}  // namespace Quillon
