/*
 * Keeps the zone object inactive from Awake until ShowZone is called; an unset zone is skipped.
 */
#include "idle_arcade/ZoneAppearAnimation.h"

#include "platform/core/GameObject.h"

namespace IdleArcade {

void ZoneAppearAnimation::Awake() {
    if (Engine::GameObject* z = zone.Get()) z->SetActive(false);
}

void ZoneAppearAnimation::ShowZone() {
    if (Engine::GameObject* z = zone.Get()) z->SetActive(true);
}

}  // namespace IdleArcade
