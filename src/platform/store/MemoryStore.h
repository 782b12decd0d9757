#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/store/KeyValueStore.h"
#include "platform/store/StoreValue.h"

namespace Engine {

// A store that keeps nothing past its own life: tests and "--save :memory:". Also the in-memory
// picture that SqliteStore answers reads from.
class MemoryStore : public KeyValueStore {
public:
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const override;
    float GetFloat(std::string_view key, float defaultValue) const override;
    std::string GetString(std::string_view key, std::string_view defaultValue) const override;

    void SetInt(std::string_view key, std::int32_t value) override { Put(key, StoreValue(value)); }
    void SetFloat(std::string_view key, float value) override { Put(key, StoreValue(value)); }
    void SetString(std::string_view key, std::string_view value) override { Put(key, StoreValue(std::string(value))); }
    void DeleteKey(std::string_view key) override;
    bool HasKey(std::string_view key) const override { return Find(key) != nullptr; }
    std::optional<StoreKind> KindOf(std::string_view key) const override;
    void Commit() override {}
    // Keeps `count` spare entries (key text included, up to kReservedKeyLength characters) for
    // keys written for the first time, and room in the table for them.
    void ReserveKeys(std::size_t count) override;
    static constexpr std::size_t kReservedKeyLength = 96;

    // The value under `key`, or null; valid until the next write.
    const StoreValue* Find(std::string_view key) const;
    std::size_t Size() const { return m_Values.size(); }

private:
    void Put(std::string_view key, StoreValue value);

    // Hashed, looked up by a string view: values are read many times a frame (the money, the
    // levels), and a tree of keys that share long prefixes compared several of them per read.
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    using Map = std::unordered_map<std::string, StoreValue, KeyHash, std::equal_to<>>;
    Map m_Values;
    std::vector<Map::node_type> m_Spare;  // entries made ahead, taken by first writes
};

}  // namespace Engine
