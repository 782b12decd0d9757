#pragma once
#include <memory>

#include "platform/core/Component.h"
#include "platform/render/Mesh.h"

namespace Engine {

// Holds the mesh that a MeshRenderer on the same object draws. Meshes are shared by pointer.
class MeshFilter : public Component {
public:
    std::shared_ptr<Mesh> mesh;

    bool WantsFrameCalls() const override { return false; }
};

}  // namespace Engine
