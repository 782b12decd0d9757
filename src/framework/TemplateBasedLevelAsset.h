#pragma once
#include <memory>

#include "framework/LevelAsset.h"
#include "platform/core/Prefab.h"
#include "platform/core/Ref.h"

namespace Quillon {

// A level made by cloning a level template whose root carries a LevelController.
class TemplateBasedLevelAsset : public LevelAsset {
public:
    Engine::Prefab levelTemplate;

    class AsyncLevelLoad : public IAsyncLevelLoad {
    public:
        explicit AsyncLevelLoad(LevelController* level) : loadedLevel(level) {}
        bool Finished() override { return true; }
        float GetProgress() override { return 1; }
        LevelController* GetLevelController() override { return loadedLevel.Get(); }
        Engine::Ref<LevelController> loadedLevel;
    };
    class AsyncLevelUnload : public IAsyncLevelUnload {
    public:
        bool Finished() override { return true; }
        float GetProgress() override { return 1; }
    };

    bool CanBeLoadedImmediately() override { return true; }
    bool CanBeUnloadedImmediately() override { return true; }
    // Returns null (with an error logged) when the template has no LevelController at its root.
    LevelController* LoadLevelImmediately(Engine::Scene& scene) override;
    std::unique_ptr<IAsyncLevelLoad> LoadLevelAsync(Engine::Scene& scene) override;
    void UnLoadLevelImmediately(LevelController* level) override;
    std::unique_ptr<IAsyncLevelUnload> UnLoadLevelAsync(LevelController* level) override;
};

}  // namespace Quillon
