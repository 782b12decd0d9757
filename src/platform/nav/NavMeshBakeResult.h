#pragma once
#include <string>

namespace Engine {

// The outcome of NavMeshSystem::Bake. On failure `error` names the reason and what to change.
struct NavMeshBakeResult {
    bool succeeded = false;
    std::string error;
    int tiles = 0;
    int polygons = 0;
    double milliseconds = 0;

    bool Succeeded() const { return succeeded; }
    explicit operator bool() const { return succeeded; }
};

}  // namespace Engine
