#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class PolyPath;

namespace Engine {
class LineRenderer;
}

namespace Quillon {

// Shows the PolyPath of its object with the LineRenderer of its object, in the object's local
// space. The line is built when the component wakes (what the scene was saved with) and, while the
// game runs, rebuilt every frame only with autoUpdate.
class PolyPathLineRenderer : public Engine::Component {
public:
    bool autoUpdate = false;

    void Awake() override;
    void Update() override;

    // One line position per path point, at the point's local position. Does nothing without a path
    // or a line renderer on the object.
    void Rebuild();

private:
    bool Resolve();

    Engine::Ref<PolyPath> path;
    Engine::Ref<Engine::LineRenderer> lineRenderer;
    bool resolved = false;
};

}  // namespace Quillon
