/*
 * Decides when a hotel is finished, ends the level once, and can wipe its saved progress.
 * HotelCompletion asks IsComplete on every update and, after the hotel has stayed complete long
 * enough, marks it won in the store and ends the level. That stored key is what a later load
 * checks before it calls Clear.
 */
#include "content/HotelProgress.h"

#include <fmt/format.h>

#include "content/ContentAssets.h"
#include "content/GameValues.h"
#include "content/HotelLevelController.h"
#include "framework/persistent/PPrefBool.h"
#include "framework/persistent/PPrefInt.h"
#include "hotel/GameConfigs.h"
#include "hotel/RoomController.h"
#include "idle_arcade/UnlockableSlot.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/store/KeyValueStore.h"
#include "platform/store/StoreCommitSystem.h"

namespace Lodgecraft::Content {

// A missing reference counts as not complete, so a half-built or vanishing level cannot be won.
bool HotelProgress::IsComplete(const HotelLevelController& level) {
    if (!level.values || !level.assets || !level.assets->configs) return false;
    for (const RoomParts& parts : level.rooms) {
        const RoomController* room = parts.room.Get();
        if (!room || !room->IsUnlock()) return false;
    }
    for (const ZoneParts& zone : level.zones) {
        if (zone.open) continue;
        const IdleArcade::UnlockableSlot* slot = zone.slot.Get();
        if (!slot || !slot->IsUnlocked()) return false;
    }
    const GameValues& v = *level.values;
    const GameConfigs& c = *level.assets->configs;
    // Only a level below the maximum fails, so a stored level above it still passes.
    if (v.playerCapabilityLevel->Get() < c.playerCapabilityMaxLevel) return false;
    if (v.playerCleaningUpTimeLevel->Get() < c.playerCleaningSpeedMaxLevel) return false;
    if (v.staffCapabilityLevel->Get() < c.staffCapabilityMaxLevel) return false;
    if (v.staffCleaningUpTimeLevel->Get() < c.staffCleaningSpeedMaxLevel) return false;
    for (const auto& hired : v.hiredStaff) {
        if (!hired || !hired->Get()) return false;
    }
    return true;
}

std::string HotelProgress::CompletedKey(int levelNumber) { return fmt::format("Level_{}_Completed", levelNumber); }

void HotelProgress::Clear(Engine::KeyValueStore& store, const ContentAssets& assets) {
    for (const auto& e : assets.values.entries) {
        // Shared entries stay, because they belong to the player and not to one hotel.
        if (std::string(e.field) != ValueDefinitions::kSharedField) store.DeleteKey(e.key);
    }
    for (const ZoneLayout& zone : assets.level.zones) {
        if (!zone.open && !zone.slot.saveName.empty()) store.DeleteKey(zone.slot.saveName);
    }
    for (const RoomLayout& room : assets.level.rooms) {
        if (!room.slotSaveName.empty()) store.DeleteKey(room.slotSaveName);
        if (!room.pileSaveName.empty()) store.DeleteKey(room.pileSaveName);
    }
    // The won mark goes too; otherwise every later load would clear the new progress again.
    store.DeleteKey(CompletedKey(assets.level.level));
}

void HotelCompletion::Update() {
    HotelLevelController* hotel = level.Get();
    if (m_Ended || !hotel) return;
    if (!HotelProgress::IsComplete(*hotel)) {
        // The wait starts over, so the hotel must be complete without a break.
        m_CompleteFor = 0;
        return;
    }
    m_CompleteFor += scene().GetTime().DeltaTime();
    if (m_CompleteFor < celebrateSeconds) return;
    m_Ended = true;
    // Set before EndLevel, as IsVictory returns it.
    hotel->won = true;
    if (auto* commit = scene().GetSystem<Engine::StoreCommitSystem>()) {
        commit->Store().SetInt(HotelProgress::CompletedKey(hotel->assets->level.level), 1);
    }
    Engine::Log::Info("{} is complete: the level is won", hotel->assets->level.name);
    hotel->EndLevel();
}

}  // namespace Lodgecraft::Content
