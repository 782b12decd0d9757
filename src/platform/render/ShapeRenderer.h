#pragma once
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/render/Mesh.h"
#include "platform/render/RenderComponent.h"
#include "platform/render/ShapeType.h"

namespace Engine {

// A primitive shape drawn at its object: most of the level is made of these. The renderer batches
// all shapes of one kind into one draw call, whatever their sizes.
class ShapeRenderer : public RenderComponent {
public:
    ShapeType shape = ShapeType::Box;
    glm::vec3 size{1};    // full extent in the object's space (flat shapes ignore y, a Quad z)
    glm::vec3 center{0};  // the shape's centre in the object's space (characters stand on their origin)
    glm::vec4 color{1};   // multiplied with the material's colour, if any
    float cornerRadius = 0.1f;  // RoundedBox
    float ringWidth = 0.1f;     // Ring: from the outer edge inwards
    float fillAmount = 1;       // Disc and Ring: share of the circle drawn, clockwise from +Z seen from above
    float edgeSoftness = 0;     // Disc and Ring: share of the radius over which the rim fades out
    bool unlit = false;         // drawn in its flat colour, without light and shadow

    // The colour drawn: `color` times the material's.
    glm::vec4 FinalColor() const;
    Bounds LocalBounds() const;
    Bounds WorldBounds() const override;
    // The shape as a mesh in the object's space (for merging, or for baking navigation).
    Mesh BuildMesh() const;
};

}  // namespace Engine
