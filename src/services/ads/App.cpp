/*
 * Merges the meshes of two holders when the component starts and puts the result on its own
 * object. CombineMeshes skips empty holders with a warning, and Start adds a filter and a renderer
 * only where the object lacks them.
 */
#include "services/ads/App.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/MeshRenderer.h"

std::shared_ptr<Engine::Mesh> App::CombineMeshes(const std::vector<Engine::Ref<Engine::MeshFilter>>& meshes) const {
    std::vector<Engine::MeshInstance> parts;
    for (std::size_t i = 0; i < meshes.size(); ++i) {
        const Engine::MeshFilter* holder = meshes[i].Get();
        if (!holder || !holder->mesh) {
            // Holders are counted from 1: an empty Mesh2 is reported as holder 2.
            Engine::Log::Warning("App on '{}': mesh holder {} is empty and is left out of the merge", name(), i + 1);
            continue;
        }
        // The renderer below applies this object's matrix, so the parts stay in its own space.
        parts.push_back(Engine::MeshInstance{holder->mesh, glm::mat4(1.0f)});
    }
    auto merged = std::make_shared<Engine::Mesh>(Engine::Mesh::Merge(parts));
    merged->SetName(name() + " merged");
    merged->RecalculateBounds();
    return merged;
}

void App::Start() {
    std::shared_ptr<Engine::Mesh> merged = CombineMeshes({Mesh1, Mesh2});
    // A filter already on the object is reused, and its former mesh is replaced.
    Engine::MeshFilter* filter = GetComponent<Engine::MeshFilter>();
    if (!filter) filter = &gameObject().AddComponent<Engine::MeshFilter>();
    filter->mesh = std::move(merged);
    if (!GetComponent<Engine::MeshRenderer>()) gameObject().AddComponent<Engine::MeshRenderer>();
}
