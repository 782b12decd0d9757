/*
 * Filters trigger contacts by tag and passes a match to the collectable on this object, or to
 * nothing without one.
 */
#include "idle_arcade/TouchToCollect.h"

#include "idle_arcade/ICollectable.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

namespace IdleArcade {

void TouchToCollect::OnTriggerEnter(Engine::Collider& other) {
    if (!other.CompareTag(interactableTag)) return;
    if (auto* collectable = GetComponent<ICollectable>()) collectable->Collect(other);
}

}  // namespace IdleArcade
