#pragma once
#include <cstdint>
#include <string>
#include <utility>

#include "platform/event/Event.h"
#include "platform/store/KeyValueStore.h"

namespace Quillon {

// A shared persistent integer: an editor-authored record naming one key and one default, handed
// by the scene to every component that stands for the same quantity.
class PPrefInt {
public:
    struct ValueChangedData {
        std::int32_t oldValue;
        std::int32_t newValue;
    };

    PPrefInt(Engine::KeyValueStore& store, std::string key, std::int32_t defaultValue)
        : key(std::move(key)), defaultValue(defaultValue), m_Store(&store) {}
    PPrefInt(const PPrefInt&) = delete;
    PPrefInt& operator=(const PPrefInt&) = delete;

    // What the store yields now; nothing is cached.
    std::int32_t Get() const { return m_Store->GetInt(key, defaultValue); }
    operator std::int32_t() const { return Get(); }

    // Writes, then raises ValueChanged(old, new) if what the store yields changed.
    void Set(std::int32_t newValue) {
        const std::int32_t oldValue = Get();
        m_Store->SetInt(key, newValue);
        Changed(oldValue);
    }

    // Deletes the key, so that reads yield defaultValue; raises ValueChanged if that is a change.
    void Clear() {
        const std::int32_t oldValue = Get();
        m_Store->DeleteKey(key);
        Changed(oldValue);
    }

    std::string key;  // editor-set, never changed by the game
    std::int32_t defaultValue;  // editor-set, never changed by the game
    // A failing listener is logged and the others still run: the write has already happened.
    Engine::Event<ValueChangedData> ValueChanged{Engine::ListenerErrors::LogAndContinue};

private:
    void Changed(std::int32_t oldValue) {
        const std::int32_t newValue = Get();
        if (oldValue != newValue) ValueChanged.Invoke(ValueChangedData{oldValue, newValue});
    }

    Engine::KeyValueStore* m_Store;
};

}  // namespace Quillon
