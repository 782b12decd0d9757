/*
 * Holds every value in one hash table, m_Values. Reads go through Find and then check the kind;
 * writes go through Put, which takes an entry from m_Spare for a new key while ReserveKeys has
 * left some there.
 */
#include "platform/store/MemoryStore.h"

namespace Engine {

const StoreValue* MemoryStore::Find(std::string_view key) const {
    auto it = m_Values.find(key);
    return it == m_Values.end() ? nullptr : &it->second;
}

std::int32_t MemoryStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
    const StoreValue* v = Find(key);
    // get_if yields null for another kind, so a key holding 2.0f read as an integer gives the
    // default, not 2.
    const auto* i = v ? std::get_if<std::int32_t>(v) : nullptr;
    return i ? *i : defaultValue;
}

float MemoryStore::GetFloat(std::string_view key, float defaultValue) const {
    const StoreValue* v = Find(key);
    const auto* f = v ? std::get_if<float>(v) : nullptr;
    return f ? *f : defaultValue;
}

std::string MemoryStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const StoreValue* v = Find(key);
    const auto* s = v ? std::get_if<std::string>(v) : nullptr;
    return s ? *s : std::string(defaultValue);
}

void MemoryStore::Put(std::string_view key, StoreValue value) {
    auto it = m_Values.find(key);
    if (it != m_Values.end()) {
        it->second = std::move(value);
        return;
    }
    if (m_Spare.empty()) {
        m_Values.emplace(std::string(key), std::move(value));
        return;
    }
    // A node taken from a map of the same type brings its own memory, so inserting it allocates no
    // entry. The lookup above has shown the key to be absent, so the insert cannot be refused.
    Map::node_type node = std::move(m_Spare.back());
    m_Spare.pop_back();
    node.key().assign(key);  // within the reserved capacity for any usual key
    node.mapped() = std::move(value);
    m_Values.insert(std::move(node));
}

void MemoryStore::ReserveKeys(std::size_t count) {
    m_Values.reserve(m_Values.size() + count);
    m_Spare.reserve(count);
    // Made in a map of their own, one key each, then taken out as loose entries.
    Map making;
    // Tops the spares up to `count` instead of adding `count` more: with 40 left and a request for
    // 100, it makes 60.
    while (m_Spare.size() < count) {
        std::string key(kReservedKeyLength, '\0');
        key.assign(std::to_string(m_Spare.size()));  // keeps the capacity
        auto made = making.emplace(std::move(key), StoreValue{}).first;
        m_Spare.push_back(making.extract(made));
    }
}

void MemoryStore::DeleteKey(std::string_view key) {
    auto it = m_Values.find(key);
    if (it != m_Values.end()) m_Values.erase(it);
}

std::optional<StoreKind> MemoryStore::KindOf(std::string_view key) const {
    const StoreValue* value = Find(key);
    if (!value) return std::nullopt;
    return static_cast<StoreKind>(value->index());  // the variant's order is the enum's
}

}  // namespace Engine
