#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioMixerGroup.h"

namespace Engine {

// A mixer asset: a tree of groups under "Master" and named parameters in decibels, each driving
// one group's volume. Shared by pointer between the records and sources that use it.
class AudioMixer : public std::enable_shared_from_this<AudioMixer> {
public:
    static constexpr float kMinDecibels = -80.0f;  // silent
    static constexpr float kMaxDecibels = 20.0f;

    // A mixer with only its "Master" group.
    static std::shared_ptr<AudioMixer> Create(std::string name);
    // The game's mixer: "Master" with "BGM" (music), "FX" (effects) and "IMP" (important effects)
    // below it, exposing "Master_Volume", "BGM_Volume", "FX_Volume" and "IMP_Volume".
    static std::shared_ptr<AudioMixer> CreateDefault(std::string name = "GameMixer");

    const std::string& Name() const { return m_Name; }

    // Adds a group below `parent`; returns null (and logs) if the name is taken or the parent is unknown.
    std::shared_ptr<AudioMixerGroup> AddGroup(const std::string& name, const std::string& parent = "Master");
    std::shared_ptr<AudioMixerGroup> FindGroup(std::string_view name) const;
    std::shared_ptr<AudioMixerGroup> Master() const { return FindGroup("Master"); }

    // Exposes a group's volume under a parameter name; false (and a log line) if either is wrong.
    bool ExposeVolume(const std::string& parameter, const std::string& group);
    // Sets an exposed parameter in decibels, clamped to [-80, 20]. False for an unknown parameter
    // or not-a-number, which leave everything as it was.
    bool SetFloat(std::string_view parameter, float dB);
    // The parameter's present value in decibels, or nothing if it is not exposed.
    std::optional<float> GetFloat(std::string_view parameter) const;
    std::vector<std::string> ExposedParameters() const;

    // 10^(dB/20); -80 dB and below is exactly 0.
    static float DecibelsToGain(float dB);

    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

private:
    struct Parameter {
        std::string name;
        AudioMixerGroup* group;
    };
    explicit AudioMixer(std::string name);
    AudioMixerGroup* FindRaw(std::string_view name) const;
    const Parameter* FindParameter(std::string_view name) const;

    std::string m_Name;
    std::vector<std::unique_ptr<AudioMixerGroup>> m_Groups;
    std::vector<Parameter> m_Parameters;
};

}  // namespace Engine
