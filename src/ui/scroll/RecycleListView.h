#pragma once
#include <map>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/IBeginDragHandler.h"
#include "platform/ui/IDragHandler.h"
#include "platform/ui/IEndDragHandler.h"

namespace Engine {
class Prefab;
class RectTransform;
}  // namespace Engine

namespace Quillon {

// A vertical list of data items of varying height that keeps views only for the items in or near
// the viewport (the height of its own rectangle) and recycles the views of items that scroll away,
// per view template. Scrolls by vertical drags with a decaying flick and by itself to an item; drags
// that are not vertical can be passed on. Views are children of the list's own object, placed from
// its top edge: the list sets each view's vertical anchors and pivot to its top (x is left alone).
// Its own object needs a graphic that takes the pointer (an invisible image will do) for drags
// between views.
class RecycleListView : public Engine::Component,
                        public Engine::IBeginDragHandler,
                        public Engine::IDragHandler,
                        public Engine::IEndDragHandler {
public:
    // The owner's objects, matched by identity.
    using Data = std::shared_ptr<void>;

    struct ViewItem {
        Data data;
        float height = 0;                       // last measured height of its view
        Engine::Ref<Engine::RectTransform> rectTf;  // its view while it has one
        float localPos = 0;                     // distance of its top from the top of the list
        // Items are laid out one unit apart.
        float Height() const { return height + 1; }
    };

    // Provided by the owner (a component, so the list's reference reads null once it is gone).
    class IHandler {
    public:
        virtual ~IHandler() = default;
        // The view template for a datum; items with the same template share recycled views. The
        // template must outlive the list.
        virtual const Engine::Prefab* GetTemplate(const Data& data) = 0;
        // Fills a view (new or recycled) for a datum.
        virtual void UpdateView(const Data& data, Engine::RectTransform& holder) = 0;
    };

    float topRecycleDelayOffset = 0;  // extra band above the viewport that still counts as in view
    float botRecycleDelayOffset = 0;  // extra band below it
    bool emitDragEvents = false;      // pass on drags that are not the list's own
    Engine::Ref<Engine::IBeginDragHandler> beginDragHandler;
    Engine::Ref<Engine::IDragHandler> dragHandler;
    Engine::Ref<Engine::IEndDragHandler> endDragHandler;

    void Init(Engine::Ref<IHandler> handler) { recursiveListViewHandler = std::move(handler); }
    void AppendData(const std::vector<Data>& list);
    // Out-of-range indices are held to 0 .. ItemCount().
    void InsertAt(int index, Data data);
    // Recycles every view, drops every item and scrolls back to the top.
    void ClearData();
    int ItemCount() const { return static_cast<int>(items.size()); }
    const ViewItem& Item(int index) const { return items.at(static_cast<std::size_t>(index)); }

    // Scroll offset from the top; 0 shows the first item at the top.
    float Position() const { return m_position; }
    void SetPosition(float position) { m_position = position; }
    // Starts scrolling by itself (5 viewport lengths per second) until that item is in view.
    void ScrollTo(const Data& data);
    // Jumps so that the item's top is at the top of the viewport.
    void SetPositionTO(const Data& data);
    // The distinct views now attached to items.
    std::vector<Engine::RectTransform*> GetAllView() const;

    bool AutoScroll() const { return autoScroll; }
    bool IsDragging() const { return isDragging; }
    float EndDragVelocity() const { return endDragVelocity; }
    int LastFirstItemInVP() const { return m_LastFirstItemInVP; }
    float ViewportLength() const;
    // Every view this list has made, attached or idle in the cache.
    int CreatedViewCount() const { return createdViews; }

    void Update() override;

    void OnBeginDrag(Engine::PointerEventData& eventData) override;
    void OnDrag(Engine::PointerEventData& eventData) override;
    void OnEndDrag(Engine::PointerEventData& eventData) override;

private:
    bool InViewport(float localPos, float height) const;
    bool InViewport(const ViewItem& item) const { return InViewport(item.localPos, item.height); }
    void AttachView(ViewItem& item, int index);
    void Recycle(ViewItem& item);
    int IndexOf(const Data& data) const;
    float CanvasScale() const;

    bool autoScroll = false;
    int targetScroll = -1;  // the item scrolled to
    bool isDragging = true;
    float endDragVelocity = 0;
    float m_position = 0;
    float m_Viewport = 0;  // this frame's viewport length
    int m_LastFirstItemInVP = 0;
    std::vector<ViewItem> items;
    std::map<const Engine::Prefab*, std::vector<Engine::Ref<Engine::RectTransform>>> cache;
    Engine::Ref<IHandler> recursiveListViewHandler;
    int createdViews = 0;
};

}  // namespace Quillon
