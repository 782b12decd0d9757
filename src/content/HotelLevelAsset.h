#pragma once
#include <functional>
#include <memory>

#include "framework/TemplateBasedLevelAsset.h"

namespace Engine {
class KeyValueStore;
}

namespace Lodgecraft::Content {

struct ContentAssets;
class HotelLevelController;

// One hotel of the level list. Loading a hotel that was won before (the list came round to it
// again) starts it afresh: its own keys are cleared first, the player's money stays. Unloading
// switches the hotel off at once (nothing of it moves or pays any more), tells `beforeUnload`
// first, and finishes once its objects are gone, so the next hotel's navigation mesh and colliders
// never meet the old one's.
class HotelLevelAsset : public Quillon::TemplateBasedLevelAsset {
public:
    std::shared_ptr<const ContentAssets> assets;
    Engine::KeyValueStore* store = nullptr;
    std::function<void(HotelLevelController&)> beforeUnload;

    class AsyncHotelUnload : public IAsyncLevelUnload {
    public:
        explicit AsyncHotelUnload(Engine::GameObject* root) : m_Root(root) {}
        bool Finished() override { return !m_Root; }
        float GetProgress() override { return m_Root ? 0.0f : 1.0f; }

    private:
        Engine::Ref<Engine::GameObject> m_Root;
    };

    std::unique_ptr<IAsyncLevelLoad> LoadLevelAsync(Engine::Scene& scene) override;
    std::unique_ptr<IAsyncLevelUnload> UnLoadLevelAsync(Quillon::LevelController* level) override;
};

}  // namespace Lodgecraft::Content
