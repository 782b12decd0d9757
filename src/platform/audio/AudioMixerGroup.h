#pragma once
#include <string>

namespace Engine {

class AudioMixer;

// One group of a mixer: a volume in decibels and a parent group. A source routed to a group is
// heard at the product of the gains of the group and all its parents. Owned by its mixer; hold it
// through the shared pointer the mixer hands out, which keeps the mixer alive too.
class AudioMixerGroup {
public:
    AudioMixerGroup(AudioMixer& mixer, std::string name, AudioMixerGroup* parent)
        : m_Mixer(&mixer), m_Name(std::move(name)), m_Parent(parent) {}
    AudioMixerGroup(const AudioMixerGroup&) = delete;
    AudioMixerGroup& operator=(const AudioMixerGroup&) = delete;

    const std::string& Name() const { return m_Name; }
    AudioMixer& Mixer() const { return *m_Mixer; }
    AudioMixerGroup* Parent() const { return m_Parent; }

    float VolumeDecibels() const { return m_VolumeDb; }
    // Clamped to the mixer's range; not-a-number is refused (returns false).
    bool SetVolumeDecibels(float dB);
    // This group's own linear gain.
    float Gain() const;
    // Gain of this group times the gains of its parents up to the root.
    float EffectiveGain() const;

private:
    AudioMixer* m_Mixer;
    std::string m_Name;
    AudioMixerGroup* m_Parent;
    float m_VolumeDb = 0.0f;
};

}  // namespace Engine
