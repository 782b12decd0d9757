/*
 * Keeps the bookkeeping of an audio output without producing sound. Play logs the request in a
 * fixed ring, then files a voice under a fresh id in m_Active, where the setters and queries look
 * it up. Stop moves that voice's map node to m_SpareNodes, from which a later Play takes it back.
 * Nothing here ends a voice by time: it stays active until Stop is called. The ring is separate
 * from the voices, so stopping one leaves its record in place.
 */
#include "platform/audio/NullAudioBackend.h"

#include <algorithm>
#include <cstring>

namespace Engine {

NullAudioBackend::NullAudioBackend() {
    m_SpareNodes.reserve(kSpareNodes);
    // Nodes for the first voices, their names with room for a scene object's name.
    std::map<VoiceId, Voice> made;
    // The keys 0 to 31 only serve to build the nodes; Play overwrites the key before a node enters
    // m_Active.
    for (std::size_t i = 0; i < kPreparedNodes; ++i) made[i].request.sourceName.reserve(kRecordedName);
    while (!made.empty()) m_SpareNodes.push_back(made.extract(made.begin()));
}

void NullAudioBackend::Record(const VoiceRequest& request) {
    Recorded& r = m_Record[m_RecordCount % kRecorded];
    ++m_RecordCount;
    r.clip = request.clip;
    r.loop = request.loop;
    r.gain = request.gain;
    r.pitch = request.pitch;
    r.oneShot = request.oneShot;
    // A 70-character name is stored as its first 63. No terminator is written, so readers must use
    // nameLength.
    r.nameLength = std::min(request.sourceName.size(), kRecordedName);
    std::memcpy(r.name, request.sourceName.data(), r.nameLength);
}

std::vector<VoiceRequest> NullAudioBackend::Played() const {
    const std::size_t n = std::min(m_RecordCount, kRecorded);
    std::vector<VoiceRequest> out;
    out.reserve(n);
    // After 300 requests n is 256 and i runs from 44 to 299: slots 44 to 255, then 0 to 43, which
    // is oldest first.
    for (std::size_t i = m_RecordCount - n; i < m_RecordCount; ++i) {
        const Recorded& r = m_Record[i % kRecorded];
        VoiceRequest& request = out.emplace_back();
        request.clip = r.clip;
        request.loop = r.loop;
        request.gain = r.gain;
        request.pitch = r.pitch;
        request.oneShot = r.oneShot;
        request.sourceName.assign(r.name, r.nameLength);
    }
    return out;
}

VoiceId NullAudioBackend::Play(const VoiceRequest& request) {
    Record(request);
    // A request without a clip is still recorded, but gets id 0, which no voice has because
    // m_NextId starts at 1.
    if (!request.clip) return 0;
    const VoiceId id = m_NextId++;
    if (m_SpareNodes.empty()) {
        m_Active[id] = Voice{id, request, false, false};
        return id;
    }
    // A node of a voice that ended: its name keeps its storage, so a steady game allocates nothing.
    auto node = std::move(m_SpareNodes.back());
    m_SpareNodes.pop_back();
    node.key() = id;
    Voice& v = node.mapped();
    v.id = id;
    v.request = request;
    v.paused = false;
    v.expiring = false;
    m_Active.insert(std::move(node));
    return id;
}

void NullAudioBackend::Stop(VoiceId voice) {
    auto it = m_Active.find(voice);
    if (it == m_Active.end()) return;
    auto node = m_Active.extract(it);
    node.mapped().request.clip.reset();  // the clip is not held past its voice
    // Past kSpareNodes the node is freed instead, so the list never outgrows the capacity reserved
    // in the constructor.
    if (m_SpareNodes.size() < kSpareNodes) m_SpareNodes.push_back(std::move(node));
}

void NullAudioBackend::SetPaused(VoiceId voice, bool paused) {
    if (auto it = m_Active.find(voice); it != m_Active.end()) it->second.paused = paused;
}

void NullAudioBackend::SetGain(VoiceId voice, float gain) {
    if (auto it = m_Active.find(voice); it != m_Active.end()) it->second.request.gain = gain;
}

void NullAudioBackend::SetLoop(VoiceId voice, bool loop, double) {
    if (auto it = m_Active.find(voice); it != m_Active.end()) {
        it->second.request.loop = loop;
        // Only a mark: the voice stays in m_Active, and looping it again clears the mark.
        it->second.expiring = !loop;
    }
}

int NullAudioBackend::CountPlayed(std::string_view clipName) const {
    int n = 0;
    for (std::size_t i = 0; i < std::min(m_RecordCount, kRecorded); ++i) {
        if (m_Record[i].clip && m_Record[i].clip->Name() == clipName) ++n;
    }
    return n;
}

std::vector<NullAudioBackend::Voice> NullAudioBackend::Active() const {
    std::vector<Voice> out;
    out.reserve(m_Active.size());
    for (const auto& [id, v] : m_Active) out.push_back(v);
    return out;
}

// The pointer refers into the map node, so don't keep it past Stop: the node may be freed or
// reused for another voice.
const NullAudioBackend::Voice* NullAudioBackend::Find(VoiceId voice) const {
    auto it = m_Active.find(voice);
    return it == m_Active.end() ? nullptr : &it->second;
}

bool NullAudioBackend::IsPlaying(std::string_view clipName) const {
    for (const auto& [id, v] : m_Active) {
        if (!v.paused && v.request.clip && v.request.clip->Name() == clipName) return true;
    }
    return false;
}

}  // namespace Engine
