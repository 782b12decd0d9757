/*
 * Lays a fixed ring of elements out around a scroll position and moves that position by drag,
 * glide and snap. The methods that move it then call UpdateViewPosition, which wraps it, gives
 * each element a slot and reports a new centre element. Releasing a drag starts CR_Glide, which
 * ends in CR_Snap; ScrollToItem starts CR_Snap directly. Both motions share the handle snapCR, so
 * a new one replaces the old. Nothing is laid out until Init has run.
 */
#include "ui/scroll/CentralSnapScrollView.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/math/Math.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "utils/TransformExt.h"

namespace Quillon {
namespace {

// The sign of % follows the left operand: -1 % 5 is -1, which becomes 4 here, the last of five
// elements. n must be above zero.
int PositiveModulo(int value, int n) {
    const int r = value % n;
    return r < 0 ? r + n : r;
}

// Nearest integer, halves to the even one (the default rounding mode).
int RoundHalfEven(float value) { return static_cast<int>(std::nearbyint(value)); }

}  // namespace

void CentralSnapScrollView::Start() {
    // With autoInit off, the owner has to call Init itself.
    if (!autoInit) return;
    std::vector<Element> elements;
    for (Engine::Transform* child : Utils::TransformExt::GetChildren(transform())) {
        if (auto* rect = child->gameObject().GetComponent<Engine::RectTransform>()) elements.emplace_back(rect);
    }
    Init(std::move(elements));
}

void CentralSnapScrollView::Init(std::vector<Element> elements) {
    childElements = std::move(elements);
    displayList = childElements;
    viewList = childElements;
    position = 0;
    initialised = true;
    UpdateViewPosition();
}

float CentralSnapScrollView::CanvasScale() const {
    const auto* rect = GetComponent<Engine::RectTransform>();
    const Engine::Canvas* canvas = rect ? rect->GetCanvas() : nullptr;
    const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    return scale > 0.0f ? scale : 1.0f;
}

void CentralSnapScrollView::UpdateViewPosition() {
    if (!initialised || displayList.empty()) return;
    const int n = static_cast<int>(displayList.size());
    const float S = spacing;
    const float L = S * static_cast<float>(n - 1);
    const float cycle = S + L;  // n slots: wrapping by whole cycles keeps the picture continuous

    // 1. Wrap into [-L, L].
    if (!std::isfinite(position)) position = 0;
    // A single element has nowhere to scroll to, and a cycle of zero or less could not be divided
    // by below.
    if (n == 1 || cycle <= 0.0f) {
        position = 0;
    } else {
        // Five elements 300 apart give L = 1200 and a cycle of 1500. A position of -1300 is 100
        // past the limit, so one cycle is added and it becomes 200: five slots on, with the same
        // element there.
        if (position < -L) position += cycle * std::ceil((-L - position) / cycle);
        if (position > L) position -= cycle * std::ceil((position - L) / cycle);
    }

    // 2. The first slot drawn (c) and the element index offset (d) that keeps indices positive.
    const float p = position - L / 2.0f;
    const int b = L > 0.0f ? RoundHalfEven(p / L) : 0;
    // In the same row a position of 700 gives p = 100 and c = 0. Slots 0 to 4 are drawn, and slot
    // 2, at 600 - 700 = -100, is nearest the centre.
    const int c = S > 0.0f ? RoundHalfEven((p - static_cast<float>(b)) / S) : 0;
    // A whole multiple of n, so it never changes which element a slot gets. With n = 5 and c = -2
    // it is 5, and slot -2 takes element 3.
    const int d = n * std::max(0, 1 - c / n);

    // 3. One element per slot c .. c + n - 1.
    viewList.clear();
    float nearest = std::numeric_limits<float>::infinity();
    for (int i = c; i < c + n; ++i) {
        const float f = S * static_cast<float>(i) - position;
        const Element& element = displayList[static_cast<std::size_t>(PositiveModulo(d + i, n))];
        viewList.push_back(element);
        if (Engine::RectTransform* rect = element.Get()) rect->SetAnchoredPosition({f, rect->AnchoredPosition().y});
        // Strictly less, so of two slots equally near the centre the lower one wins.
        if (std::abs(f) < nearest) {
            nearest = std::abs(f);
            zeroPaddingIndex = i;
        }
    }

    // 4. Push the centre's neighbours apart and widen the centre.
    for (const Element& element : displayList) {
        Engine::RectTransform* rect = element.Get();
        if (!rect) continue;
        float x = rect->AnchoredPosition().x;
        // k runs from 0 at the centre to 1 a full slot away. With both spacings at 300, the centre
        // element is 900 wide and a neighbour at 300 moves out to 600 and stays 300 wide, so their
        // edges meet at 450.
        const float k = S > 0.0f ? Engine::Math::Clamp(std::abs(x) / S, 0.0f, 1.0f) : 1.0f;
        rect->SetAnchorMin({0.5f, rect->AnchorMin().y});
        rect->SetAnchorMax({0.5f, rect->AnchorMax().y});
        x += Engine::Math::Sign(x) * zeroSpacing * k;
        rect->SetAnchoredPosition({x, rect->AnchoredPosition().y});
        rect->SetSizeWithCurrentAnchors(Engine::RectTransform::Axis::Horizontal,
                                        Engine::Math::LerpUnclamped(zeroSpacing * 2.0f + S, S, k));
    }

    // 5.
    currentCentralViewIndex = zeroPaddingIndex;
    const int central = PositiveModulo(d + zeroPaddingIndex, n);
    if (central != m_CurrentCentralIndex) {
        // Stored before the handlers are called, so that one which lays out again at the same
        // position does not raise the change a second time.
        m_CurrentCentralIndex = central;
        OnIndexChanged.Invoke();
        if (IndexPositionChanged) IndexPositionChanged();
    }
}

void CentralSnapScrollView::StopMotion() {
    StopRoutine(snapCR);
    snapCR = {};
}

bool CentralSnapScrollView::IsMoving() const { return snapCR.Valid() && scene().Routines().IsRunning(snapCR); }

void CentralSnapScrollView::OnBeginDrag(Engine::PointerEventData&) { StopMotion(); }

void CentralSnapScrollView::OnDrag(Engine::PointerEventData& eventData) {
    if (IsBlock) return;
    // The pointer's delta is divided by the canvas scale to get layout units: 20 at a scale of 2
    // moves the row by 10. Moving right lowers the position.
    const float m = eventData.delta.x / CanvasScale();
    // Each drag event overwrites this, so a glide starts from the last move alone, as units per
    // frame.
    velocity = -m;
    position -= m;
    UpdateViewPosition();
}

void CentralSnapScrollView::OnEndDrag(Engine::PointerEventData&) {
    StopMotion();
    snapCR = StartRoutine(CR_Glide());
}

Engine::Routine CentralSnapScrollView::CR_Glide() {
    float v = std::abs(velocity);
    const float direction = Engine::Math::Sign(velocity);
    if (v <= 0.0f) {
        co_await CR_Snap(currentCentralViewIndex);
        co_return;
    }
    while (true) {
        // Held at 0 so that the last frame of a glide never steps backwards.
        v = std::max(0.0f, v - inertia * scene().GetTime().DeltaTime());
        const float before = position;
        position += v * direction;
        UpdateViewPosition();
        // A lone element is put back to 0 by each layout, so its position stops changing and the
        // glide ends without waiting for the speed to run out.
        if (position == before || v <= 0.0f) break;
        co_await Engine::NextFrame{};
    }
    // Read after the last layout, so the slot belongs to the wrapped position.
    co_await CR_Snap(currentCentralViewIndex);
}

void CentralSnapScrollView::StartSnap(int slot) {
    StopMotion();
    snapCR = StartRoutine(CR_Snap(slot));
}

Engine::Routine CentralSnapScrollView::CR_Snap(int slot) {
    const float target = spacing * static_cast<float>(slot);
    float left = std::abs(target - position);
    const float direction = Engine::Math::Sign(target - position);
    // Fixed at the start so that the snap lasts snapTime: 60 units in 0.2 s is 300 per second, or
    // 15 in a frame of 0.05 s. A snapTime of zero covers the whole distance on the next frame.
    const float speed = snapTime > 0.0f ? left / snapTime : std::numeric_limits<float>::infinity();
    // Counted as distance left rather than as a target, so that wrapping on the way does not matter.
    while (left > 0.0f) {
        co_await Engine::NextFrame{};
        const float dt = scene().GetTime().DeltaTime();
        // Infinity is handled apart because multiplying it by a frame time of zero would give NaN.
        // The minimum keeps the last step from overshooting.
        const float step = std::isinf(speed) ? left : std::min(speed * dt, left);
        position += direction * step;
        left -= step;
        UpdateViewPosition();
    }
}

// Finds the slot at which the last layout drew an item, counting from the centre element. With
// slots 0 to 4 drawn and slot 2 central, an item at place 4 gives 4 + 2 - 2 = 4. The smallest int
// means that the item or the centre was not found, and callers must test for it before using the
// slot.
int CentralSnapScrollView::SlotOf(const Engine::RectTransform* viewItem) const {
    if (!viewItem) return std::numeric_limits<int>::min();
    int a = -1;
    int b = -1;
    const Engine::RectTransform* centre =
        displayList.empty() ? nullptr : displayList[static_cast<std::size_t>(m_CurrentCentralIndex)].Get();
    for (std::size_t i = 0; i < viewList.size(); ++i) {
        if (viewList[i].Get() == viewItem && a < 0) a = static_cast<int>(i);
        if (viewList[i].Get() == centre && b < 0) b = static_cast<int>(i);
    }
    if (a < 0 || b < 0) return std::numeric_limits<int>::min();
    return a + currentCentralViewIndex - b;
}

void CentralSnapScrollView::ScrollToItem(const Engine::RectTransform* viewItem) {
    if (IsBlock) return;
    const int slot = SlotOf(viewItem);
    if (slot == std::numeric_limits<int>::min()) return;
    StartSnap(slot);
}

void CentralSnapScrollView::SetPosition(const Engine::RectTransform* viewItem) {
    const int slot = SlotOf(viewItem);
    if (slot == std::numeric_limits<int>::min()) return;
    position = spacing * static_cast<float>(slot);
    UpdateViewPosition();
}

}  // namespace Quillon
