#pragma once
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/render/RenderComponent.h"

namespace Engine {

// Which way a line's ribbon faces.
enum class LineAlignment {
    View,  // turned towards the camera
    Flat,  // lying in the plane of the object's X and Z axes (a path painted on the floor)
};

// A polyline drawn as a ribbon of constant or tapering width, unlit, optionally dashed.
class LineRenderer : public RenderComponent {
public:
    bool useWorldSpace = true;  // positions in world space; otherwise in the object's space
    bool loop = false;          // joins the last position back to the first
    float startWidth = 0.2f;
    float endWidth = 0.2f;
    glm::vec4 startColor{1};
    glm::vec4 endColor{1};
    LineAlignment alignment = LineAlignment::View;
    float dashLength = 0;       // 0: solid
    float dashGap = 0;
    float dashScrollSpeed = 0;  // world units per second along the line (game time)

    void SetWidth(float width) { startWidth = endWidth = width; }
    void SetColor(const glm::vec4& color) { startColor = endColor = color; }

    int PositionCount() const { return static_cast<int>(m_Positions.size()); }
    // New positions are at the origin; a negative count is 0.
    void SetPositionCount(int count);
    // Out-of-range indices are ignored (and read as the origin).
    void SetPosition(int index, const glm::vec3& position);
    glm::vec3 GetPosition(int index) const;
    void SetPositions(std::vector<glm::vec3> positions) { m_Positions = std::move(positions); }
    const std::vector<glm::vec3>& Positions() const { return m_Positions; }
    // The positions in world space, whichever space they are kept in.
    std::vector<glm::vec3> WorldPositions() const;

    Bounds WorldBounds() const override;

private:
    std::vector<glm::vec3> m_Positions;
};

}  // namespace Engine
