#include "platform/store/MemoryStore.h"

namespace Engine {

const StoreValue* MemoryStore::Find(std::string_view key) const {
    auto it = m_Values.find(key);
    return it == m_Values.end() ? nullptr : &it->second;
}

std::int32_t MemoryStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
    const StoreValue* v = Find(key);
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
    if (it == m_Values.end()) m_Values.emplace(std::string(key), std::move(value));
    else it->second = std::move(value);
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
