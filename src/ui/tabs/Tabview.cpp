/*
 * Slides between pages with a routine: both pages are ordered and placed side by side, moved by
 * equal steps each frame, then put on their exact end places. currentTab changes only once the
 * slide is over, while the running flag is raised before the routine starts and lowered by the
 * callback handed to the waiting wrapper.
 */
#include "ui/tabs/Tabview.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/math/Math.h"
#include "platform/ui/RectTransform.h"
#include "utils/CommonCoroutine.h"

namespace Quillon {
namespace {

void SetX(Engine::RectTransform* rect, float x) {
    if (!rect) return;
    rect->SetAnchoredPosition({x, rect->AnchoredPosition().y});
}

void MoveXTowards(Engine::RectTransform* rect, float x, float maxDelta) {
    if (!rect) return;
    SetX(rect, Engine::Math::MoveTowards(rect->AnchoredPosition().x, x, maxDelta));
}

}  // namespace

Engine::RectTransform* Tabview::SelfRect() {
    if (!selfRect) selfRect = GetComponent<Engine::RectTransform>();
    return selfRect.Get();
}

void Tabview::ChangeTab(int tab) {
    if (rectTransforms.empty()) return;
    // With 3 pages, 7 becomes 2 and -1 becomes 0. The empty test must come first, since clamp may
    // not be given a high bound of -1 under a low bound of 0.
    const int target = std::clamp(tab, 0, GetTabCount() - 1);
    if (target == currentTab) return;
    animaitonIsRunning = true;
    StartRoutine(CommonCoroutine::Wait(CR_ChangePage(currentTab, target), [this] { OnChangeEnded(); }));
}

Engine::Routine Tabview::CR_ChangePage(int from, int to) {
    Engine::RectTransform* self = SelfRect();
    const float width = self ? self->Size().x : 0.0f;
    const float d = from < to ? 1.0f : -1.0f;
    // Pages are looked up through their refs at every step: one may be destroyed meanwhile.
    auto page = [this](int index) -> Engine::RectTransform* {
        if (index < 0 || index >= GetTabCount()) return nullptr;
        return rectTransforms[static_cast<std::size_t>(index)].Get();
    };

    if (auto* next = page(to)) next->transform().SetAsFirstSibling();  // behind
    if (auto* old = page(from)) old->transform().SetAsLastSibling();  // in front
    SetX(page(from), 0.0f);
    // For a width of 800, going from page 0 to 2 starts the new page at 800 and sends the old one
    // to -800; going back swaps the signs.
    SetX(page(to), d * width);
    co_await Engine::NextFrame{};

    float t = 0.0f;
    while (t < snappingTime) {
        const float dt = scene().GetTime().DeltaTime();
        t += dt;
        const float step = snappingTime > 0.0f ? width * dt / snappingTime : width;
        MoveXTowards(page(from), -d * width, step);
        MoveXTowards(page(to), 0.0f, step);
        co_await Engine::NextFrame{};
    }
    // Rounding can leave the steps just short, and a snappingTime of 0 skips the loop altogether,
    // so the end places are set outright.
    SetX(page(from), -d * width);
    SetX(page(to), 0.0f);
    if (auto* next = page(to)) next->transform().SetAsLastSibling();
    currentTab = to;
    co_await Engine::NextFrame{};
}

}  // namespace Quillon
