#pragma once
#include "platform/core/SceneSystem.h"
#include "platform/store/KeyValueStore.h"

namespace Engine {

// Commits the frame's writes at the very end of the frame, after deferred destruction, so that
// whatever OnDestroy writes belongs to the same frame. The store must outlive the scene.
class StoreCommitSystem : public SceneSystem {
public:
    explicit StoreCommitSystem(KeyValueStore& store) : m_Store(store) {}
    void OnFrameEnd(Scene&) override { m_Store.Commit(); }
    KeyValueStore& Store() { return m_Store; }

private:
    KeyValueStore& m_Store;
};

}  // namespace Engine
