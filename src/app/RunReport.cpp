/*
 * Turns the state of a hotel level and its ledger figures into JSON, and delivers JSON to a file
 * or standard output. Make and TimelineRecord walk the level's rooms and zones, take the counters
 * from its HotelStats and copy the money from the figures passed in. A level without stats still
 * gives the same top-level fields, with zeros or empty objects in them. Write knows nothing of the
 * contents: it fills a temporary file beside the target and renames it over the target once all
 * bytes are in.
 */
#include "app/RunReport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "app/Milestones.h"
#include "app/OptionChecks.h"
#include "content/GameValues.h"
#include "content/HotelLevelController.h"
#include "content/HotelStats.h"
#include "framework/persistent/PPrefBool.h"
#include "framework/persistent/PPrefInt.h"
#include "hotel/CheckInReception.h"
#include "hotel/RoomController.h"
#include "idle_arcade/UnlockableSlot.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace Lodgecraft::App {
namespace {

// Make indexes these arrays by the room's Type() as a number, so the order of the names must
// follow that enum.
nlohmann::ordered_json ByRoomType(const std::int64_t (&n)[3]) {
    return {{"Normal", n[0]}, {"Family", n[1]}, {"Party", n[2]}};
}

nlohmann::ordered_json ByKind(const std::array<std::int64_t, Content::HotelStats::kKinds>& n) {
    nlohmann::ordered_json out;
    // Kinds with a count of 0 are written too, so the fields do not depend on what happened in the
    // run.
    for (int k = 0; k < Content::HotelStats::kKinds; ++k) out[Content::HotelStats::KindName(k)] = n[static_cast<std::size_t>(k)];
    return out;
}

std::int64_t Sum(const std::array<std::int64_t, Content::HotelStats::kKinds>& n) {
    std::int64_t sum = 0;
    for (const std::int64_t v : n) sum += v;
    return sum;
}

// Rounds to hundredths: 12.3456 becomes 1234.56, then 1235, then 12.35.
double Seconds(double s) { return std::round(s * 100.0) / 100.0; }

int StaffHired(const Content::GameValues& v) {
    int hired = 0;
    // A flag may be null, which counts as not hired.
    for (const auto& flag : v.hiredStaff) hired += flag && flag->Get() ? 1 : 0;
    return hired;
}

}  // namespace

nlohmann::ordered_json RunReport::TimelineRecord(const Content::HotelLevelController& level, const MoneyLedger::Figures& ledger,
                                                 int minute) {
    std::int64_t roomsUnlocked = 0;
    for (const Content::RoomParts& parts : level.rooms) {
        // A room reference that gives null is passed over instead of counted as locked.
        if (const RoomController* room = parts.room.Get(); room && room->IsUnlock()) ++roomsUnlocked;
    }
    std::int64_t zonesUnlocked = 0;
    for (const Content::ZoneParts& zone : level.zones) {
        if (!zone.open && zone.slot && zone.slot->IsUnlocked()) ++zonesUnlocked;
    }
    const Content::HotelStats* stats = level.stats.Get();
    const CheckInReception* desk = level.desk.Get();
    nlohmann::ordered_json record;
    record["minute"] = minute;
    record["money"] = ledger.money;
    record["income"] = ledger.income;
    record["roomsUnlocked"] = roomsUnlocked;
    record["zonesUnlocked"] = zonesUnlocked;
    // One sum over all kinds, where Make gives a figure for each kind.
    record["groupsSpawned"] = stats ? Sum(stats->groupsSpawned) : 0;
    record["groupsServed"] = stats ? Sum(stats->groupsServed) : 0;
    record["roomsCleaned"] = stats ? stats->roomsCleaned : 0;
    // The groups at the desk at this moment, not a running total like the counts above.
    record["groupsWaiting"] = desk ? desk->OccupiedCount() : 0;
    record["staffHired"] = StaffHired(*level.values);
    // For the balance lab: the upgrade levels, and what there is to buy.
    const Content::GameValues& v = *level.values;
    record["upgradeDesk"] = level.upgradeDesk && level.upgradeDesk->ActiveInHierarchy();
    // Plain numbers make a JSON array, so only the position tells the levels apart and the order
    // must not change.
    record["upgrades"] = {v.playerCapabilityLevel->Get(), v.playerCleaningUpTimeLevel->Get(), v.staffCapabilityLevel->Get(),
                          v.staffCleaningUpTimeLevel->Get()};
    const ShopWindow shop = ShopWindow::Look(level);
    // Both arms are spelled out as JSON because the conditional needs one type. Null keeps
    // "nothing on offer" apart from a price of 0.
    record["cheapestOnOffer"] = shop.cheapest ? nlohmann::ordered_json(*shop.cheapest) : nlohmann::ordered_json(nullptr);
    record["leftToBuy"] = shop.left;
    // Waits that ended in this minute or were still going at its end.
    record["longestDeskWaitSeconds"] = stats ? Seconds(stats->windowLongestWait[Content::HotelStats::AtDesk]) : 0.0;
    record["longestLineWaitSeconds"] = stats ? Seconds(stats->windowLongestWait[Content::HotelStats::InLine]) : 0.0;
    return record;
}

