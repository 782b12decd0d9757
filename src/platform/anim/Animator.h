#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimatorParameterType.h"
#include "platform/anim/AnimatorRecord.h"
#include "platform/core/RingBuffer.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Engine {

// An animation controller: named parameters that game code sets, a tiny pose model that the
// window turns into procedural poses, and animation events that call components of the same
// object by name.
//
// Parameters: float, int, bool and trigger, by name. Setting a parameter that was never declared
// declares it with the setter's type; using it later with another type is refused (logged once).
// Reading an unknown parameter gives 0 / false. Every write is kept in History() (bounded).
//
// Poses: the animator starts in `defaultPose`. In each of its updates it consumes the oldest
// pending trigger, which enters the pose of the same name (a trigger set again while pending is
// still one trigger; ResetTrigger withdraws it). A pose may have a clip: the clip's clock runs at
// the scene's scaled time × speed, fires the clip's events as it passes them, and a clip that does
// not loop enters its `nextPose` when it ends. Parameters and triggers set before the animator's
// update in a frame are seen in that update; later ones in the next frame's.
// A disabled animator keeps its parameters and pending triggers and holds its clock.
class Animator final : public Component {
public:
    using Handler = std::function<void()>;

    std::string defaultPose = "Idle";
    // Seconds over which the window crossfades from the previous pose (PoseBlend).
    float poseBlendTime = 0.15f;
    // The float parameter that MovementBlend() follows, and how quickly (seconds; 0 follows at once).
    std::string movementParameter = "MovingBlendKey";
    float movementDampTime = 0.1f;
    // Multiplies every clip's speed; negative counts as 0.
    float speed = 1;
    // Most writes kept in History(); the oldest are dropped first. The storage is made in Awake,
    // so a busy animator records without allocating.
    std::size_t historyCapacity = 4096;

    void ReserveStorage() override;
    void Awake() override;
    void Update() override;
    void OnDisable() override;

    // ---- Parameters ----
    // Declares a parameter at its zero value (a re-declaration of the same type keeps the value).
    void AddParameter(const std::string& name, AnimatorParameterType type);
    bool HasParameter(std::string_view name) const;
    std::optional<AnimatorParameterType> ParameterType(std::string_view name) const;

    void SetFloat(const std::string& name, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(const std::string& name, int value);
    int GetInteger(std::string_view name) const;
    void SetBool(const std::string& name, bool value);
    bool GetBool(std::string_view name) const;
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    // True while the trigger is set and not yet consumed.
    bool GetTrigger(std::string_view name) const;

    // ---- Poses (read by the window) ----
    // Registers the timing of a pose; a clip of the same name replaces the earlier one.
    void AddClip(AnimationClip clip);
    const AnimationClip* FindClip(std::string_view pose) const;
    // Enters a pose now, whatever triggers are pending.
    void Play(const std::string& pose);
    const std::string& CurrentPose() const;
    const std::string& PreviousPose() const { return m_PreviousPose; }
    // Seconds of scaled time spent in the current pose.
    float PoseTime() const;
    // 0 right after a pose change, 1 once poseBlendTime has passed.
    float PoseBlend() const;
    // The current pose's clip clock in seconds (wrapped for a looping clip), and as a share of its length.
    float ClipTime() const { return m_ClipTime; }
    float NormalizedClipTime() const;
    // How many times the current pose's looping clip has wrapped round.
    int ClipLoops() const { return m_ClipLoops; }
    // The movement parameter, smoothed over movementDampTime; what the window blends walking by.
    float MovementBlend() const { return m_Movement; }
    // Counts pose changes; lets a reader notice a pose entered again.
    std::uint64_t PoseSerial() const { return m_PoseSerial; }

    // ---- Events ----
    // A handler for the animation event `functionName`, owned by a component of this animator's
    // object (as animation events are delivered). Handlers whose owner is gone are skipped.
    void AddEventHandler(std::string functionName, Component& owner, Handler handler);
    void RemoveEventHandlers(const Component& owner);
    // Calls every handler of that name, in registration order; a throwing handler is logged and
    // the others still run. Returns how many ran. An event nobody handles is logged once per name.
    int FireEvent(std::string_view functionName);

    // ---- Record ----
    // The writes kept, oldest first (made on each call).
    std::vector<AnimatorRecord> History() const;
    // The values written to one parameter, oldest first; only writes that changed it when asked.
    std::vector<float> HistoryOf(std::string_view parameter, bool changesOnly = false) const;
    void ClearHistory() { m_History.clear(); }

private:
    struct Parameter {
        std::string name;
        AnimatorParameterType type;
        float f = 0;
        int i = 0;
        bool b = false;  // bools, and triggers while pending
    };
    struct EventHandler {
        std::string name;
        Ref<Component> owner;
        std::shared_ptr<const Handler> handler;  // shared with the calls in flight
    };

    Parameter* Find(std::string_view name);
    const Parameter* Find(std::string_view name) const;
    // The parameter to write, declared if new; null (and logged once) on a type clash.
    Parameter* Writable(const std::string& name, AnimatorParameterType type, const char* setter);
    // One write as kept: the parameter by its index, so that a write copies no name.
    struct Write {
        double time = 0;
        std::uint32_t parameter = 0;
        AnimatorParameterType type = AnimatorParameterType::Float;
        float value = 0;
        bool changed = false;
    };
    void Record(const Parameter& p, float value, bool changed);
    void EnterPose(const std::string& pose);
    // Back to updating every frame, the time asleep added to the pose clock.
    void Wake();
    void AdvanceClip(float deltaTime);

    std::vector<Parameter> m_Parameters;
    std::vector<std::string> m_PendingTriggers;  // in the order they were set
    // Shared, so that an advance holds its clip (events, next pose) without copying it while a
    // handler replaces or adds clips.
    std::vector<std::shared_ptr<const AnimationClip>> m_Clips;
    std::vector<EventHandler> m_Handlers;
    std::vector<std::shared_ptr<const Handler>> m_CallStack;  // FireEvent's handlers, nested calls stacked
    std::vector<std::string> m_Warned;  // names already warned about
    RingBuffer<Write> m_History;

    std::string m_CurrentPose;
    std::string m_PreviousPose;
    bool m_PoseEntered = false;
    bool m_ClipFresh = true;  // events at time 0 fire on the clip's first advance
    float m_PoseTime = 0;
    float m_ClipTime = 0;
    int m_ClipLoops = 0;
    float m_Movement = 0;
    std::uint64_t m_PoseSerial = 0;
    std::uint64_t m_ClipsSerial = 0;  // counts AddClip
    bool m_Asleep = false;     // frame calls put to sleep by Update (see there)
    double m_AsleepSince = 0;  // the game time of the last update before
    // The clip of the current pose as last looked up, and the serials it was looked up at.
    std::shared_ptr<const AnimationClip> m_Clip;
    std::uint64_t m_ClipPoseSerial = ~0ull;
    std::uint64_t m_ClipClipsSerial = ~0ull;
};

}  // namespace Engine
