#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/ui/ExactComponent.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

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

CanvasPlacement Canvas::RootPlacement() const {
    CanvasPlacement p;
    const RectTransform* rect = ExactComponent<RectTransform>(gameObject());
    p.pivot = rect ? rect->Pivot() : glm::vec2(0.5f);
    p.size = CanvasSize();
    p.origin = p.pivot * p.size;
    p.scale = glm::vec2(1);
    return p;
}

bool Canvas::IsRootCanvas() const {
    for (const Transform* t = transform().Parent(); t; t = t->Parent()) {
        if (ExactComponent<Canvas>(t->gameObject())) return false;
    }
    return true;
}

Canvas& Canvas::RootCanvas() { return const_cast<Canvas&>(std::as_const(*this).RootCanvas()); }

const Canvas& Canvas::RootCanvas() const {
    const Canvas* root = this;
    for (const Transform* t = transform().Parent(); t; t = t->Parent()) {
        if (const Canvas* c = ExactComponent<Canvas>(t->gameObject())) root = c;
    }
    return *root;
}

namespace {

// Depth first over the active hierarchy; a canvas ends the descent (canvases below it are part of it).
void CollectRootCanvases(const Transform& t, std::vector<Canvas*>& out) {
    const GameObject& object = t.gameObject();
    if (!object.ActiveInHierarchy() || object.IsPendingDestroy()) return;
    if (Canvas* canvas = ExactComponent<Canvas>(object)) {
        if (canvas->IsActiveAndEnabled()) out.push_back(canvas);
        return;
    }
    for (const Transform* child : t.Children()) CollectRootCanvases(*child, out);
}

// Depth first over the whole hierarchy; a canvas (in any state) ends the descent.
void CollectTopmostCanvases(const Transform& t, std::vector<Canvas*>& out) {
    if (Canvas* canvas = ExactComponent<Canvas>(t.gameObject())) {
        out.push_back(canvas);
        return;
    }
    for (const Transform* child : t.Children()) CollectTopmostCanvases(*child, out);
}

// Collected in hierarchy order, which equal sorting orders keep. An insertion sort: stable, no
// buffer of its own, and there are only a few root canvases.
void SortByOrder(std::vector<Canvas*>& out) {
    for (std::size_t i = 1; i < out.size(); ++i) {
        Canvas* c = out[i];
        std::size_t j = i;
        for (; j > 0 && out[j - 1]->SortingOrder() > c->SortingOrder(); --j) out[j] = out[j - 1];
        out[j] = c;
    }
}

}  // namespace

void Canvas::RootCanvasesInDrawOrder(const Scene& scene, std::vector<Canvas*>& out) {
    out.clear();
    for (const Transform* root : scene.Roots()) CollectRootCanvases(*root, out);
    SortByOrder(out);
}

void RootCanvasCache::Get(const Scene& scene, std::vector<Canvas*>& out) {
    if (m_SceneId != scene.Id()) scene.WatchMovesOf(TypeIdOf<Canvas>());
    if (m_SceneId != scene.Id() || m_Serial != scene.HierarchySerial()) {
        m_SceneId = scene.Id();
        m_Serial = scene.HierarchySerial();
        ++m_Collections;
        m_ResultSerial = ~std::uint64_t{0};
        m_Topmost.clear();
        for (const Transform* root : scene.Roots()) CollectTopmostCanvases(*root, m_Topmost);
        // Past half the room: room for four times as many, at this change of the hierarchy, so
        // that the lists do not grow in the frames that switch canvases on or move them.
        if (2 * m_Topmost.size() > m_Result.capacity()) {
            const std::size_t room = std::max<std::size_t>(4 * m_Topmost.size(), 64);
            m_Topmost.reserve(room);
            m_Result.reserve(room);
            out.reserve(room);
        }
    }
    // Which of them are active, enabled and not pending, and their order, change only with the
    // scene's activity serial and the canvases' sorting orders.
    const std::uint64_t orders = Canvas::OrderChanges();
    if (m_ResultSerial != m_Serial || m_ResultActivity != scene.ActivitySerial() || m_ResultOrders != orders) {
        m_ResultSerial = m_Serial;
        m_ResultActivity = scene.ActivitySerial();
        m_ResultOrders = orders;
        m_Result.clear();
        for (Canvas* canvas : m_Topmost) {
            if (canvas->IsActiveAndEnabled() && !canvas->gameObject().IsPendingDestroy()) m_Result.push_back(canvas);
        }
        SortByOrder(m_Result);
    }
    out.assign(m_Result.begin(), m_Result.end());
}

}  // namespace Engine