nlohmann::ordered_json RunReport::Make(const Content::HotelLevelController& level, const MoneyLedger::Figures& ledger,
                                       double gameSeconds, std::int64_t frames, std::uint32_t seed) {
    std::int64_t total[3] = {0, 0, 0};
    std::int64_t unlocked[3] = {0, 0, 0};
    for (const Content::RoomParts& parts : level.rooms) {
        const RoomController* room = parts.room.Get();
        if (!room) continue;
        const auto type = static_cast<std::size_t>(room->Type());
        // A negative type turns into a huge number in the cast, so this one test guards both ends
        // of the arrays.
        if (type >= 3) continue;
        ++total[type];
        if (room->IsUnlock()) ++unlocked[type];
    }
    std::int64_t zonesUnlocked = 0;
    std::int64_t zonesLocked = 0;
    for (const Content::ZoneParts& zone : level.zones) {
        // Open zones are left out of both counts: with five zones, two of them open and one of the
        // others unlocked, zonesTotal is 3 and zonesUnlocked 1.
        if (zone.open) continue;
        ++zonesLocked;
        if (zone.slot && zone.slot->IsUnlocked()) ++zonesUnlocked;
    }
    const Content::HotelStats* stats = level.stats.Get();
    nlohmann::ordered_json report;
    // Kept unrounded, while the waits below are cut to hundredths.
    report["gameSeconds"] = gameSeconds;
    report["frames"] = frames;
    report["seed"] = seed;
    report["money"] = ledger.money;
    report["roomsTotal"] = ByRoomType(total);
    report["roomsUnlocked"] = ByRoomType(unlocked);
    report["zonesTotal"] = zonesLocked;
    report["zonesUnlocked"] = zonesUnlocked;
    report["groupsSpawned"] = stats ? ByKind(stats->groupsSpawned) : nlohmann::ordered_json::object();
    report["groupsServed"] = stats ? ByKind(stats->groupsServed) : nlohmann::ordered_json::object();
    report["roomsCleaned"] = stats ? stats->roomsCleaned : 0;
    report["roomsCleanedByStaff"] = stats ? stats->roomsCleanedByStaff : 0;
    // Each inner pair starts with a string, so nlohmann builds an object here and not an array as
    // in TimelineRecord's upgrades.
    report["longestWaitSeconds"] = {
        {"desk", stats ? Seconds(stats->longestWait[Content::HotelStats::AtDesk]) : 0.0},
        {"line", stats ? Seconds(stats->longestWait[Content::HotelStats::InLine]) : 0.0}};
    // The values must be present: unlike the stats, they are read without a null test, here and in
    // TimelineRecord.
    const Content::GameValues& v = *level.values;
    report["staffHired"] = StaffHired(v);
    report["upgrades"] = {{"playerCapability", v.playerCapabilityLevel->Get()},
                          {"playerCleaningSpeed", v.playerCleaningUpTimeLevel->Get()},
                          {"staffCapability", v.staffCapabilityLevel->Get()},
                          {"staffCleaningSpeed", v.staffCleaningUpTimeLevel->Get()}};
    report["introduction"] = {{"firstZone", v.firstZone->Get()}, {"firstRoom", v.firstRoom->Get()}, {"upgradeDesk", v.upgradeDesk->Get()}};
    // Without a body the report has no "player" field at all, not a null one.
    if (const Engine::GameObject* body = level.player.body.Get()) {
        const glm::vec3 at = body->transform().Position();
        report["player"] = {{"x", at.x}, {"z", at.z}};
    }
    report["income"] = ledger.income;
    // Income and money repeat the fields above from the same figures, so the ledger can be added
    // up on its own.
    report["ledger"] = {{"startMoney", ledger.startMoney},     {"startRoomPiles", ledger.startRoomPiles},
                        {"income", ledger.income},             {"paidIntoSlots", ledger.paidIntoSlots},
                        {"spentInMenu", ledger.spentInMenu},   {"money", ledger.money},
                        {"roomPiles", ledger.roomPiles},       {"inFlight", ledger.inFlight},
                        {"imbalance", ledger.Imbalance()},     {"wealth", ledger.wealth},
                        {"wealthInPlay", ledger.wealthInPlay}};
    return report;
}

