/*
 * Turns the definitions' entries into live preference objects bound to one key-value store. The
 * constructor asks the typed helpers for each member by field name, and each helper takes the
 * store key and the default from the matching entry. The definitions are also kept as a member, so
 * the two key queries read the same entries that built the values.
 */
#include "content/GameValues.h"

#include <algorithm>

#include "framework/persistent/PPrefBool.h"
#include "framework/persistent/PPrefFloat.h"
#include "framework/persistent/PPrefInt.h"

namespace Lodgecraft::Content {
namespace {

std::shared_ptr<Quillon::PPrefInt> Int(Engine::KeyValueStore& store, const ValueDefinitions& d, const char* field) {
    const auto& e = d.Get(field);
    return std::make_shared<Quillon::PPrefInt>(store, e.key, static_cast<int>(e.defaultValue));
}
std::shared_ptr<Quillon::PPrefFloat> Float(Engine::KeyValueStore& store, const ValueDefinitions& d, const char* field) {
    const auto& e = d.Get(field);
    return std::make_shared<Quillon::PPrefFloat>(store, e.key, static_cast<float>(e.defaultValue));
}
std::shared_ptr<Quillon::PPrefBool> Bool(Engine::KeyValueStore& store, const ValueDefinitions& d, const char* field) {
    const auto& e = d.Get(field);
    // A zero default means false, and any other number, negative or fractional, means true.
    return std::make_shared<Quillon::PPrefBool>(store, e.key, e.defaultValue != 0);
}

}  // namespace

// A non-null sharedMoney is adopted as it is, so this store and the "money" definition are not
// used for it. The hiredStaff initialisers run from first to fourth, which fixes indices 0 to 3.
GameValues::GameValues(Engine::KeyValueStore& store, const ValueDefinitions& d, std::shared_ptr<Quillon::PPrefInt> sharedMoney)
    : money(sharedMoney ? std::move(sharedMoney) : Int(store, d, "money")),
      normalTotal(Int(store, d, "normalRoomTotal")),
      familyTotal(Int(store, d, "familyRoomTotal")),
      partyTotal(Int(store, d, "partyRoomTotal")),
      normalAvailable(Int(store, d, "normalRoomAvailable")),
      familyAvailable(Int(store, d, "familyRoomAvailable")),
      partyAvailable(Int(store, d, "partyRoomAvailable")),
      playerCapability(Int(store, d, "playerCapability")),
      playerCapabilityLevel(Int(store, d, "playerCapabilityLevel")),
      playerCleaningUpTime(Float(store, d, "playerCleaningUpTime")),
      playerCleaningUpTimeLevel(Int(store, d, "playerCleaningUpTimeLevel")),
      staffCapability(Int(store, d, "staffCapability")),
      staffCapabilityLevel(Int(store, d, "staffCapabilityLevel")),
      staffCleaningUpTime(Float(store, d, "staffCleaningUpTime")),
      staffCleaningUpTimeLevel(Int(store, d, "staffCleaningUpTimeLevel")),
      leadingProgressDuration(Float(store, d, "leadingProgressDuration")),
      enteringRoomProgressDuration(Float(store, d, "enteringRoomProgressDuration")),
      firstZone(Bool(store, d, "firstZone")),
      firstRoom(Bool(store, d, "firstRoom")),
      upgradeDesk(Bool(store, d, "upgradeDesk")),
      hiredStaff{Bool(store, d, "firstStaff"), Bool(store, d, "secondStaff"), Bool(store, d, "thirdStaff"),
                 Bool(store, d, "fourthStaff")},
      isBlockInputPlayer(Bool(store, d, "isBlockInputPlayer")),
      m_Definitions(d) {}

// Matches whole keys exactly, and counts the shared field's key too, unlike LevelKeys.
bool GameValues::UsesKey(const std::string& key) const {
    return std::any_of(m_Definitions.entries.begin(), m_Definitions.entries.end(),
                       [&](const ValueDefinitions::Entry& e) { return e.key == key; });
}

std::vector<std::string> GameValues::LevelKeys() const {
    std::vector<std::string> keys;
    for (const auto& e : m_Definitions.entries) {
        // Converting to std::string makes this compare characters, not the addresses of two C
        // strings.
        if (std::string(e.field) != ValueDefinitions::kSharedField) keys.push_back(e.key);
    }
    return keys;
}

}  // namespace Lodgecraft::Content
