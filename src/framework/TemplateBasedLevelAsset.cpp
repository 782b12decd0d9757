/*
 * Loads a level by cloning its template and unloads it by destroying the clone's root object. The
 * async calls do the same work before they return, and their operation objects report Finished()
 * from the start, so a routine polling them goes on without waiting a frame.
 */
#include "framework/TemplateBasedLevelAsset.h"

#include "framework/LevelController.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace Quillon {

LevelController* TemplateBasedLevelAsset::LoadLevelImmediately(Engine::Scene& scene) {
    if (!levelTemplate) {
        Engine::Log::Error("A level asset has no level template: give it one before loading");
        return nullptr;
    }
    Engine::GameObject& root = scene.Instantiate(levelTemplate);
    auto* controller = root.GetComponent<LevelController>();
    if (!controller) {
        Engine::Log::Error("The level template '{}' has no LevelController at its root", levelTemplate.Name());
    }
    return controller;
}

std::unique_ptr<LevelAsset::IAsyncLevelLoad> TemplateBasedLevelAsset::LoadLevelAsync(Engine::Scene& scene) {
    return std::make_unique<AsyncLevelLoad>(LoadLevelImmediately(scene));
}

void TemplateBasedLevelAsset::UnLoadLevelImmediately(LevelController* level) {
    // Null is accepted because a session's controller reads as null once its level is gone.
    if (level) level->scene().Destroy(&level->gameObject());
}

std::unique_ptr<LevelAsset::IAsyncLevelUnload> TemplateBasedLevelAsset::UnLoadLevelAsync(LevelController* level) {
    UnLoadLevelImmediately(level);
    return std::make_unique<AsyncLevelUnload>();
}

}  // namespace Quillon
