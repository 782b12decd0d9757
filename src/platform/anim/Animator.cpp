#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace Engine {

const char* AnimatorParameterTypeName(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Float: return "Float";
        case AnimatorParameterType::Int: return "Int";
        case AnimatorParameterType::Bool: return "Bool";
        case AnimatorParameterType::Trigger: return "Trigger";
    }
    return "Unknown";
}

namespace {

const char* SetterFor(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Float: return "SetFloat";
        case AnimatorParameterType::Int: return "SetInteger";
        case AnimatorParameterType::Bool: return "SetBool";
        case AnimatorParameterType::Trigger: return "SetTrigger";
    }
    return "?";
}

// The exact bits of a float (memcpy, not bit_cast: the web toolchain's library has none).
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The per-cycle limit keeps a tiny clip under a huge frame from firing without end.
constexpr int kMaxLoopsPerUpdate = 16;

}  // namespace

void Animator::ReserveStorage() {
    // Storage made with the object, so that its first writes later on do not allocate.
    m_History.Reserve(historyCapacity);
    m_Parameters.reserve(16);
    m_PendingTriggers.reserve(4);
    m_CallStack.reserve(4);
}

void Animator::Awake() {
    if (!m_PoseEntered) EnterPose(defaultPose);
}

const std::string& Animator::CurrentPose() const { return m_PoseEntered ? m_CurrentPose : defaultPose; }

float Animator::PoseBlend() const {
    if (!(poseBlendTime > 0)) return 1;
    return std::clamp(PoseTime() / poseBlendTime, 0.0f, 1.0f);
}

float Animator::NormalizedClipTime() const {
    const AnimationClip* clip = FindClip(CurrentPose());
    if (!clip || !(clip->length > 0)) return 0;
    return m_ClipTime / clip->length;
}

// ---- Parameters ----

Animator::Parameter* Animator::Find(std::string_view name) {
    for (auto& p : m_Parameters) {
        if (p.name == name) return &p;
    }
    return nullptr;
}

const Animator::Parameter* Animator::Find(std::string_view name) const {
    for (const auto& p : m_Parameters) {
        if (p.name == name) return &p;
    }
    return nullptr;
}

void Animator::AddParameter(const std::string& name, AnimatorParameterType type) {
    if (Parameter* p = Find(name)) {
        if (p->type != type) {
            Log::Warning("Animator on '{}': parameter '{}' is already a {}; give the {} another name",
                         gameObject().Name(), name, AnimatorParameterTypeName(p->type), AnimatorParameterTypeName(type));
        }
        return;
    }
    m_Parameters.push_back(Parameter{name, type});
}

bool Animator::HasParameter(std::string_view name) const { return Find(name) != nullptr; }

std::optional<AnimatorParameterType> Animator::ParameterType(std::string_view name) const {
    if (const Parameter* p = Find(name)) return p->type;
    return std::nullopt;
}

Animator::Parameter* Animator::Writable(const std::string& name, AnimatorParameterType type, const char* setter) {
    if (m_Asleep) Wake();
    if (Parameter* p = Find(name)) {
        if (p->type == type) return p;
        if (std::find(m_Warned.begin(), m_Warned.end(), name) == m_Warned.end()) {
            m_Warned.push_back(name);
            Log::Warning("Animator on '{}': {} on '{}', which is a {} parameter; use {}", gameObject().Name(), setter,
                         name, AnimatorParameterTypeName(p->type), SetterFor(p->type));
        }
        return nullptr;
    }
    m_Parameters.push_back(Parameter{name, type});
    return &m_Parameters.back();
}

void Animator::Record(const Parameter& p, float value, bool changed) {
    if (historyCapacity == 0) return;
    // Parameters are only ever added, so the index names the parameter for good.
    const auto index = static_cast<std::uint32_t>(&p - m_Parameters.data());
    m_History.Push(Write{scene().GetTime().GameTimeExact(), index, p.type, value, changed}, historyCapacity);
}

