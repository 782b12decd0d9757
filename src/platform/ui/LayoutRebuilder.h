#pragma once
#include <glm/vec2.hpp>

namespace Engine {

class GameObject;
class RectTransform;

// Recomputes layouts: sizes from the leaves up (content size fitters), then positions from the root
// down (layout groups), so that a parent arranges children whose sizes are already final.
class LayoutRebuilder {
public:
    // Lays out the element and everything below it now.
    static void ForceRebuildLayoutImmediate(RectTransform& rect);
    // What the element would like to be: a LayoutElement's preferred size where set, else a layout
    // group's content size, else its current size.
    static glm::vec2 PreferredSize(const RectTransform& rect);
    // True when an ancestor carries an enabled layout group or content size fitter (which then
    // rebuilds this element with its own tree).
    static bool HasLayoutAbove(const GameObject& object);
};

}  // namespace Engine
