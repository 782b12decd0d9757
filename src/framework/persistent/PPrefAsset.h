#pragma once
#include <string>
#include <utility>

#include "platform/event/Event.h"
#include "platform/store/KeyValueStore.h"

namespace Quillon {

// What the four shared value assets have in common: one key and one default, handed by the scene
// to every component that stands for the same quantity. Nothing is cached; every read asks the
// store. Codec says how T is kept in the store (Read(store, key, default), Write(store, key, value)).
template <class T, class Codec>
class PPrefAsset {
public:
    struct ValueChangedData {
        T oldValue;
        T newValue;
    };

    PPrefAsset(Engine::KeyValueStore& store, std::string key, T defaultValue)
        : key(std::move(key)), defaultValue(std::move(defaultValue)), m_Store(&store) {}
    PPrefAsset(const PPrefAsset&) = delete;
    PPrefAsset& operator=(const PPrefAsset&) = delete;

    T Get() const { return Codec::Read(*m_Store, key, defaultValue); }
    operator T() const { return Get(); }

    // Writes, then raises ValueChanged(old, new) if what the store yields changed.
    void Set(const T& newValue) {
        T oldValue = Get();
        Codec::Write(*m_Store, key, newValue);
        Changed(std::move(oldValue));
    }

    // Deletes the key, so that reads yield defaultValue; raises ValueChanged if that is a change.
    void Clear() {
        T oldValue = Get();
        m_Store->DeleteKey(key);
        Changed(std::move(oldValue));
    }

    std::string key;  // editor-set, never changed by the game
    T defaultValue;   // editor-set, never changed by the game
    // A failing listener is logged and the others still run: the write has already happened.
    Engine::Event<ValueChangedData> ValueChanged{Engine::ListenerErrors::LogAndContinue};

private:
    void Changed(T oldValue) {
        T newValue = Get();  // what the store yields now, not the argument
        if (oldValue != newValue) ValueChanged.Invoke(ValueChangedData{std::move(oldValue), std::move(newValue)});
    }

    Engine::KeyValueStore* m_Store;
};

}  // namespace Quillon
