/*
 * Feeds the path's points to the line renderer of the same object, looking both up on first use.
 */
#include "characters/PolyPathLineRenderer.h"

#include <vector>

#include "characters/PolyPath.h"
#include "platform/core/GameObject.h"
#include "platform/render/LineRenderer.h"

namespace Quillon {

void PolyPathLineRenderer::Awake() { Rebuild(); }

void PolyPathLineRenderer::Update() {
    if (autoUpdate) Rebuild();
}

bool PolyPathLineRenderer::Resolve() {
    // Looked up once and then remembered; a lookup that found nothing is tried again.
    if (!resolved || !path || !lineRenderer) {
        path = GetComponent<PolyPath>();
        lineRenderer = GetComponent<Engine::LineRenderer>();
        resolved = true;
    }
    // False when either component is absent, which makes Rebuild leave the line as it is.
    return path && lineRenderer;
}

void PolyPathLineRenderer::Rebuild() {
    if (!Resolve()) return;
    std::vector<glm::vec3> positions;
    positions.reserve(path->points.size());
    for (const PolyPath::Point& p : path->points) positions.push_back(p.position);
    // The positions are passed untransformed, so the renderer has to read them as local; read as
    // world positions, the line would not follow the object.
    lineRenderer->useWorldSpace = false;
    lineRenderer->SetPositions(std::move(positions));
}

}  // namespace Quillon