bool RunReport::Write(const std::string& path, const nlohmann::ordered_json& report, std::string& error) {
    // The whole text is made before any file is touched, so nothing is left on disk if dump
    // throws.
    const std::string text = report.dump(2) + "\n";
    if (path == "-") {
        // Flushed at once, so that a failed write already shows in the stream's state at the test
        // below.
        std::cout << text << std::flush;
        if (!std::cout) {
            error = "cannot write the report to standard output";
            return false;
        }
        return true;
    }
    // Checked again here: the rename below would replace whatever the path names, a device included.
    if (std::string reason = CheckOutputFile(path, true); !reason.empty()) {
        error = "cannot write the report: " + reason;
        return false;
    }
    // A link is kept: the file it points to is replaced.
    std::filesystem::path target = std::filesystem::path(path);
    std::error_code ec;
    // symlink_status looks at the link itself, where status would follow it. A path that does not
    // exist yet is simply no link.
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(target, ec))) {
        target = std::filesystem::weakly_canonical(target, ec);
        if (ec) {
            error = "cannot write the report to '" + path + "': " + ec.message();
            return false;
        }
    }
    // A new file of our own beside it, never one that is already there.
    std::string temp = target.string() + ".XXXXXX";
    // mkstemp writes the name it chose over the X's in temp, which the rename and the clean-up use
    // later. Being in the target's folder keeps the rename within one file system.
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        error = "cannot write the report to '" + path + "': check the folder exists and can be written";
        return false;
    }
    bool written = true;
    for (std::size_t done = 0; written && done < text.size();) {
        // A write may take less than it was given: if 4096 of 10000 bytes go out, the next turn
        // starts at offset 4096 with 5904 left.
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        // Interrupted by a signal before anything was written: the same bytes are tried again.
        if (n < 0 && errno == EINTR) continue;
        // Taking 0 bytes counts as a failure too, or the loop could go on for ever.
        written = n > 0;
        if (written) done += static_cast<std::size_t>(n);
    }
    // The mask can only be read by setting it, so it is put back at once. mkstemp makes the file
    // for its owner alone, hence the new mode: a mask of 022 gives 0644, and 0777 gives 0600.
    const mode_t mask = ::umask(0);  // as a file the program created by itself
    ::umask(mask);
    // The owner always reads and writes it, whatever the mask says (the browser's file system has
    // a mask of 0777, which would leave a report nobody can read).
    written = ::fchmod(fd, (0666 & ~mask) | 0600) == 0 && written;
    // close stands first in the condition so that it runs even after a failed write; an error it
    // reports counts as a failed write as well.
    written = ::close(fd) == 0 && written;
    if (!written) {
        std::remove(temp.c_str());
        error = "cannot write the report to '" + path + "': the disk may be full";
        return false;
    }
    // Until this succeeds an earlier report stays as it was; on failure only the temporary file is
    // removed.
    if (std::rename(temp.c_str(), target.c_str()) != 0) {
        std::remove(temp.c_str());
        error = "cannot replace '" + path + "' with the report";
        return false;
    }
    return true;
}

}  // namespace Lodgecraft::App
