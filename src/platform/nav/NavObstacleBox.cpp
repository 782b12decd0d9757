/*
 * Adds the box to the bake geometry under its object's world matrix, flagged as not walkable.
 */
#include "platform/nav/NavObstacleBox.h"

#include "platform/core/Transform.h"
#include "platform/nav/NavMeshGeometry.h"

namespace Engine {

void NavObstacleBox::CollectGeometry(NavMeshGeometry& geometry) const {
    geometry.AddBox(transform().LocalToWorldMatrix(), center, size, false);
}

}  // namespace Engine
