#pragma once
#include <functional>
#include <vector>

#include "platform/core/Callback.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/event/Event.h"
#include "platform/routine/Routine.h"
#include "platform/ui/IBeginDragHandler.h"
#include "platform/ui/IDragHandler.h"
#include "platform/ui/IEndDragHandler.h"

namespace Engine {
class RectTransform;
}

namespace Quillon {

// A horizontal carousel of a fixed set of elements that wraps endlessly: dragging moves it;
// releasing lets it glide, then snap so that one element sits in the centre, drawn wider, with its
// neighbours pushed apart. Slot i is centred when position = spacing × i; the elements are laid out
// in slots around the centre, wrapping round. Elements are centred on the carousel's own rectangle.
class CentralSnapScrollView : public Engine::Component,
                              public Engine::IBeginDragHandler,
                              public Engine::IDragHandler,
                              public Engine::IEndDragHandler {
public:
    using Element = Engine::Ref<Engine::RectTransform>;

    // Raised when the centre element changes (before IndexPositionChanged is called).
    Engine::Event<> OnIndexChanged;
    // May replace itself while it runs.
    Engine::Callback<void()> IndexPositionChanged;

    float position = 0;        // scroll position
    float spacing = 300;       // distance between slots
    float zeroSpacing = 300;   // push-out and widening at the centre
    float snapTime = 0.2f;     // seconds of game time
    float inertia = 100;       // glide deceleration per second
    bool autoInit = true;      // take the children of its own object as the elements at start
    bool IsBlock = false;      // blocks dragging and ScrollToItem

    void Start() override;

    // Keeps the elements in this fixed order, scrolls to 0 and lays them out.
    void Init(std::vector<Element> childElements);
    // Snaps (over snapTime) so that the element is centred, the short way from where it is drawn.
    void ScrollToItem(const Engine::RectTransform* viewItem);
    // The same slot at once.
    void SetPosition(const Engine::RectTransform* viewItem);

    // Index in the element list of the element in the centre.
    int CurrentCentralIndex() const { return m_CurrentCentralIndex; }
    // Slot of the centre element.
    int CurrentCentralViewIndex() const { return currentCentralViewIndex; }
    const std::vector<Element>& DisplayList() const { return displayList; }
    const std::vector<Element>& ViewList() const { return viewList; }
    // A glide or a snap is under way.
    bool IsMoving() const;

    // Lays the elements out for the current position (after wrapping it round).
    void UpdateViewPosition();

    void OnBeginDrag(Engine::PointerEventData& eventData) override;
    void OnDrag(Engine::PointerEventData& eventData) override;
    void OnEndDrag(Engine::PointerEventData& eventData) override;

private:
    Engine::Routine CR_Glide();
    Engine::Routine CR_Snap(int slot);
    void StartSnap(int slot);
    void StopMotion();
    int SlotOf(const Engine::RectTransform* viewItem) const;
    float CanvasScale() const;

    Engine::RoutineHandle snapCR;
    bool initialised = false;
    std::vector<Element> childElements;
    std::vector<Element> displayList;
    std::vector<Element> viewList;
    int m_CurrentCentralIndex = 0;
    int currentCentralViewIndex = 0;
    int zeroPaddingIndex = 0;
    float velocity = 0;
};

}  // namespace Quillon
