#pragma once

namespace Engine {

class Scene;

// An engine service that takes part in the scene's frame (input, physics, navigation, rendering,
// the store's commit). Systems run in the order they were added.
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    virtual void OnFrameBegin(Scene&) {}       // after the clock advanced, before physics: input
    virtual void OnPhysicsStep(Scene&) {}      // after FixedUpdate and physics-step routines
    virtual void OnAfterUpdate(Scene&) {}      // after Update, before the frame's routines
    virtual void OnAfterLateUpdate(Scene&) {}  // after LateUpdate: cameras
    virtual void OnRender(Scene&) {}
    virtual void OnFrameEnd(Scene&) {}         // after deferred destruction: commits
    // True while this system shows the scene to someone (a window drawing frames): what only
    // shows (character poses) is skipped in frames that nothing draws.
    virtual bool DrawsScene() const { return false; }
};

}  // namespace Engine
