/*
 * Each trigger callback first asks Counts about the other object's tag and drops the contact if it
 * fails. Enter and exit update the list of colliders inside before invoking their event, so
 * listeners already see the new state; stay only forwards.
 */
#include "utils/TriggerEvent.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "utils/TagFilter.h"

namespace Quillon::Utils {

TriggerEvent::TriggerEvent() {
    OnTriggerEnteredEvent.Subscribe([](Engine::Collider&) {});
    OnTriggerExitedEvent.Subscribe([](Engine::Collider&) {});
    OnTriggerStayEvent.Subscribe([](Engine::Collider&) {});
}

bool TriggerEvent::Counts(const Engine::Collider& other) const {
    return TagPasses(other.gameObject().Tag(), TagFilter, TagFilterExclude);
}

const std::vector<Engine::Ref<Engine::Collider>>& TriggerEvent::GetEnteredObjects() {
    // Destroyed colliders are purged here, on reading, and the caller gets a reference to the
    // member itself, which later contacts change.
    std::erase_if(enteredObjects, [](const Engine::Ref<Engine::Collider>& c) { return c.IsNull(); });
    return enteredObjects;
}

void TriggerEvent::OnTriggerEnter(Engine::Collider& other) {
    if (!Counts(other)) return;
    enteredObjects.emplace_back(&other);
    OnTriggerEnteredEvent.Invoke(other);
}

void TriggerEvent::OnTriggerStay(Engine::Collider& other) {
    if (!Counts(other)) return;
    OnTriggerStayEvent.Invoke(other);
}

void TriggerEvent::OnTriggerExit(Engine::Collider& other) {
    if (!Counts(other)) return;
    auto it = std::find_if(enteredObjects.begin(), enteredObjects.end(),
                           [&](const Engine::Ref<Engine::Collider>& c) { return c.Get() == &other; });
    // Removes only the oldest entry for this collider, so two enters need two exits. The event
    // below fires even when no entry was found.
    if (it != enteredObjects.end()) enteredObjects.erase(it);
    OnTriggerExitedEvent.Invoke(other);
}

}  // namespace Quillon::Utils
