#pragma once
#include "platform/core/Component.h"

namespace Engine {

class NavMeshGeometry;

// A component whose shape goes into the navigation mesh. Sources on active objects with the
// component enabled are gathered by NavMeshSystem::Bake; changes after a bake need a new bake.
class NavMeshSource : public Component {
public:
    bool WantsFrameCalls() const override { return false; }
    virtual void CollectGeometry(NavMeshGeometry& geometry) const = 0;
};

}  // namespace Engine
