#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Engine {
class LineRenderer;
}

namespace Quillon {

class Bezier;

// Draws the Bezier of its object with the LineRenderer of its object, in the curve's space:
// segmentCount + 1 positions per segment, the shared end points repeated. Built when the component
// wakes; while the game runs, rebuilt every frame only with autoUpdate.
class BezierLineRenderer : public Engine::Component {
public:
    int segmentCount = 20;  // steps per segment; below 1 counts as 1
    bool autoUpdate = false;

    void Awake() override;
    void Update() override;

    void Rebuild();

private:
    bool Resolve();

    Engine::Ref<Bezier> bezier;
    Engine::Ref<Engine::LineRenderer> lineRenderer;
};

}  // namespace Quillon
