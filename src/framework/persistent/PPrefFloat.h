#pragma once
#include <string>
#include <utility>

#include "platform/event/Event.h"
#include "platform/store/KeyValueStore.h"

namespace Quillon {

// A shared persistent float: an editor-authored record naming one key and one default, handed by
// the scene to every component that stands for the same quantity. Compares by numeric inequality.
class PPrefFloat {
public:
    struct ValueChangedData {
        float oldValue;
        float newValue;
    };

    PPrefFloat(Engine::KeyValueStore& store, std::string key, float defaultValue)
        : key(std::move(key)), defaultValue(defaultValue), m_Store(&store) {}
    PPrefFloat(const PPrefFloat&) = delete;
    PPrefFloat& operator=(const PPrefFloat&) = delete;

    // What the store yields now; nothing is cached.
    float Get() const { return m_Store->GetFloat(key, defaultValue); }
    operator float() const { return Get(); }

    // Writes, then raises ValueChanged(old, new) if what the store yields changed.
    void Set(float newValue) {
        const float oldValue = Get();
        m_Store->SetFloat(key, newValue);
        Changed(oldValue);
    }

    // Deletes the key, so that reads yield defaultValue; raises ValueChanged if that is a change.
    void Clear() {
        const float oldValue = Get();
        m_Store->DeleteKey(key);
        Changed(oldValue);
    }

    std::string key;  // editor-set, never changed by the game
    float defaultValue;  // editor-set, never changed by the game
    // A failing listener is logged and the others still run: the write has already happened.
    Engine::Event<ValueChangedData> ValueChanged{Engine::ListenerErrors::LogAndContinue};

private:
    void Changed(float oldValue) {
        const float newValue = Get();
        if (oldValue != newValue) ValueChanged.Invoke(ValueChangedData{oldValue, newValue});
    }

    Engine::KeyValueStore* m_Store;
};

}  // namespace Quillon
