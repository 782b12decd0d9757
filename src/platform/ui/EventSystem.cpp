#include "platform/ui/EventSystem.h"

#include <array>
#include <exception>
#include <vector>

#include <glm/geometric.hpp>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasPlacement.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/IBeginDragHandler.h"
#include "platform/ui/IDragHandler.h"
#include "platform/ui/IEndDragHandler.h"
#include "platform/ui/IPointerClickHandler.h"
#include "platform/ui/IPointerDownHandler.h"
#include "platform/ui/IPointerUpHandler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Engine {
namespace {

template <class Handler>
bool HasHandler(const GameObject& object) {
    for (const auto& c : object.Components()) {
        if (dynamic_cast<Handler*>(c.get()) && c->IsActiveAndEnabled() && !c->IsDestroying()) return true;
    }
    return false;
}

// The first object, from `from` up through its parents, with an active handler of this kind.
template <class Handler>
GameObject* FindHandler(GameObject* from) {
    for (GameObject* at = from; at; at = at->transform().Parent() ? &at->transform().Parent()->gameObject() : nullptr) {
        if (HasHandler<Handler>(*at)) return at;
    }
    return nullptr;
}

// Calls every active handler of this kind on the object. Handlers are gathered first, so that a
// handler that adds or destroys components does not disturb the walk.
template <class Handler>
void Execute(GameObject* object, void (Handler::*method)(PointerEventData&), PointerEventData& data, const char* what) {
    if (!object) return;
    // A few handlers on one object is the rule: they are gathered in place, the rest in a list.
    constexpr std::size_t kInPlace = 8;
    std::array<Ref<Component>, kInPlace> first;
    std::size_t count = 0;
    std::vector<Ref<Component>> more;
    for (const auto& c : object->Components()) {
        if (!dynamic_cast<Handler*>(c.get())) continue;
        if (count < kInPlace) first[count] = c.get();
        else more.emplace_back(c.get());
        ++count;
    }
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = (i < kInPlace ? first[i] : more[i - kInPlace]).Get();
        if (!c || !c->IsActiveAndEnabled() || c->IsDestroying()) continue;
        try {
            (dynamic_cast<Handler*>(c)->*method)(data);
        } catch (const std::exception& e) {
            Log::Error("A pointer handler ({}) on '{}' failed: {}", what, c->name(), e.what());
        } catch (...) {
            Log::Error("A pointer handler ({}) on '{}' failed with an unknown error", what, c->name());
        }
    }
}

// What a walk over a canvas needs of one object: whether to look at it at all, and its rect.
struct Node {
    bool skip = false;
    const RectTransform* rect = nullptr;
};

Node Inspect(const GameObject& object) {
    Node node;
    if (!object.ActiveInHierarchy() || object.IsPendingDestroy()) {
        node.skip = true;
        return node;
    }
    // Exact type checks by class id: both classes are final, and this runs for every element every frame.
    const std::uint32_t rectId = TypeIdOf<RectTransform>();
    const std::uint32_t canvasId = TypeIdOf<Canvas>();
    for (const auto& c : object.Components()) {
        const Component& component = *c;
        if (component.TypeId() == rectId) node.rect = static_cast<const RectTransform*>(&component);
        else if (component.TypeId() == canvasId && !component.Enabled()) node.skip = true;  // a nested canvas switched off
    }
    return node;
}

// The component as a graphic, or null: the engine's own graphics and the canvas's other classes
// are told by their class id, anything else by a cast.
Graphic* AsGraphic(Component& c) {
    const std::uint32_t id = c.TypeId();
    if (id == TypeIdOf<Image>() || id == TypeIdOf<Text>()) return static_cast<Graphic*>(&c);
    if (id == TypeIdOf<RectTransform>() || id == TypeIdOf<Canvas>() || id == TypeIdOf<CanvasGroup>() || id == TypeIdOf<Transform>()) return nullptr;
    return dynamic_cast<Graphic*>(&c);
}

// One walk over a canvas, placing each element from its parent's placement on the way down.
// Last drawn first: later children before earlier ones, children before their parent.
Graphic* HitInSubtree(const Transform& t, const Node& node, const CanvasPlacement& here, glm::vec2 canvasPoint) {
    const auto& children = t.Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        const Node child = Inspect((*it)->gameObject());
        if (child.skip) continue;
        // An object without a rect is looked through: its children are placed in this rect.
        const CanvasPlacement placed = child.rect ? child.rect->PlaceIn(here) : here;
        if (Graphic* hit = HitInSubtree(**it, child, placed, canvasPoint)) return hit;
    }
    if (!node.rect || !here.CanvasRect().Contains(canvasPoint)) return nullptr;
    const GameObject& object = t.gameObject();
    const auto& components = object.Components();
    for (auto it = components.rbegin(); it != components.rend(); ++it) {
        auto* graphic = AsGraphic(**it);
        if (graphic && graphic->RaycastTarget() && graphic->IsActiveAndEnabled() && !graphic->IsDestroying() &&
            CanvasGroup::BlocksRaycastsFor(object)) {
            return graphic;
        }
    }
    return nullptr;
}

}  // namespace

