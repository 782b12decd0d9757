#pragma once
#include <string>

#include "platform/core/Ref.h"

namespace Engine {
class GameObject;
}
namespace IdleArcade {
class UnlockableSlot;
class ZoneAppearAnimation;
}  // namespace IdleArcade

namespace Lodgecraft::Content {

class ZoneOpening;

// One built zone: its content (rooms) and, unless it is open from the start, the spot that shows it.
struct ZoneParts {
    std::string name;
    bool open = false;
    Engine::Ref<Engine::GameObject> content;
    Engine::Ref<IdleArcade::UnlockableSlot> slot;
    Engine::Ref<IdleArcade::ZoneAppearAnimation> appear;
    Engine::Ref<ZoneOpening> opening;  // the barrier and floor shade of a closed zone
};

}  // namespace Lodgecraft::Content
