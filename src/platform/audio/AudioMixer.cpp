/*
 * Keeps a tree of volume groups under "Master" and lets callers set their volumes in decibels
 * through named parameters. A parameter is bound to its group by ExposeVolume, after which
 * SetFloat and GetFloat reach that group's volume by the parameter's name. Volumes are stored in
 * decibels and turned into linear factors on reading, multiplied up the parent chain to give a
 * group's final gain.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace Engine {

bool AudioMixerGroup::SetVolumeDecibels(float dB) {
    // std::clamp would let not-a-number through, as its comparisons are all false; infinities are
    // simply held at the limits.
    if (std::isnan(dB)) return false;
    m_VolumeDb = std::clamp(dB, AudioMixer::kMinDecibels, AudioMixer::kMaxDecibels);
    return true;
}

float AudioMixerGroup::Gain() const { return AudioMixer::DecibelsToGain(m_VolumeDb); }

float AudioMixerGroup::EffectiveGain() const {
    float gain = 1.0f;
    // Multiplying gains adds decibels: -6 dB under a -6 dB parent gives -12 dB, about 0.25. One
    // group at the floor silences everything below it.
    for (const AudioMixerGroup* g = this; g; g = g->m_Parent) gain *= g->Gain();
    return gain;
}

AudioMixer::AudioMixer(std::string name) : m_Name(std::move(name)) {
    m_Groups.push_back(std::make_unique<AudioMixerGroup>(*this, "Master", nullptr));
}

std::shared_ptr<AudioMixer> AudioMixer::Create(std::string name) {
    // The mixer has to be owned by a shared_ptr, because AddGroup and FindGroup call
    // shared_from_this.
    return std::shared_ptr<AudioMixer>(new AudioMixer(std::move(name)));
}

std::shared_ptr<AudioMixer> AudioMixer::CreateDefault(std::string name) {
    auto mixer = Create(std::move(name));
    mixer->AddGroup("BGM");
    mixer->AddGroup("FX");
    mixer->AddGroup("IMP");
    // Exposing looks the group up by name, so the groups must be added first.
    mixer->ExposeVolume("Master_Volume", "Master");
    mixer->ExposeVolume("BGM_Volume", "BGM");
    mixer->ExposeVolume("FX_Volume", "FX");
    mixer->ExposeVolume("IMP_Volume", "IMP");
    return mixer;
}

// Each group sits in its own allocation, so the returned pointer stays good when m_Groups grows;
// child groups and parameters rely on this for the pointers they keep.
AudioMixerGroup* AudioMixer::FindRaw(std::string_view name) const {
    for (const auto& g : m_Groups) {
        if (g->Name() == name) return g.get();
    }
    return nullptr;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::AddGroup(const std::string& name, const std::string& parent) {
    // Names must stay unique, since lookups return the first match.
    if (FindRaw(name)) {
        Log::Error("Mixer '{}' already has a group '{}'; give the new group another name", m_Name, name);
        return nullptr;
    }
    AudioMixerGroup* parentGroup = FindRaw(parent);
    if (!parentGroup) {
        Log::Error("Mixer '{}' has no group '{}' to put '{}' under; add the parent first", m_Name, parent, name);
        return nullptr;
    }
    m_Groups.push_back(std::make_unique<AudioMixerGroup>(*this, name, parentGroup));
    // Aliasing pointer: holding a group keeps its mixer alive.
    return std::shared_ptr<AudioMixerGroup>(shared_from_this(), m_Groups.back().get());
}

std::shared_ptr<AudioMixerGroup> AudioMixer::FindGroup(std::string_view name) const {
    AudioMixerGroup* g = FindRaw(name);
    if (!g) return nullptr;
    return std::shared_ptr<AudioMixerGroup>(std::const_pointer_cast<AudioMixer>(shared_from_this()), g);
}

const AudioMixer::Parameter* AudioMixer::FindParameter(std::string_view name) const {
    for (const auto& p : m_Parameters) {
        if (p.name == name) return &p;
    }
    return nullptr;
}

bool AudioMixer::ExposeVolume(const std::string& parameter, const std::string& group) {
    AudioMixerGroup* g = FindRaw(group);
    if (!g) {
        Log::Error("Mixer '{}' has no group '{}' whose volume '{}' could expose; add the group first", m_Name, group,
                   parameter);
        return false;
    }
    // Only the parameter name has to be new; one group may be exposed under several names.
    if (FindParameter(parameter)) {
        Log::Error("Mixer '{}' already exposes '{}'; choose another parameter name", m_Name, parameter);
        return false;
    }
    m_Parameters.push_back({parameter, g});
    return true;
}

bool AudioMixer::SetFloat(std::string_view parameter, float dB) {
    const Parameter* p = FindParameter(parameter);
    if (!p) {
        Log::Warning("Mixer '{}' exposes no parameter '{}'; expose it with ExposeVolume first", m_Name, parameter);
        return false;
    }
    if (std::isnan(dB)) {
        Log::Warning("Mixer '{}' parameter '{}' was given not-a-number; pass decibels from -80 to 20", m_Name,
                     parameter);
        return false;
    }
    // A value beyond the limits is clamped and still returns true, so GetFloat may read back
    // something other than what was passed.
    return p->group->SetVolumeDecibels(dB);
}

std::optional<float> AudioMixer::GetFloat(std::string_view parameter) const {
    // An unknown name gives an empty result without a log entry, unlike SetFloat.
    const Parameter* p = FindParameter(parameter);
    if (!p) return std::nullopt;
    return p->group->VolumeDecibels();
}

std::vector<std::string> AudioMixer::ExposedParameters() const {
    std::vector<std::string> out;
    for (const auto& p : m_Parameters) out.push_back(p.name);
    return out;
}

float AudioMixer::DecibelsToGain(float dB) {
    if (!(dB > kMinDecibels)) return 0.0f;  // the floor, and not-a-number, are silent
    // Amplitude scale: 0 dB gives 1 and -20 dB gives 0.1.
    return std::pow(10.0f, std::min(dB, kMaxDecibels) / 20.0f);
}

}  // namespace Engine
