#include "content/HotelLevelAsset.h"

#include "content/ContentAssets.h"
#include "content/HotelLevelController.h"
#include "content/HotelProgress.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/store/KeyValueStore.h"

namespace Lodgecraft::Content {

std::unique_ptr<Quillon::LevelAsset::IAsyncLevelLoad> HotelLevelAsset::LoadLevelAsync(Engine::Scene& scene) {
    if (store && assets && store->GetInt(HotelProgress::CompletedKey(assets->level.level), 0) != 0) {
        Engine::Log::Info("{} was won before: it starts afresh", assets->level.name);
        HotelProgress::Clear(*store, *assets);
    }
    if (store && assets) {
        // A room the hotel comes with: its slot starts paid off, and unlocks at start as a room
        // bought in an earlier game does. Written once; from then on the slot keeps its own value.
        for (const RoomLayout& room : assets->level.rooms) {
            if (room.open && !room.slotSaveName.empty() && !store->HasKey(room.slotSaveName)) store->SetInt(room.slotSaveName, 0);
        }
    }
    return TemplateBasedLevelAsset::LoadLevelAsync(scene);
}

std::unique_ptr<Quillon::LevelAsset::IAsyncLevelUnload> HotelLevelAsset::UnLoadLevelAsync(Quillon::LevelController* level) {
    if (!level) return std::make_unique<AsyncHotelUnload>(nullptr);
    if (auto* hotel = dynamic_cast<HotelLevelController*>(level); hotel && beforeUnload) beforeUnload(*hotel);
    Engine::GameObject& root = level->gameObject();
    root.SetActive(false);
    level->scene().Destroy(&root);
    return std::make_unique<AsyncHotelUnload>(&root);
}

}  // namespace Lodgecraft::Content
