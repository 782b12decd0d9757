/*
 * Sets the contract by which a level enters a scene and leaves it again, either within one call or
 * through an operation object that the caller owns and polls. StateGameController waits for
 * Finished() to return true before it asks the load for its controller, so an implementation must
 * have that controller ready by then.
 */
#pragma once
#include <memory>

namespace Engine {
class Scene;
}

namespace Quillon {

class LevelController;

// One level of the level list, able to load itself into a scene and to unload again.
class LevelAsset {
public:
    class IAsyncLevelLoad {
    public:
        virtual ~IAsyncLevelLoad() = default;
        virtual bool Finished() = 0;
        virtual float GetProgress() = 0;
        virtual LevelController* GetLevelController() = 0;
    };
    class IAsyncLevelUnload {
    public:
        virtual ~IAsyncLevelUnload() = default;
        virtual bool Finished() = 0;
        virtual float GetProgress() = 0;
    };

    virtual ~LevelAsset() = default;
    virtual bool CanBeLoadedImmediately() = 0;
    virtual bool CanBeUnloadedImmediately() = 0;
    virtual LevelController* LoadLevelImmediately(Engine::Scene& scene) = 0;
    virtual std::unique_ptr<IAsyncLevelLoad> LoadLevelAsync(Engine::Scene& scene) = 0;
    virtual void UnLoadLevelImmediately(LevelController* level) = 0;
    virtual std::unique_ptr<IAsyncLevelUnload> UnLoadLevelAsync(LevelController* level) = 0;
};

}  // namespace Quillon
