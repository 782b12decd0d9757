#pragma once
#include <memory>

#include "platform/core/Prefab.h"

namespace Lodgecraft::Content {

struct GameValues;

// One staff member: a walking character with its agent, animator, target marker, its own
// following line (as long as the staff capability) and the staff controller.
class StaffPrefab {
public:
    static Engine::Prefab Template(std::shared_ptr<const GameValues> values);
};

}  // namespace Lodgecraft::Content
