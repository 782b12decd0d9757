#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/store/KeyValueStore.h"

namespace Quillon {

// Encloses the code-side persistent values: small objects made with a key (or a function yielding
// it) and a default (or a function yielding it). Every read and write goes to the store; nobody is
// notified. Two values with the same key share one stored value.
class PlayerPrefPersistent {
public:
    PlayerPrefPersistent() = delete;

    // A function without arguments that yields R (a lambda, a std::function, a function pointer).
    template <class F, class R>
    static constexpr bool IsGetter = std::is_invocable_r_v<R, F&>;

    template <class T>
    class PersitstentValue {
    public:
        using KeyFunction = std::function<std::string()>;
        using DefaultFunction = std::function<T()>;

        PersitstentValue(Engine::KeyValueStore& store, std::string key, T defaultValue)
            : m_Store(&store),
              m_Key(std::move(key)),
              getDefaultValue([defaultValue] { return defaultValue; }) {}

        // Templates, so that a lambda picks these rather than converting to T (a captureless lambda
        // would convert to bool through its function pointer).
        template <class D>
            requires IsGetter<D, T>
        PersitstentValue(Engine::KeyValueStore& store, std::string key, D getDefault)
            : m_Store(&store), m_Key(std::move(key)), getDefaultValue(std::move(getDefault)) {}

        template <class K>
            requires IsGetter<K, std::string>
        PersitstentValue(Engine::KeyValueStore& store, K getKeyFunction, T defaultValue)
            : m_Store(&store), getKey(std::move(getKeyFunction)), getDefaultValue([defaultValue] { return defaultValue; }) {}

        template <class K, class D>
            requires IsGetter<K, std::string> && IsGetter<D, T>
        PersitstentValue(Engine::KeyValueStore& store, K getKeyFunction, D getDefault)
            : m_Store(&store), getKey(std::move(getKeyFunction)), getDefaultValue(std::move(getDefault)) {}

        virtual ~PersitstentValue() = default;

        virtual void SetValue(T value) = 0;
        virtual T GetValue() const = 0;

        T Value() const { return GetValue();
        }

    protected:
        // The key for one read or write: the fixed one as it is (a copy of a long key would take
        // from the heap at every read), a key function's answer kept in `scratch`.
        std::string_view Key(std::string& scratch) const {
            if (!getKey) return m_Key;
            scratch = getKey();
            return scratch;
        }

        Engine::KeyValueStore* m_Store;
        std::string m_Key;                // the key when it is fixed
        KeyFunction getKey;               // when set, evaluated again on every read and write
        DefaultFunction getDefaultValue;  // evaluated again on every read
    };

    class Int : public PersitstentValue<std::int32_t> {
    public:
        using PersitstentValue<std::int32_t>::PersitstentValue;
        void SetValue(std::int32_t value) override {
            std::string scratch;
            m_Store->SetInt(Key(scratch), value);
        }
        std::int32_t GetValue() const override {
            std::string scratch;
            return m_Store->GetInt(Key(scratch), getDefaultValue());
        }
    };

    class Float : public PersitstentValue<float> {
    public:
        using PersitstentValue<float>::PersitstentValue;
        void SetValue(float value) override {
            std::string scratch;
            m_Store->SetFloat(Key(scratch), value);
        }
        float GetValue() const override {
            std::string scratch;
            return m_Store->GetFloat(Key(scratch), getDefaultValue());
        }
    };

    class String : public PersitstentValue<std::string> {
    public:
        using PersitstentValue<std::string>::PersitstentValue;
        void SetValue(std::string value) override {
            std::string scratch;
            m_Store->SetString(Key(scratch), value);
        }
        std::string GetValue() const override {
            std::string scratch;
            return m_Store->GetString(Key(scratch), getDefaultValue());
        }
    };

    // Stored as integer 1 or 0; any stored integer other than 0 reads true.
    class Boolean : public PersitstentValue<bool> {
    public:
        using PersitstentValue<bool>::PersitstentValue;
        void SetValue(bool value) override {
            std::string scratch;
            m_Store->SetInt(Key(scratch), value ? 1 : 0);
        }
        bool GetValue() const override {
            std::string scratch;
            return m_Store->GetInt(Key(scratch), getDefaultValue() ? 1 : 0) != 0; }
    };
};

}  // namespace Quillon
