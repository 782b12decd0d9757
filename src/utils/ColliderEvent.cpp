/*
 * Filters collision callbacks by the other object's tag, then records them and passes them on to
 * listeners. Enter adds a record and exit removes one, each before its event is raised, so a
 * listener reading the list sees the updated state. Stay only notifies.
 */
#include "utils/ColliderEvent.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "utils/TagFilter.h"

namespace Quillon::Utils {

ColliderEvent::ColliderEvent() {
    OnColliderEnteredEvent.Subscribe([](const Engine::Collision&) {});
    OnColliderExitedEvent.Subscribe([](const Engine::Collision&) {});
    OnColliderStayEvent.Subscribe([](const Engine::Collision&) {});
}

bool ColliderEvent::Counts(const Engine::Collision& collision) const {
    // A collision without a game object never counts, and the check also guards the tag read.
    const Engine::GameObject* other = collision.gameObject();
    return other && TagPasses(other->Tag(), TagFilter, TagFilterExclude);
}

const std::vector<Engine::Collision>& ColliderEvent::GetEnteredObjects() {
    // Purging happens on reading, since a destroyed collider's record may still be in the list.
    std::erase_if(enteredObjects, [](const Engine::Collision& c) { return c.collider.IsNull(); });
    return enteredObjects;
}

void ColliderEvent::OnCollisionEnter(const Engine::Collision& collision) {
    if (!Counts(collision)) return;
    enteredObjects.push_back(collision);
    OnColliderEnteredEvent.Invoke(collision);
}

void ColliderEvent::OnCollisionStay(const Engine::Collision& collision) {
    if (!Counts(collision)) return;
    OnColliderStayEvent.Invoke(collision);
}

void ColliderEvent::OnCollisionExit(const Engine::Collision& collision) {
    if (!Counts(collision)) return;
    // Each contact has its own record, so the other collider identifies the one to remove.
    auto it = std::find_if(enteredObjects.begin(), enteredObjects.end(),
                           [&](const Engine::Collision& c) { return c.collider == collision.collider; });
    // The exit event is raised even when no record matches.
    if (it != enteredObjects.end()) enteredObjects.erase(it);
    OnColliderExitedEvent.Invoke(collision);
}

}  // namespace Quillon::Utils