std::vector<AnimatorRecord> Animator::History() const {
    std::vector<AnimatorRecord> out;
    out.reserve(m_History.size());
    for (const Write& w : m_History) out.push_back(AnimatorRecord{w.time, m_Parameters[w.parameter].name, w.type, w.value, w.changed});
    return out;
}

void Animator::SetFloat(const std::string& name, float value) {
    Parameter* p = Writable(name, AnimatorParameterType::Float, "SetFloat");
    if (!p) return;
    const bool changed = p->f != value;
    p->f = value;
    Record(*p, value, changed);
}

float Animator::GetFloat(std::string_view name) const {
    const Parameter* p = Find(name);
    return p && p->type == AnimatorParameterType::Float ? p->f : 0.0f;
}

void Animator::SetInteger(const std::string& name, int value) {
    Parameter* p = Writable(name, AnimatorParameterType::Int, "SetInteger");
    if (!p) return;
    const bool changed = p->i != value;
    p->i = value;
    Record(*p, static_cast<float>(value), changed);
}

int Animator::GetInteger(std::string_view name) const {
    const Parameter* p = Find(name);
    return p && p->type == AnimatorParameterType::Int ? p->i : 0;
}

void Animator::SetBool(const std::string& name, bool value) {
    Parameter* p = Writable(name, AnimatorParameterType::Bool, "SetBool");
    if (!p) return;
    const bool changed = p->b != value;
    p->b = value;
    Record(*p, value ? 1.0f : 0.0f, changed);
}

bool Animator::GetBool(std::string_view name) const {
    const Parameter* p = Find(name);
    return p && p->type == AnimatorParameterType::Bool && p->b;
}

void Animator::SetTrigger(const std::string& name) {
    Parameter* p = Writable(name, AnimatorParameterType::Trigger, "SetTrigger");
    if (!p) return;
    const bool changed = !p->b;
    if (changed) {
        p->b = true;
        m_PendingTriggers.push_back(name);
    }
    Record(*p, 1.0f, changed);
}

void Animator::ResetTrigger(const std::string& name) {
    Parameter* p = Writable(name, AnimatorParameterType::Trigger, "ResetTrigger");
    if (!p) return;
    const bool changed = p->b;
    if (changed) {
        p->b = false;
        m_PendingTriggers.erase(std::remove(m_PendingTriggers.begin(), m_PendingTriggers.end(), name),
                                m_PendingTriggers.end());
    }
    Record(*p, 0.0f, changed);
}

bool Animator::GetTrigger(std::string_view name) const {
    const Parameter* p = Find(name);
    return p && p->type == AnimatorParameterType::Trigger && p->b;
}

std::vector<float> Animator::HistoryOf(std::string_view parameter, bool changesOnly) const {
    std::vector<float> out;
    for (const Write& w : m_History) {
        if (m_Parameters[w.parameter].name == parameter && (w.changed || !changesOnly)) out.push_back(w.value);
    }
    return out;
}

// ---- Poses ----

