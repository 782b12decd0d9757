#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "content/ValueDefinitions.h"

namespace Engine {
class KeyValueStore;
}
namespace Quillon {
class PPrefBool;
class PPrefFloat;
class PPrefInt;
}  // namespace Quillon

namespace Lodgecraft::Content {

// The shared persistent value assets of one game, made on its store from their definitions; the
// scene's components hold them by shared pointer.
struct GameValues {
    // `sharedMoney`: the money asset of another hotel's values, so that every hotel holds the one
    // player's money (and its listeners hear every change); none makes one.
    GameValues(Engine::KeyValueStore& store, const ValueDefinitions& definitions,
               std::shared_ptr<Quillon::PPrefInt> sharedMoney = nullptr);

    std::shared_ptr<Quillon::PPrefInt> money;
    std::shared_ptr<Quillon::PPrefInt> normalTotal, familyTotal, partyTotal;
    std::shared_ptr<Quillon::PPrefInt> normalAvailable, familyAvailable, partyAvailable;
    std::shared_ptr<Quillon::PPrefInt> playerCapability, playerCapabilityLevel;
    std::shared_ptr<Quillon::PPrefFloat> playerCleaningUpTime;
    std::shared_ptr<Quillon::PPrefInt> playerCleaningUpTimeLevel;
    std::shared_ptr<Quillon::PPrefInt> staffCapability, staffCapabilityLevel;
    std::shared_ptr<Quillon::PPrefFloat> staffCleaningUpTime;
    std::shared_ptr<Quillon::PPrefInt> staffCleaningUpTimeLevel;
    std::shared_ptr<Quillon::PPrefFloat> leadingProgressDuration, enteringRoomProgressDuration;
    std::shared_ptr<Quillon::PPrefBool> firstZone;    // the zone intro has been seen
    std::shared_ptr<Quillon::PPrefBool> firstRoom;    // the first group has been shown
    std::shared_ptr<Quillon::PPrefBool> upgradeDesk;  // the upgrade desk has been introduced
    std::array<std::shared_ptr<Quillon::PPrefBool>, 4> hiredStaff;
    std::shared_ptr<Quillon::PPrefBool> isBlockInputPlayer;

    // Whether a store key belongs to one of these values.
    bool UsesKey(const std::string& key) const;
    // The keys of the values that belong to this hotel alone (every one but the money).
    std::vector<std::string> LevelKeys() const;

private:
    ValueDefinitions m_Definitions;
};

}  // namespace Lodgecraft::Content
