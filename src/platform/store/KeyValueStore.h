#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

// The kind of value a key holds.
enum class StoreKind { Int, Float, String };

// "an integer", "a number with a fraction", "a text": for messages about a key of the wrong kind.
inline const char* DescribeKind(StoreKind kind) {
    switch (kind) {
        case StoreKind::Int: return "an integer";
        case StoreKind::Float: return "a number with a fraction";
        case StoreKind::String: return "a text";
    }
    return "a value";
}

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
    // The kind the key holds; none when it is absent. For checking what a save holds.
    virtual std::optional<StoreKind> KindOf(std::string_view key) const = 0;

    // Called at the end of every frame and at shutdown. Never throws: a failed commit is logged
    // and its changes are kept for the next one.
    virtual void Commit() = 0;

    // Changes no commit has made durable yet (after a failed one); 0 for a store that keeps
    // nothing on disk. Nonzero at the end of a run means they are lost.
    virtual std::size_t UnsavedCount() const { return 0; }
    // Why the last commit failed, naming the file; empty while commits succeed.
    virtual std::string LastWriteError() const { return {}; }

    // Makes room for `count` keys not written yet, so that their first writes during play take
    // nothing from the heap (a slot's first payment, an upgrade bought). For quiet moments.
    virtual void ReserveKeys(std::size_t count) { (void)count; }
};

}  // namespace Engine
