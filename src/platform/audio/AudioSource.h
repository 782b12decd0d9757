#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixerGroup.h"
#include "platform/core/Component.h"

namespace Engine {

class AudioSystem;

// A sound player on a game object: one main clip (Play, Stop, Pause, loop) plus any number of
// overlapping one-shots. Its playing state is exact in game frames whatever the output is: a voice
// runs on the scene's unscaled clock (times its pitch), as a sound device does, so a game paused
// with time scale 0 still hears its sounds through; pausing sound is Pause/UnPause.
// A non-looping voice stops being "playing" on the first frame at which its clip length has passed.
// Disabling the source, deactivating or destroying its object stops every voice. The scene's
// AudioSystem, if there is one, carries the voices to an output; without it the source is silent
// but keeps the same state.
class AudioSource final : public Component {
public:
    static constexpr float kMinPitch = 0.1f;
    static constexpr float kMaxPitch = 3.0f;
    static constexpr std::size_t kMaxOneShots = 32;  // past this the oldest one-shot is cut

    AudioSource() = default;
    ~AudioSource() override;

    const std::shared_ptr<const AudioClip>& Clip() const { return m_Clip; }
    // A different clip stops the main voice (one-shots go on).
    void SetClip(std::shared_ptr<const AudioClip> clip);
    bool Loop() const { return m_Loop; }
    // Takes effect on a playing main voice: turning it off lets the present pass finish.
    void SetLoop(bool loop);
    // Play whenever the source becomes enabled and active, the first time being its creation.
    bool PlayOnAwake() const { return m_PlayOnAwake; }
    void SetPlayOnAwake(bool playOnAwake) { m_PlayOnAwake = playOnAwake; }
    float Volume() const { return m_Volume; }
    // Clamped to [0, 1]; reaches playing voices at once.
    void SetVolume(float volume);
    float Pitch() const { return m_Pitch; }
    // Clamped to [kMinPitch, kMaxPitch]; applies to voices started afterwards.
    void SetPitch(float pitch);
    const std::shared_ptr<AudioMixerGroup>& OutputAudioMixerGroup() const { return m_Output; }
    // Null sends the source straight to the output, untouched by any mixer.
    void SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group);

    // Starts the clip from its beginning (restarts it if it plays). Without a clip nothing plays.
    // A disabled source or one on an inactive object does not play and logs why.
    void Play();
    // Stops the main voice and every one-shot.
    void Stop();
    // Holds every voice where it is; UnPause resumes them. A paused source is not playing.
    void Pause();
    void UnPause();
    // Plays a clip once over whatever plays, without touching Clip(); volumeScale in [0, 1].
    void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);

    // True while the main voice or a one-shot is playing (not paused, not over).
    bool IsPlaying() const;
    bool IsPaused() const;
    // Seconds into the main clip (wrapped for loops); 0 when stopped or over.
    float Time() const;
    // Voices started and not yet over, one-shots included, paused ones included.
    std::size_t VoiceCount() const;

    void ReserveStorage() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    bool WantsFrameCalls() const override { return false; }

private:
    friend class AudioSystem;

    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        double position = 0;  // clip seconds played up to `syncedAt`, not wrapped
        double syncedAt = 0;  // unscaled scene time of the last fold
        float pitch = 1;
        float volumeScale = 1;
        bool loop = false;
        bool paused = false;
        VoiceId device = 0;
        float sentGain = -1;
    };

    double Now() const;
    static double PositionAt(const Voice& v, double now);
    static bool OverAt(const Voice& v, double now);
    static void Fold(Voice& v, double now);
    bool CanPlay() const;
    float GainOf(const Voice& v) const;
    AudioSystem* System();
    void StartVoice(Voice& v);
    void EndVoice(Voice& v);
    // Drops voices that are over and sends changed gains; false once no voice is left.
    bool Refresh();

    std::shared_ptr<const AudioClip> m_Clip;
    std::shared_ptr<AudioMixerGroup> m_Output;
    bool m_Loop = false;
    bool m_PlayOnAwake = false;
    float m_Volume = 1.0f;
    float m_Pitch = 1.0f;

    std::optional<Voice> m_Main;
    std::vector<Voice> m_OneShots;
    VoiceRequest m_Request;  // StartVoice's, reused
    AudioSystem* m_System = nullptr;  // the scene's, which outlives every object of it
    bool m_Tracked = false;
};

}  // namespace Engine
