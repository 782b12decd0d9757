#pragma once
#include "platform/core/Component.h"

namespace Lodgecraft {

// The level designer's naming tool, placed once per level above the level's slots and piles: gives
// them the scene-object names under which they keep their values in the store. Run before a build
// (`lodgecraft name-saved-objects`), never while the game runs; the names must stay stable.
class SaveController : public Engine::Component {
public:
    int level = 1;  // editor-set: the level number in the names

    bool WantsFrameCalls() const override { return false; }

    // Names the i-th unlockable slot of the active objects below this one, in hierarchy order
    // (depth first, parents before children, siblings in order), "Level_<level>_UnlockableSlot_<i>",
    // and the i-th money pile "Level_<level>_MoneyBundle_<i>", each counted from 0.
    void SavedObjectIdentification();
};

}  // namespace Lodgecraft
