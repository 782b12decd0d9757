/*
 * Adds the box to the bake geometry under its object's world matrix, flagged as walkable.
 */
#include "platform/nav/NavWalkableBox.h"

#include "platform/core/Transform.h"
#include "platform/nav/NavMeshGeometry.h"

namespace Engine {

void NavWalkableBox::CollectGeometry(NavMeshGeometry& geometry) const {
    geometry.AddBox(transform().LocalToWorldMatrix(), center, size, true);
}

}  // namespace Engine
