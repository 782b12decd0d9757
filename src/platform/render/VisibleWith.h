#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Engine {

class GameObject;
class RenderComponent;

// Draws the renderers below this object only while `target` is active in the hierarchy. For what
// travels with a character's physics body rather than under the character itself (the money it
// carries): hiding the character then hides that too. Only the renderers' `visible` flag is
// touched, never activity, so pools and routines below keep running; whatever it hid is shown
// again when the target comes back, this component goes off, or the renderer leaves this object.
//
// With `whileTargetInactive` it is the other way round: drawn only while the target is inactive
// (a stand-in that gives way once the real thing is shown).
class VisibleWith : public Component {
public:
    Ref<GameObject> target;  // editor-set; none: always shown
    bool whileTargetInactive = false;
    // Renderers that may come below later (the items of a carried stack) beyond those there at
    // the start: the lists have room for them from the start.
    std::size_t arrivalsRoom = 48;

    bool WantsFrameCalls() const override { return true; }
    void ReserveStorage() override;
    void LateUpdate() override;
    void OnDisable() override;

    // True while what is below this object is hidden.
    bool Hiding() const { return m_Hiding; }

private:
    void ShowAgain();

    bool m_Hiding = false;
    std::vector<Ref<RenderComponent>> m_Hidden;
    std::vector<RenderComponent*> m_Scratch;
    // The renderers below, as last collected, and this transform's BelowChanges then: the set
    // changes only when components come below or something moves in or out (the gone read null).
    std::vector<Ref<RenderComponent>> m_Below;
    std::uint64_t m_BelowWalked = ~0ull;
};

}  // namespace Engine
