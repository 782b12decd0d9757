#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/ui/RectTransform.h"

namespace Engine {
namespace {

// The sibling indices from the scene root down to the object: comparing two of these
// lexicographically compares depth-first hierarchy order.
std::vector<int> HierarchyPath(const Transform& t) {
    std::vector<int> path;
    for (const Transform* at = &t; at; at = at->Parent()) path.push_back(at->GetSiblingIndex());
    std::reverse(path.begin(), path.end());
    return path;
}

}  // namespace

void Canvas::Awake() {
    if (!GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
}

void Canvas::SetMatchWidthOrHeight(float match) { m_Match = std::isfinite(match) ? std::clamp(match, 0.0f, 1.0f) : 0.0f; }

void Canvas::SetConstantScaleFactor(float factor) {
    if (std::isfinite(factor) && factor > 0) m_ConstantScaleFactor = factor;
}

float Canvas::ScaleFactorFor(glm::vec2 screenSize, glm::vec2 referenceResolution, float match) {
    if (!(screenSize.x > 0 && screenSize.y > 0 && referenceResolution.x > 0 && referenceResolution.y > 0)) return 1;
    const float logWidth = std::log2(screenSize.x / referenceResolution.x);
    const float logHeight = std::log2(screenSize.y / referenceResolution.y);
    const float m = std::isfinite(match) ? std::clamp(match, 0.0f, 1.0f) : 0.0f;
    return std::exp2(logWidth + (logHeight - logWidth) * m);
}

glm::vec2 Canvas::ScreenSize() const {
    if (const Input* input = scene().GetSystem<Input>()) return input->ScreenSize();
    const Canvas& root = RootCanvas();
    if (root.m_ReferenceResolution.x > 0 && root.m_ReferenceResolution.y > 0) return root.m_ReferenceResolution;
    return {1280, 720};
}

float Canvas::ScaleFactor() const {
    const Canvas& root = RootCanvas();
    if (root.m_RenderMode == CanvasRenderMode::WorldSpace) return 1;
    if (root.m_ScaleMode == CanvasScaleMode::ConstantPixelSize) return root.m_ConstantScaleFactor;
    return ScaleFactorFor(ScreenSize(), root.m_ReferenceResolution, root.m_Match);
}

glm::vec2 Canvas::CanvasSize() const {
    const Canvas& root = RootCanvas();
    if (root.m_RenderMode == CanvasRenderMode::ScreenSpaceOverlay) return ScreenSize() / ScaleFactor();
    const RectTransform* rect = root.GetComponent<RectTransform>();
    return rect ? glm::max(rect->SizeDelta(), glm::vec2(0)) : glm::vec2(0);
}

bool Canvas::IsRootCanvas() const {
    for (const Transform* t = transform().Parent(); t; t = t->Parent()) {
        if (t->gameObject().GetComponent<Canvas>()) return false;
    }
    return true;
}

Canvas& Canvas::RootCanvas() { return const_cast<Canvas&>(std::as_const(*this).RootCanvas()); }

const Canvas& Canvas::RootCanvas() const {
    const Canvas* root = this;
    for (const Transform* t = transform().Parent(); t; t = t->Parent()) {
        if (const Canvas* c = t->gameObject().GetComponent<Canvas>()) root = c;
    }
    return *root;
}

std::vector<Canvas*> Canvas::RootCanvasesInDrawOrder(const Scene& scene) {
    struct Entry {
        Canvas* canvas;
        std::vector<int> path;
    };
    std::vector<Entry> entries;
    for (Canvas* c : scene.FindObjectsOfType<Canvas>()) {
        if (c->IsActiveAndEnabled() && c->IsRootCanvas()) entries.push_back({c, HierarchyPath(c->transform())});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.canvas->SortingOrder() != b.canvas->SortingOrder()) return a.canvas->SortingOrder() < b.canvas->SortingOrder();
        return a.path < b.path;
    });
    std::vector<Canvas*> out;
    out.reserve(entries.size());
    for (const Entry& e : entries) out.push_back(e.canvas);
    return out;
}

}  // namespace Engine
