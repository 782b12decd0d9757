#pragma once
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/core/Component.h"

// A polyline drawn in the editor: an ordered list of points in the local space of its object.
// Walking behaviours follow it point after point.
class PolyPath : public Engine::Component {
public:
    struct Point {
        glm::vec3 position{0};  // in the path object's local space
        glm::vec3 rotation{0};  // kept with the point; the path's operations do not read it
    };

    // One line of the path's display in the scene view.
    struct GizmoLine {
        glm::vec3 from{0};
        glm::vec3 to{0};
        glm::vec4 color{1};
    };
    static constexpr glm::vec4 kLineColor{0.1f, 0.8f, 0.2f, 1.0f};
    static constexpr glm::vec4 kClosingLineColor{0.8f, 0.1f, 0.2f, 1.0f};

    std::vector<Point> points{Point{glm::vec3(0, 0, 0), glm::vec3(0)}, Point{glm::vec3(0, 0, 1), glm::vec3(0)}};

    bool WantsFrameCalls() const override { return false; }

    // Every point taken through the object's position, rotation and scale, in list order.
    std::vector<glm::vec3> GetWorldPosition() const;
    // The path as the scene view shows it, in world space: each point to the next, and from three
    // points on a closing line from the last back to the first.
    std::vector<GizmoLine> GizmoLines() const;
};
