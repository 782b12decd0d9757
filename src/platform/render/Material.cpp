/*
 * Stores a material's named parameters in two flat lists, one of floats and one of vectors, where
 * setting a name again overwrites its value. Colours other than the main one live in the vector
 * list, so SetColor and GetVector with the same name share a value.
 */
#include "platform/render/Material.h"

namespace Engine {

namespace {
// Returns a pointer into the list, or null if the name is absent. Use it at once: adding a
// parameter may move the elements.
template <class T>
T* FindIn(std::vector<std::pair<std::string, T>>& list, std::string_view name) {
    for (auto& [key, value] : list) {
        if (key == name) return &value;
    }
    return nullptr;
}
template <class T>
const T* FindIn(const std::vector<std::pair<std::string, T>>& list, std::string_view name) {
    for (const auto& [key, value] : list) {
        if (key == name) return &value;
    }
    return nullptr;
}
}  // namespace

void Material::SetFloat(std::string_view name, float value) {
    if (float* f = FindIn(m_Floats, name)) *f = value;
    else m_Floats.emplace_back(std::string(name), value);
}

float Material::GetFloat(std::string_view name, float fallback) const {
    const float* f = FindIn(m_Floats, name);
    return f ? *f : fallback;
}

bool Material::HasFloat(std::string_view name) const { return FindIn(m_Floats, name) != nullptr; }

void Material::SetColor(std::string_view name, const glm::vec4& value) {
    if (name == "_Color") m_Color = value;
    else SetVector(name, value);
}

// The main colour always exists, so the fallback is ignored for "_Color".
glm::vec4 Material::GetColor(std::string_view name, const glm::vec4& fallback) const {
    if (name == "_Color") return m_Color;
    return GetVector(name, fallback);
}

void Material::SetVector(std::string_view name, const glm::vec4& value) {
    if (glm::vec4* v = FindIn(m_Vectors, name)) *v = value;
    else m_Vectors.emplace_back(std::string(name), value);
}

glm::vec4 Material::GetVector(std::string_view name, const glm::vec4& fallback) const {
    const glm::vec4* v = FindIn(m_Vectors, name);
    return v ? *v : fallback;
}

bool Material::HasVector(std::string_view name) const { return FindIn(m_Vectors, name) != nullptr; }

}  // namespace Engine
