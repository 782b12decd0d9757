/*
 * Runs a layout rebuild as two recursive passes over the same subtree, and answers the size and
 * ancestor queries that layout groups rely on. Both passes stop at an inactive or dying object,
 * leaving everything below it untouched.
 */
#include "platform/ui/LayoutRebuilder.h"

#include "platform/core/GameObject.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"

namespace Engine {
namespace {

// The dynamic_cast lets a search for LayoutGroup find its derived rows and columns, which an exact
// type match would miss.
template <class T>
T* EnabledComponent(const GameObject& object) {
    for (const auto& c : object.Components()) {
        auto* t = dynamic_cast<T*>(c.get());
        if (t && t->Enabled() && !t->IsDestroying()) return t;
    }
    return nullptr;
}

bool Skipped(const GameObject& object) { return !object.ActiveInHierarchy() || object.IsPendingDestroy(); }

void FitSizes(const GameObject& object) {
    if (Skipped(object)) return;
    // Children go first, because a fitter's size may depend on theirs.
    for (Transform* child : object.transform().Children()) FitSizes(child->gameObject());
    if (auto* fitter = EnabledComponent<ContentSizeFitter>(object)) fitter->SetLayout();
}

void Arrange(const GameObject& object) {
    if (Skipped(object)) return;
    // The group goes before the recursion, since placing children can resize them and nested
    // groups need their final size.
    if (auto* group = EnabledComponent<LayoutGroup>(object)) group->SetLayout();
    for (Transform* child : object.transform().Children()) Arrange(child->gameObject());
}

}  // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& rect) {
    FitSizes(rect.gameObject());
    Arrange(rect.gameObject());
}

glm::vec2 LayoutRebuilder::PreferredSize(const RectTransform& rect) {
    const GameObject& object = rect.gameObject();
    glm::vec2 size = rect.Size();
    if (const auto* group = EnabledComponent<LayoutGroup>(object)) size = group->PreferredSize();
    if (const auto* element = EnabledComponent<LayoutElement>(object)) {
        // Each axis is overridden separately, so an element may set its width and keep the group's
        // height. Zero counts as set.
        if (element->PreferredWidth() >= 0) size.x = element->PreferredWidth();
        if (element->PreferredHeight() >= 0) size.y = element->PreferredHeight();
    }
    return size;
}

bool LayoutRebuilder::HasLayoutAbove(const GameObject& object) {
    // Starts at the parent, so the object's own layout components do not count.
    for (const Transform* t = object.transform().Parent(); t; t = t->Parent()) {
        const GameObject& above = t->gameObject();
        if (EnabledComponent<LayoutGroup>(above) || EnabledComponent<ContentSizeFitter>(above)) return true;
    }
    return false;
}

}  // namespace Engine
