/*
 * Moves a scroll offset over a column of measured heights and keeps views only for the items near
 * the viewport. Update works in a fixed order: it applies the flick, walks the items to attach and
 * recycle views, limits the offset at the bottom, places the views and then steps an automatic
 * scroll. The scrolling methods and drag handlers mostly set fields that the next Update reads.
 * Views taken from items wait inactive in a cache keyed by template. Without a handler from Init
 * no view is attached.
 */
#include "ui/scroll/RecycleListView.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/math/Math.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/RectTransform.h"

namespace Quillon {

float RecycleListView::ViewportLength() const {
    const auto* rect = GetComponent<Engine::RectTransform>();
    return rect ? rect->Size().y : 0.0f;
}

float RecycleListView::CanvasScale() const {
    const auto* rect = GetComponent<Engine::RectTransform>();
    const Engine::Canvas* canvas = rect ? rect->GetCanvas() : nullptr;
    const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    return scale > 0.0f ? scale : 1.0f;
}

// Tests an item's span, measured from the viewport's top edge, against the band. With a viewport
// of 500, a position of 300 and no extra offsets, an item at 250 of height 100 spans 50 to -50 and
// is in; one at 150 spans 150 to 50 and is out. Touching an edge counts, so an item still at
// height 0 at the very top gets its view.
bool RecycleListView::InViewport(float localPos, float height) const {
    const float top = m_position - localPos;  // 0 at the top of the viewport, negative lower down
    const float bottom = top - height;
    const float bandTop = topRecycleDelayOffset;
    const float bandBottom = -m_Viewport - botRecycleDelayOffset;
    return bottom <= bandTop && top >= bandBottom;
}

void RecycleListView::AppendData(const std::vector<Data>& list) {
    // The height stays 0 until the item first gets a view and is measured.
    for (const Data& d : list) items.push_back(ViewItem{d, 0.0f, nullptr, 0.0f});
}

void RecycleListView::InsertAt(int index, Data data) {
    index = std::clamp(index, 0, ItemCount());
    items.insert(items.begin() + index, ViewItem{std::move(data), 0.0f, nullptr, 0.0f});
    // Keeps an automatic scroll aimed at the same item: with target 3, an insertion at 3 makes it
    // 4. The idle value -1 is never shifted.
    if (targetScroll >= index) ++targetScroll;
}

void RecycleListView::ClearData() {
    // Views go back to the cache before their items are dropped, so they can be reused for the
    // next data.
    for (ViewItem& item : items) Recycle(item);
    items.clear();
    m_position = 0;
    autoScroll = false;
    targetScroll = -1;
}

int RecycleListView::IndexOf(const Data& data) const {
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].data == data) return static_cast<int>(i);
    }
    return -1;
}

void RecycleListView::ScrollTo(const Data& data) {
    const int index = IndexOf(data);
    if (index < 0) return;
    targetScroll = index;
    autoScroll = true;
}

void RecycleListView::SetPositionTO(const Data& data) {
    const int index = IndexOf(data);
    if (index < 0) return;
    // Items above the target that are measured later then count as above the view, so AttachView
    // shifts the position by their growth and the target stays at the top.
    m_LastFirstItemInVP = index;
    float sum = 0;
    // Uses the last known heights plus the gap of 1: items of 100, 50 and one never measured add
    // up to 101 + 51 + 1 = 153.
    for (int i = 0; i < index; ++i) sum += items[static_cast<std::size_t>(i)].Height();
    m_position = sum;
}

std::vector<Engine::RectTransform*> RecycleListView::GetAllView() const {
    std::vector<Engine::RectTransform*> views;
    for (const ViewItem& item : items) {
        Engine::RectTransform* view = item.rectTf.Get();
        if (view && std::find(views.begin(), views.end(), view) == views.end()) views.push_back(view);
    }
    return views;
}

void RecycleListView::Recycle(ViewItem& item) {
    Engine::RectTransform* view = item.rectTf.Get();
    item.rectTf = nullptr;
    // Update also calls this for out-of-view items that hold no view.
    if (!view) return;
    view->gameObject().SetActive(false);
    // The handler is asked again here, so a datum must keep its template while it has a view;
    // otherwise the view would be filed under a different one.
    const Engine::Prefab* key = recursiveListViewHandler ? recursiveListViewHandler->GetTemplate(item.data) : nullptr;
    cache[key].emplace_back(view);
}

void RecycleListView::AttachView(ViewItem& item, int index) {
    IHandler* handler = recursiveListViewHandler.Get();
    if (!handler) return;
    const Engine::Prefab* key = handler->GetTemplate(item.data);
    Engine::RectTransform* view = nullptr;
    auto& idle = cache[key];
    while (!view && !idle.empty()) {  // views destroyed by someone else are skipped
        view = idle.back().Get();
        idle.pop_back();
    }
    if (view) {
        view->gameObject().SetActive(true);
    } else {
        // The item stays without a view, and Update tries again on the next frame while it is in
        // view.
        if (!key || !key->Valid()) return;
        Engine::GameObject& made = scene().Instantiate(*key, &transform());
        view = made.GetComponent<Engine::RectTransform>();
        if (!view) view = &made.AddComponent<Engine::RectTransform>();
        ++createdViews;
    }
    // Placed from the list's top edge (see Update).
    view->SetAnchorMin({view->AnchorMin().x, 1.0f});
    view->SetAnchorMax({view->AnchorMax().x, 1.0f});
    view->SetPivot({view->Pivot().x, 1.0f});
    item.rectTf = view;
    // Filled before it is measured, because the content can decide the height.
    handler->UpdateView(item.data, *view);
    const float before = item.height;
    Engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*view);
    Engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*view);
    item.height = view->Size().y;
    // An item above the first one in view grew or shrank: keep what is on screen where it was.
    if (index < m_LastFirstItemInVP) m_position += item.height - before;
}

