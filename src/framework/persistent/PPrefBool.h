#pragma once
#include <string>
#include <utility>

#include "platform/event/Event.h"
#include "platform/store/KeyValueStore.h"

namespace Quillon {

// A shared persistent flag, stored as integer 1 or 0. It reads true only when the stored integer is
// exactly 1 (unlike PlayerPrefPersistent::Boolean, which takes anything but 0).
class PPrefBool {
public:
    struct ValueChangedData {
        bool oldValue;
        bool newValue;
    };

    PPrefBool(Engine::KeyValueStore& store, std::string key, bool defaultValue)
        : key(std::move(key)), defaultValue(defaultValue), m_Store(&store) {}
    PPrefBool(const PPrefBool&) = delete;
    PPrefBool& operator=(const PPrefBool&) = delete;

    // What the store yields now; nothing is cached.
    bool Get() const { return m_Store->GetInt(key, defaultValue ? 1 : 0) == 1; }
    operator bool() const { return Get(); }

    // Writes, then raises ValueChanged(old, new) if what the store yields changed.
    void Set(bool newValue) {
        const bool oldValue = Get();
        m_Store->SetInt(key, newValue ? 1 : 0);
        Changed(oldValue);
    }

    // Deletes the key, so that reads yield defaultValue; raises ValueChanged if that is a change.
    void Clear() {
        const bool oldValue = Get();
        m_Store->DeleteKey(key);
        Changed(oldValue);
    }

    std::string key;  // editor-set, never changed by the game
    bool defaultValue;  // editor-set, never changed by the game
    // A failing listener is logged and the others still run: the write has already happened.
    Engine::Event<ValueChangedData> ValueChanged{Engine::ListenerErrors::LogAndContinue};

private:
    void Changed(bool oldValue) {
        const bool newValue = Get();
        if (oldValue != newValue) ValueChanged.Invoke(ValueChangedData{oldValue, newValue});
    }

    Engine::KeyValueStore* m_Store;
};

}  // namespace Quillon
