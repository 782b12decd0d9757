#pragma once
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"

// In no namespace: Lodgecraft::App is the command-line host's namespace.
// Merges two meshes into one that it draws itself, on its own object.
class App : public Engine::Component {
public:
    // Editor-set.
    Engine::Ref<Engine::MeshFilter> Mesh1;
    Engine::Ref<Engine::MeshFilter> Mesh2;

    void Start() override;
    bool WantsFrameCalls() const override { return false; }

    // One new mesh of the holders' meshes, in list order, in this object's own space: drawn by this
    // object's renderer, each part ends up placed by this object's local-to-world matrix, once.
    // Holders that are gone or hold no mesh are left out.
    std::shared_ptr<Engine::Mesh> CombineMeshes(const std::vector<Engine::Ref<Engine::MeshFilter>>& meshes) const;
};
