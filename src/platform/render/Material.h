#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/vec4.hpp>

namespace Engine {

enum class BlendMode { Opaque, Transparent, Additive };

// The look of a renderer: a main colour, a blend mode and named parameters. Renderers share a
// material by pointer, so a change reaches all of them; RenderComponent::GetMaterial() gives one
// renderer its own copy first.
// Parameters the renderer reads: "_Color" (the main colour), "_Emission" (float 0..1: how much the
// colour ignores lighting), "_Amplitude" (float) and "_DirectionVector" (vector, object space):
// vertices bend along the direction by amplitude x height squared, a sway for stacked items.
class Material {
public:
    Material() = default;
    explicit Material(glm::vec4 color, BlendMode blend = BlendMode::Opaque) : m_Color(color), m_Blend(blend) {}

    const std::string& Name() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }

    glm::vec4 Color() const { return m_Color; }
    void SetColor(const glm::vec4& color) { m_Color = color; }
    BlendMode Blend() const { return m_Blend; }
    void SetBlend(BlendMode blend) { m_Blend = blend; }

    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name, float fallback = 0) const;
    bool HasFloat(std::string_view name) const;
    // "_Color" is the main colour.
    void SetColor(std::string_view name, const glm::vec4& value);
    glm::vec4 GetColor(std::string_view name, const glm::vec4& fallback = glm::vec4(1)) const;
    void SetVector(std::string_view name, const glm::vec4& value);
    glm::vec4 GetVector(std::string_view name, const glm::vec4& fallback = glm::vec4(0)) const;
    bool HasVector(std::string_view name) const;

private:
    std::string m_Name = "Material";
    glm::vec4 m_Color{1};
    BlendMode m_Blend = BlendMode::Opaque;
    // Few parameters per material: a flat list beats a map.
    std::vector<std::pair<std::string, float>> m_Floats;
    std::vector<std::pair<std::string, glm::vec4>> m_Vectors;
};

}  // namespace Engine
