#pragma once
#include <string>
#include <string_view>
#include <utility>

#include "platform/event/Event.h"
#include "platform/store/KeyValueStore.h"

namespace Quillon {

// A shared persistent text: an editor-authored record naming one key and one default, handed by
// the scene to every component that stands for the same quantity. Compares by text equality.
class PPrefString {
public:
    struct ValueChangedData {
        std::string oldValue;
        std::string newValue;
    };

    PPrefString(Engine::KeyValueStore& store, std::string key, std::string_view defaultValue)
        : key(std::move(key)), defaultValue(defaultValue), m_Store(&store) {}
    PPrefString(const PPrefString&) = delete;
    PPrefString& operator=(const PPrefString&) = delete;

    // What the store yields now; nothing is cached.
    std::string Get() const { return m_Store->GetString(key, defaultValue); }
    operator std::string() const { return Get(); }

    // Writes, then raises ValueChanged(old, new) if what the store yields changed.
    void Set(std::string_view newValue) {
        const std::string oldValue = Get();
        m_Store->SetString(key, newValue);
        Changed(oldValue);
    }

    // Deletes the key, so that reads yield defaultValue; raises ValueChanged if that is a change.
    void Clear() {
        const std::string oldValue = Get();
        m_Store->DeleteKey(key);
        Changed(oldValue);
    }

    std::string key;  // editor-set, never changed by the game
    std::string defaultValue;  // editor-set, never changed by the game
    // A failing listener is logged and the others still run: the write has already happened.
    Engine::Event<ValueChangedData> ValueChanged{Engine::ListenerErrors::LogAndContinue};

private:
    void Changed(const std::string& oldValue) {
        std::string newValue = Get();
        if (oldValue != newValue) ValueChanged.Invoke(ValueChangedData{oldValue, std::move(newValue)});
    }

    Engine::KeyValueStore* m_Store;
};

}  // namespace Quillon
