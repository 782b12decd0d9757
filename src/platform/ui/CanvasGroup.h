#pragma once
#include "platform/core/Component.h"

namespace Engine {

class GameObject;

// Opacity and input settings for an object and everything below it. Nested groups combine: alphas
// multiply, interactable and blocksRaycasts hold only if every group says so, up to and including
// the first group that ignores its parents. Disabled groups count for nothing.
class CanvasGroup final : public Component {
public:
    bool WantsFrameCalls() const override { return false; }

    float Alpha() const { return m_Alpha; }
    // Held within 0..1 (a value that is not a number becomes 0).
    void SetAlpha(float alpha);
    // Whether buttons and other controls below take input.
    bool Interactable() const { return m_Interactable; }
    void SetInteractable(bool interactable) { m_Interactable = interactable; }
    // Whether graphics below can be hit by the pointer; when false, hits pass through to what lies below.
    bool BlocksRaycasts() const { return m_BlocksRaycasts; }
    void SetBlocksRaycasts(bool blocks) { m_BlocksRaycasts = blocks; }
    bool IgnoreParentGroups() const { return m_IgnoreParentGroups; }
    void SetIgnoreParentGroups(bool ignore) { m_IgnoreParentGroups = ignore; }

    // The combined values of the groups at and above an object (1 and true without any group).
    static float AlphaFor(const GameObject& object);
    static bool InteractableFor(const GameObject& object);
    static bool BlocksRaycastsFor(const GameObject& object);

private:
    float m_Alpha = 1;
    bool m_Interactable = true;
    bool m_BlocksRaycasts = true;
    bool m_IgnoreParentGroups = false;
};

}  // namespace Engine
