/*
 * Samples the curve beside it at even steps of t and hands the positions to the line renderer,
 * with Awake and Update both going through Rebuild.
 */
#include "utils/BezierLineRenderer.h"

#include <algorithm>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/render/LineRenderer.h"
#include "utils/Bezier.h"

namespace Quillon {

void BezierLineRenderer::Awake() { Rebuild(); }

void BezierLineRenderer::Update() {
    if (autoUpdate) Rebuild();
}

bool BezierLineRenderer::Resolve() {
    // Found references are kept; a missing one is looked up again at the next rebuild.
    if (!bezier) bezier = GetComponent<Bezier>();
    if (!lineRenderer) lineRenderer = GetComponent<Engine::LineRenderer>();
    return bezier && lineRenderer;
}

void BezierLineRenderer::Rebuild() {
    if (!Resolve()) return;
    const int steps = std::max(segmentCount, 1);
    const int segments = bezier->SegmentCount();
    std::vector<glm::vec3> positions;
    positions.reserve(static_cast<std::size_t>(std::max(segments, 0) * (steps + 1)));
    for (int i = 0; i < segments; ++i) {
        for (int j = 0; j <= steps; ++j) {
            positions.push_back(bezier->LocalPosition(i, static_cast<float>(j) / static_cast<float>(steps)));
        }
    }
    // The samples are in the curve's local space, so the renderer must not read them as world
    // positions.
    lineRenderer->useWorldSpace = false;
    lineRenderer->loop = bezier->loop;
    lineRenderer->SetPositions(std::move(positions));
}

}  // namespace Quillon