void RecycleListView::Update() {
    if (items.empty()) return;
    const float dt = scene().GetTime().DeltaTime();
    m_Viewport = ViewportLength();  // read once: the walk below asks for it for every item
    const float viewport = m_Viewport;

    // 1-2. The flick decays by 60 units per frame-second; the list never scrolls above its top.
    if (!isDragging && !autoScroll) {
        const float s = Engine::Math::Sign(endDragVelocity);
        // The velocity is in units per frame: at 10, a frame of 0.02 s takes off 1.2 and the list
        // moves 8.8.
        const float m = std::abs(endDragVelocity) - 60.0f * dt;
        if (m > 0) {
            endDragVelocity = s * m;
            m_position += s * m;
        } else {
            endDragVelocity = 0;
        }
    }
    if (m_position < 0) {
        m_position = 0;
        endDragVelocity = 0;
    }

    // 3. Lay the items out from the top, giving views to the items in view and taking them from
    // the items out of it.
    float offset = 0;
    int lastInView = -1;
    int firstInView = -1;
    for (std::size_t i = 0; i < items.size(); ++i) {
        ViewItem& item = items[i];
        // A view may have changed size since it was attached, and the offsets of the items below
        // depend on it.
        if (Engine::RectTransform* view = item.rectTf.Get()) item.height = view->Size().y;
        if (!item.rectTf && InViewport(offset, item.height)) {
            AttachView(item, static_cast<int>(i));
            if (i > 0) {
                ViewItem& previous = items[i - 1];
                // AttachView may have moved m_position, and the previous item was judged before
                // that.
                if (!InViewport(previous)) Recycle(previous);
            }
        }
        // Tested again because attaching can change both the height and the position.
        const bool inView = InViewport(offset, item.height);
        if (inView) {
            lastInView = static_cast<int>(i);
            if (firstInView < 0) firstInView = static_cast<int>(i);
        }
        item.localPos = offset;
        if (!inView) Recycle(item);
        offset += item.Height();
    }

    // 4. Bottom limit. A position past every item (set from outside, with nothing in view) is
    // pulled back too, or the list would stay blank.
    const float total = offset;
    const bool atTheEnd = lastInView == ItemCount() - 1 || (lastInView < 0 && m_position > total);
    // Applied only at the end, since items not yet measured count as 1 unit and make the total too
    // small. With a total of 1200 and a viewport of 500, a position of 730 goes back to 700. A
    // list shorter than the viewport is held at 0.
    if (atTheEnd && m_position - total > -viewport) {
        m_position = std::max(0.0f, total - viewport);
        endDragVelocity = 0;
        autoScroll = false;
    }

    // 5. Place the views.
    for (ViewItem& item : items) {
        if (Engine::RectTransform* view = item.rectTf.Get()) {
            // Follows the bottom limit so that the corrected offset is used. At position 300 an
            // item at 400 is placed at -100, that is 100 below the top edge.
            view->SetAnchoredPosition({view->AnchoredPosition().x, m_position - item.localPos});
        }
    }

    // 6. Scroll by itself towards the target until it is in view.
    if (autoScroll) {
        // The list may have changed since ScrollTo stored the index.
        if (targetScroll < 0 || targetScroll >= ItemCount()) {
            autoScroll = false;
        } else {
            const ViewItem& target = items[static_cast<std::size_t>(targetScroll)];
            if (InViewport(target)) {
                autoScroll = false;
            } else {
                // With a viewport of 500 and a frame of 0.02 s this is a step of up to 50 units,
                // stopping at the target. The views follow at the next Update.
                m_position = Engine::Math::MoveTowards(m_position, target.localPos, viewport * 5.0f * dt);
            }
        }
    }

    // 7.
    if (firstInView >= 0) m_LastFirstItemInVP = firstInView;
}

void RecycleListView::OnBeginDrag(Engine::PointerEventData& eventData) {
    if (!IsActiveAndEnabled()) return;
    glm::vec2 direction = eventData.delta;
    // The event may carry no movement of its own, so the way from the press point is used instead.
    if (glm::length(direction) <= 0.0f) direction = eventData.position - eventData.pressPosition;
    const float length = glm::length(direction);
    const float cosine = length > 0.0f ? direction.y / length : 0.0f;
    // Above 0.5 means within 60 degrees of vertical: a move of (10, 10) gives 0.71 and scrolls the
    // list, while (20, 10) gives 0.45 and may be passed on. An automatic scroll is not interrupted
    // by a drag.
    isDragging = std::abs(cosine) > 0.5f && !autoScroll;
    if (emitDragEvents && beginDragHandler && !isDragging) beginDragHandler->OnBeginDrag(eventData);
    if (isDragging) endDragVelocity = 0;
}

void RecycleListView::OnDrag(Engine::PointerEventData& eventData) {
    if (emitDragEvents && dragHandler && !isDragging) dragHandler->OnDrag(eventData);
    if (isDragging) {
        const float move = eventData.delta.y / CanvasScale();
        m_position += move;
        // The last move becomes the flick that Update lets decay after release.
        endDragVelocity = move;
    }
}

void RecycleListView::OnEndDrag(Engine::PointerEventData& eventData) {
    if (emitDragEvents && endDragHandler && !isDragging) endDragHandler->OnEndDrag(eventData);
    // Cleared after the test above, or the end of the list's own drag would be passed on as well.
    isDragging = false;
}

}  // namespace Quillon