Graphic* EventSystem::Raycast(const Scene& scene, glm::vec2 screenPoint) {
    std::vector<Canvas*> canvases;
    Canvas::RootCanvasesInDrawOrder(scene, canvases);
    return Raycast(screenPoint, canvases);
}

Graphic* EventSystem::Raycast(glm::vec2 screenPoint, const std::vector<Canvas*>& canvases) {
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        const Canvas& canvas = **it;
        if (canvas.RenderMode() != CanvasRenderMode::ScreenSpaceOverlay) continue;
        const glm::vec2 canvasPoint = screenPoint / canvas.ScaleFactor();
        const Node root = Inspect(canvas.gameObject());
        if (root.skip) continue;
        if (Graphic* hit = HitInSubtree(canvas.transform(), root, canvas.RootPlacement(), canvasPoint)) return hit;
    }
    return nullptr;
}

void EventSystem::OnFrameBegin(Scene& scene) {
    const glm::vec2 position = m_Input->PointerPosition();
    m_Data.delta = m_Input->PointerDelta();
    m_Data.position = position;

    const bool down = m_Input->GetPointerDown();
    const bool up = m_Input->GetPointerUp();
    const bool held = m_Input->GetPointerHeld();
    m_Scene = &scene;
    m_OverKnown = false;
    // Only a press and a release look at what is under the pointer (a drag goes to the press's
    // target): a frame without either does no hit test, which was a walk of every canvas element.
    if (!down && !up && !(m_Pressing && !held)) {
        if (m_Pressing && held) Drag();
        return;
    }

    Graphic* hit = HitNow();
    // Handlers may destroy what the pointer is over: keep it as a checked reference.
    const Ref<GameObject> over = hit ? &hit->gameObject() : nullptr;
    if (down && up && held) {
        // Released and pressed again within the frame.
        Release(over);
        Press(over);
        return;
    }
    if (down) Press(over);
    if (m_Pressing && held) Drag();
    if (up || (m_Pressing && !held)) Release(over);
}

Graphic* EventSystem::HitNow() const {
    m_RootCanvases.Get(*m_Scene, m_Canvases);
    Graphic* hit = Raycast(m_Data.position, m_Canvases);
    m_PointerOverUI = hit != nullptr;
    m_OverKnown = true;
    return hit;
}

bool EventSystem::IsPointerOverUI() const {
    if (!m_OverKnown && m_Scene) HitNow();
    return m_PointerOverUI;
}

void EventSystem::Press(const Ref<GameObject>& over) {
    if (m_Pressing) Release(over);  // a release this system never saw
    m_Pressing = true;
    m_PressBeganOverUI = static_cast<bool>(over);
    m_Data.pressPosition = m_Data.position;
    m_Data.dragging = false;
    m_Data.eligibleForClick = true;

    const Ref<GameObject> downTarget = FindHandler<IPointerDownHandler>(over.Get());
    Execute(downTarget.Get(), &IPointerDownHandler::OnPointerDown, m_Data, "pointer down");
    m_Press = downTarget ? downTarget : Ref<GameObject>(FindHandler<IPointerClickHandler>(over.Get()));
    m_Drag = FindHandler<IDragHandler>(over.Get());
}

void EventSystem::Drag() {
    GameObject* dragTarget = m_Drag.Get();
    if (!dragTarget) return;
    const bool moving = m_Data.delta.x != 0 || m_Data.delta.y != 0;
    if (!moving) return;
    if (!m_Data.dragging && glm::length(m_Data.position - m_Data.pressPosition) >= m_DragThreshold) {
        Execute(dragTarget, &IBeginDragHandler::OnBeginDrag, m_Data, "begin drag");
        m_Data.dragging = true;
        m_Data.eligibleForClick = false;
        GameObject* pressTarget = m_Press.Get();
        if (pressTarget && pressTarget != dragTarget) {
            Execute(pressTarget, &IPointerUpHandler::OnPointerUp, m_Data, "pointer up");
            m_Press = nullptr;
        }
    }
    if (m_Data.dragging && m_Drag) Execute(m_Drag.Get(), &IDragHandler::OnDrag, m_Data, "drag");
}

void EventSystem::Release(const Ref<GameObject>& over) {
    if (!m_Pressing) return;
    m_Pressing = false;
    GameObject* pressTarget = m_Press.Get();
    Execute(pressTarget, &IPointerUpHandler::OnPointerUp, m_Data, "pointer up");
    // The handlers above may have destroyed or switched things: look again.
    pressTarget = m_Press.Get();
    if (pressTarget && m_Data.eligibleForClick && pressTarget == FindHandler<IPointerClickHandler>(over.Get())) {
        Execute(pressTarget, &IPointerClickHandler::OnPointerClick, m_Data, "click");
    }
    if (m_Data.dragging) Execute(m_Drag.Get(), &IEndDragHandler::OnEndDrag, m_Data, "end drag");
    m_Data.dragging = false;
    m_Data.eligibleForClick = false;
    m_Press = nullptr;
    m_Drag = nullptr;
}

}  // namespace Engine
