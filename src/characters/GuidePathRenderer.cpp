/*
 * Plans a path between two marker objects and copies its corners into a line renderer.
 * SetStartTargetPos only moves the markers and EnableLineRenderer only switches the line's object;
 * Update reads both afresh, so neither has to start a plan.
 */
#include "characters/GuidePathRenderer.h"

#include "platform/core/Scene.h"
#include "platform/nav/NavMeshSystem.h"
#include "platform/render/LineRenderer.h"

namespace Lodgecraft {

void GuidePathRenderer::SetStartTargetPos(const glm::vec3& startPos, const glm::vec3& targetPos) {
    if (Engine::GameObject* s = start.Get()) s->transform().SetPosition(startPos);
    if (Engine::GameObject* t = target.Get()) t->transform().SetPosition(targetPos);
}

void GuidePathRenderer::EnableLineRenderer(bool isEnabled) {
    if (Engine::LineRenderer* line = lineRenderer.Get()) line->gameObject().SetActive(isEnabled);
}

void GuidePathRenderer::Update() {
    Engine::LineRenderer* line = lineRenderer.Get();
    // An inactive parent of the line's object stops the planning too.
    if (!line || !line->gameObject().ActiveInHierarchy()) return;
    const Engine::GameObject* s = start.Get();
    const Engine::GameObject* t = target.Get();
    const Engine::NavMeshSystem* nav = scene().GetSystem<Engine::NavMeshSystem>();
    m_Path.ClearCorners();
    // A partial path ends short of the target: it does not show the way there.
    const bool found = s && t && nav && nav->CalculatePath(s->transform().Position(), t->transform().Position(), m_Path) &&
                       m_Path.Status() == Engine::NavMeshPathStatus::PathComplete;
    if (!found) {
        // Zero points wipe the line of an earlier plan, while the object stays active so that
        // Update keeps looking for a path.
        line->SetPositionCount(0);
        return;
    }
    const auto& corners = m_Path.Corners();
    line->SetPositionCount(static_cast<int>(corners.size()));
    for (std::size_t i = 0; i < corners.size(); ++i) line->SetPosition(static_cast<int>(i), corners[i] + glm::vec3(0, 0.1f, 0));
}

}  // namespace Lodgecraft
