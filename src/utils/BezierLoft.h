#pragma once
#include <memory>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class PolyPath;

namespace Engine {
class Mesh;
}

namespace Quillon {

class Bezier;

// Sweeps a 2D profile along the Bezier of its object into a mesh (a tube, a strip, a band), in the
// curve's space, and hands it to the MeshFilter of its object. Built when the component wakes and,
// with autoUpdate, every frame.
class BezierLoft : public Engine::Component {
public:
    std::vector<glm::vec2> profile{glm::vec2(0, 0), glm::vec2(1, 1)};  // the cross-section
    Engine::Ref<PolyPath> profilePath;  // when set, its points' x and y replace the profile at every build
    float thickness = 0.1f;             // offset of the second skin with duplicationClose
    bool duplicationClose = false;      // a closed band of two skins
    bool close = false;                 // join the last profile point back to the first
    int subCount = 20;                  // rings per segment (at least 1)
    bool autoUpdate = false;

    void Awake() override;
    void Update() override;

    // Generates the mesh and puts it into the MeshFilter beside (if there is one).
    void Build();
    // The mesh of the current curve and profile; made on the first call and reused after. A
    // profile of fewer than 2 points leaves the mesh as it was (null before any build).
    std::shared_ptr<Engine::Mesh> GenerateMesh();
    const std::shared_ptr<Engine::Mesh>& GetMesh() const { return mesh; }

    // The cross-section the rings are made of (with duplicationClose, both skins).
    std::vector<glm::vec2> Shape() const;

private:
    Engine::Ref<Bezier> bezier;
    std::shared_ptr<Engine::Mesh> mesh;
};

}  // namespace Quillon
