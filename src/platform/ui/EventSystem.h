#pragma once
#include <vector>

#include <glm/vec2.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/PointerEventData.h"

namespace Engine {

class Canvas;
class Graphic;
class Input;
class Scene;

// Routes the primary pointer to the interface, once per frame right after the input was polled.
// The pointer hits the topmost graphic under it that blocks hits (Graphic::IsHitAt): canvases by
// sorting order, then by hierarchy order, the highest first; inside a canvas the last drawn (later
// sibling, deeper child) first. World-space canvases take no hits. Each event goes to the first
// object, from the hit object up through its parents, with an active and enabled component that
// handles it, and to every such component on that object:
//   down      on the press;
//   begin drag / drag   once the pointer has moved the drag threshold from the press position
//             (drag on every frame it moves); a drag ends the press's chance of a click, and a
//             press target other than the drag target gets its up at once;
//   up, click, end drag on the release, in that order; click only when the release is over the
//             element that took the press (the same click handler).
// A throwing handler is logged and routing goes on.
class EventSystem final : public SceneSystem {
public:
    explicit EventSystem(const Input& input) : m_Input(&input) {}

    void OnFrameBegin(Scene& scene) override;

    // The primary pointer (at this frame's position) is over a graphic that blocks hits. Tested on
    // a press or release frame as the frame began, otherwise on the first call, as things are then.
    bool IsPointerOverUI() const;
    // The current press (or the last one, once released) began over such a graphic: a drag that
    // starts on the interface is the interface's, not the game's.
    bool PressBeganOverUI() const { return m_PressBeganOverUI; }

    // Pixels the pointer must move from the press before a drag begins.
    float PixelDragThreshold() const { return m_DragThreshold; }
    void SetPixelDragThreshold(float pixels) { m_DragThreshold = pixels > 0 ? pixels : 0; }

    const PointerEventData& Pointer() const { return m_Data; }
    GameObject* PressTarget() const { return m_Press.Get(); }
    GameObject* DragTarget() const { return m_Drag.Get(); }

    // The topmost graphic under a screen point that blocks hits; null when none.
    static Graphic* Raycast(const Scene& scene, glm::vec2 screenPoint);

private:
    // Over these root canvases, in drawing order.
    static Graphic* Raycast(glm::vec2 screenPoint, const std::vector<Canvas*>& canvases);
    // Hit-tests this frame's pointer position now and notes whether it is over the interface.
    Graphic* HitNow() const;
    void Press(const Ref<GameObject>& over);
    void Drag();
    void Release(const Ref<GameObject>& over);

    const Input* m_Input;
    const Scene* m_Scene = nullptr;  // the scene of the last frame begun
    mutable RootCanvasCache m_RootCanvases;
    mutable std::vector<Canvas*> m_Canvases;
    PointerEventData m_Data;
    Ref<GameObject> m_Press;  // the object that took the press (down handler, else click handler)
    Ref<GameObject> m_Drag;   // the object that would take a drag of this press
    bool m_Pressing = false;
    mutable bool m_PointerOverUI = false;
    mutable bool m_OverKnown = false;  // m_PointerOverUI is this frame's
    bool m_PressBeganOverUI = false;
    float m_DragThreshold = 10;
};

}  // namespace Engine
