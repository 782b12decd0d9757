#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace Engine {

// The persistent key-value store: one flat key space of 32-bit integers, 32-bit floats and texts.
// Reads never fail: an absent key, or a key holding another kind, yields the default. Writes are
// visible to reads at once; Commit() makes the writes since the last commit durable, all or none.
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;

    virtual std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const = 0;
    virtual float GetFloat(std::string_view key, float defaultValue) const = 0;
    virtual std::string GetString(std::string_view key, std::string_view defaultValue) const = 0;

    // A write replaces whatever the key held, of any kind.
    virtual void SetInt(std::string_view key, std::int32_t value) = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    virtual bool HasKey(std::string_view key) const = 0;

    // Called at the end of every frame and at shutdown. Never throws: a failed commit is logged
    // and its changes are kept for the next one.
    virtual void Commit() = 0;
};

}  // namespace Engine
