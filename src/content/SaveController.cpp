/*
 * Gives slot and pile objects numbered names by walking the hierarchy once into a flat list and
 * then passing over that list twice, with a separate counter for each kind. The numbers depend on
 * hierarchy order and on which objects are active.
 */
#include "content/SaveController.h"

#include <string>
#include <vector>

#include "idle_arcade/StuffBundleController.h"
#include "idle_arcade/UnlockableSlot.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace Lodgecraft {
namespace {

// Depth first, parents before children, siblings in order; inactive objects (and so everything
// below them) are skipped.
void Collect(const Engine::Transform& t, std::vector<Engine::GameObject*>& out) {
    for (Engine::Transform* child : t.Children()) {
        Engine::GameObject& go = child->gameObject();
        // A hidden object takes no number, so hiding or showing one shifts the number of each
        // later slot or pile.
        if (!go.ActiveSelf()) continue;
        out.push_back(&go);
        Collect(*child, out);
    }
}

}  // namespace

void SaveController::SavedObjectIdentification() {
    std::vector<Engine::GameObject*> objects;
    Collect(transform(), objects);
    const std::string prefix = "Level_" + std::to_string(level) + "_";
    int slots = 0;
    for (Engine::GameObject* go : objects) {
        // The counter goes up per component, not per object.
        for (auto* slot : go->GetComponents<IdleArcade::UnlockableSlot>()) {
            (void)slot;
            go->SetName(prefix + "UnlockableSlot_" + std::to_string(slots++));
        }
    }
    int piles = 0;
    for (Engine::GameObject* go : objects) {
        for (auto* pile : go->GetComponents<IdleArcade::StuffBundleController>()) {
            (void)pile;
            go->SetName(prefix + "MoneyBundle_" + std::to_string(piles++));
        }
    }
}

}  // namespace Lodgecraft
