#pragma once
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "app/MoneyLedger.h"

namespace Lodgecraft::Content {
class HotelLevelController;
}

namespace Lodgecraft::App {

// The JSON report of a headless run: one object with the run's length and seed, the money, the
// rooms and zones unlocked, the groups spawned and served, the rooms cleaned, the room charges paid
// the longest waits of a group at the desk and in a line, and the money ledger (whose imbalance
// must be 0).
class RunReport {
public:
    static nlohmann::ordered_json Make(const Content::HotelLevelController& level, const MoneyLedger::Figures& ledger,
                                       double gameSeconds, std::int64_t frames, std::uint32_t seed);
    // One record of the run's `timeline`: the hotel at `minute` (money, income so far, rooms and
    // zones unlocked, groups spawned and served, rooms cleaned, groups waiting at the desk, staff,
    // whether the upgrade desk is shown, the upgrade levels in the order of the report's `upgrades`,
    // the cheapest price on offer (null: nothing) and how many purchases are left in all, and the longest waits at the desk and in a line since the
    // level's wait window was started).
    static nlohmann::ordered_json TimelineRecord(const Content::HotelLevelController& level, const MoneyLedger::Figures& ledger,
                                                 int minute);
    // Writes beside the path and renames, so a reader never sees half a report; "-" writes to
    // standard output. Only a regular file (or a new one) is replaced: a device, a folder or a
    // pipe is refused. False, with the reason in `error`, when it cannot.
    static bool Write(const std::string& path, const nlohmann::ordered_json& report, std::string& error);
};

}  // namespace Lodgecraft::App