void Animator::AddClip(AnimationClip clip) {
    if (m_Asleep) Wake();
    std::stable_sort(clip.events.begin(), clip.events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    ++m_ClipsSerial;
    for (auto& c : m_Clips) {
        if (c->name == clip.name) {
            c = std::make_shared<const AnimationClip>(std::move(clip));
            return;
        }
    }
    m_Clips.push_back(std::make_shared<const AnimationClip>(std::move(clip)));
}

const AnimationClip* Animator::FindClip(std::string_view pose) const {
    for (const auto& c : m_Clips) {
        if (c->name == pose) return c.get();
    }
    return nullptr;
}

void Animator::Play(const std::string& pose) { EnterPose(pose); }

void Animator::EnterPose(const std::string& pose) {
    if (m_Asleep) Wake();
    m_PreviousPose = m_PoseEntered ? m_CurrentPose : std::string();
    m_CurrentPose = pose;
    m_PoseEntered = true;
    m_PoseTime = 0;
    m_ClipTime = 0;
    m_ClipLoops = 0;
    m_ClipFresh = true;
    ++m_PoseSerial;
}

void Animator::Update() {
    const float dt = scene().GetTime().DeltaTime();
    if (m_Asleep) {  // woken by the engine, not by a call of ours: the frames before this one count
        m_PoseTime += static_cast<float>(scene().GetTime().GameTimeExact() - dt - m_AsleepSince);
        m_Asleep = false;
    }

    // One trigger per update, the oldest first, as a state machine takes one transition a frame.
    if (!m_PendingTriggers.empty()) {
        const std::string trigger = m_PendingTriggers.front();
        m_PendingTriggers.erase(m_PendingTriggers.begin());
        if (Parameter* p = Find(trigger)) p->b = false;
        EnterPose(trigger);
    }

    m_PoseTime += dt;
    AdvanceClip(dt);

    const float target = GetFloat(movementParameter);
    if (!(movementDampTime > 0)) {
        m_Movement = target;
    } else if (dt > 0) {
        m_Movement += (target - m_Movement) * (1.0f - std::exp(-dt / movementDampTime));
    }
    // Nothing left that an update would change (no clip, no trigger, the blend settled: a bed):
    // it sleeps until a parameter, a pose or a clip is set. The pose clock goes on while it sleeps.
    if (m_Clips.empty() && m_PendingTriggers.empty() && SameBits(m_Movement, target)) {
        m_Asleep = true;
        m_AsleepSince = scene().GetTime().GameTimeExact();
        SleepFrameCalls();
    }
}

float Animator::PoseTime() const {
    if (!m_Asleep) return m_PoseTime;
    return m_PoseTime + static_cast<float>(scene().GetTime().GameTimeExact() - m_AsleepSince);
}

void Animator::Wake() {
    m_PoseTime = PoseTime();
    m_Asleep = false;
    WakeFrameCalls();
}

void Animator::OnDisable() {
    // A disabled animator holds its clock: the time slept so far counts, the time off does not.
    if (m_Asleep) {
        m_PoseTime = PoseTime();
        m_Asleep = false;
    }
}

void Animator::AdvanceClip(float deltaTime) {
    // The current pose's clip, looked up again only after a pose change or a new clip. Held by
    // the member, so that a handler replacing it below does not free what is being read.
    if (m_ClipPoseSerial != m_PoseSerial || m_ClipClipsSerial != m_ClipsSerial) {
        m_ClipPoseSerial = m_PoseSerial;
        m_ClipClipsSerial = m_ClipsSerial;
        m_Clip.reset();
        for (const auto& c : m_Clips) {
            if (c->name == m_CurrentPose) {
                m_Clip = c;
                break;
            }
        }
    }
    const AnimationClip* clip = m_Clip.get();
    if (!clip || !(clip->length > 0)) {
        m_ClipFresh = false;
        return;
    }
    float rate = std::max(0.0f, speed) * clip->speed;
    if (!clip->speedParameter.empty()) rate *= GetFloat(clip->speedParameter);
    float delta = deltaTime * rate;
    if (!std::isfinite(delta) || delta < 0) delta = 0;
    if (delta == 0 && !m_ClipFresh) return;

    // A handler may add or replace clips or change the pose: the clip is held (shared, so nothing
    // is copied and a frame that passes events allocates nothing) and read as it was.
    const float length = clip->length;
    const bool loop = clip->loop;
    const std::string& next = clip->nextPose;
    const std::vector<AnimationEvent>& events = clip->events;
    const std::uint64_t serial = m_PoseSerial;

    bool inclusive = m_ClipFresh;
    m_ClipFresh = false;
    float from = m_ClipTime;
    float to = from + delta;

    auto fire = [&](float a, float b, bool withStart) {
        for (const auto& e : events) {
            if ((withStart ? e.time >= a : e.time > a) && e.time <= b) {
                FireEvent(e.functionName);
                if (m_PoseSerial != serial) return false;
            }
        }
        return true;
    };

    if (loop) {
        for (int cycle = 0;; ++cycle) {
            if (to < length) {
                m_ClipTime = to;
                fire(from, to, inclusive);
                return;
            }
            if (cycle == kMaxLoopsPerUpdate) {
                m_ClipTime = std::fmod(to, length);
                return;
            }
            m_ClipTime = length;
            if (!fire(from, length, inclusive)) return;
            ++m_ClipLoops;
            to -= length;
            from = 0;
            m_ClipTime = 0;
            inclusive = true;
        }
    }

    const bool ends = to >= length && from < length;
    m_ClipTime = std::min(to, length);
    if (!fire(from, m_ClipTime, inclusive)) return;
    if (ends && !next.empty()) EnterPose(next);
}

// ---- Events ----

void Animator::AddEventHandler(std::string functionName, Component& owner, Handler handler) {
    if (&owner.gameObject() != &gameObject()) {
        Log::Error("Animation event handler '{}' of '{}' not added: put the handling component on '{}', the animator's object",
                   functionName, owner.gameObject().Name(), gameObject().Name());
        return;
    }
    if (!handler) return;
    m_Handlers.push_back(EventHandler{std::move(functionName), Ref<Component>(&owner), std::make_shared<const Handler>(std::move(handler))});
}

void Animator::RemoveEventHandlers(const Component& owner) {
    m_Handlers.erase(std::remove_if(m_Handlers.begin(), m_Handlers.end(),
                                    [&](const EventHandler& h) { return h.owner.Get() == &owner || !h.owner; }),
                     m_Handlers.end());
}

int Animator::FireEvent(std::string_view functionName) {
    // The handlers are gathered first (a handler may add or remove handlers) onto a stack kept on
    // the animator: nested events stack above and pop back, and a steady frame allocates nothing.
    std::vector<std::shared_ptr<const Handler>>& calls = m_CallStack;
    const std::size_t base = calls.size();
    for (const auto& h : m_Handlers) {
        if (h.name == functionName && h.owner && !h.owner->IsDestroying()) calls.push_back(h.handler);
    }
    const std::size_t end = calls.size();
    struct Pop {
        std::vector<std::shared_ptr<const Handler>>& calls;
        std::size_t base;
        ~Pop() { calls.resize(base); }
    } pop{calls, base};
    if (end == base) {
        // Looked up without building the key: an event nobody handles may pass every frame.
        constexpr std::string_view kPrefix = "event:";
        const auto warned = std::find_if(m_Warned.begin(), m_Warned.end(), [&](const std::string& w) {
            return w.size() == kPrefix.size() + functionName.size() && std::string_view(w).starts_with(kPrefix) &&
                   std::string_view(w).substr(kPrefix.size()) == functionName;
        });
        if (warned == m_Warned.end()) {
            const std::string name(functionName);
            m_Warned.push_back("event:" + name);
            Log::Warning("Animation event '{}' on '{}' has no handler; add one with Animator::AddEventHandler", name,
                         gameObject().Name());
        }
        return 0;
    }
    for (std::size_t k = base; k < end; ++k) {
        // Held here: nested events may grow (and move) the stack while this one runs.
        const std::shared_ptr<const Handler> call = calls[k];
        try {
            (*call)();
        } catch (const std::exception& e) {
            Log::Error("Animation event '{}' on '{}' failed: {}", std::string(functionName), gameObject().Name(), e.what());
        } catch (...) {
            Log::Error("Animation event '{}' on '{}' failed with an unknown error", std::string(functionName), gameObject().Name());
        }
    }
    return static_cast<int>(end - base);
}

}  // namespace Engine
