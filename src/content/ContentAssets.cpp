/*
 * Loads what each hotel needs (layout, tuning, persistent values and animation records) and
 * refuses data that does not fit together. LoadLevel builds one hotel and checks its save names
 * against the keys already taken by stored values. LoadLevels calls it for hotel after hotel and
 * also checks that no save name is used twice across them all. Problems found by these checks are
 * thrown as LevelError with the file concerned, so a set of hotels is returned whole or not at
 * all.
 */
#include "content/ContentAssets.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <stdexcept>

#include <fmt/format.h>

#include "content/JsonReader.h"
#include "content/LevelError.h"
#include "content/LevelLoader.h"
#include "audio/MixerVolumeControl.h"
#include "framework/StateGameController.h"
#include "hotel/GameConfigs.h"
#include "utils/AnimationConfig.h"

namespace Lodgecraft::Content {

// The closing nullptr ends the loop that looks for missing records, so new names go before it.
const char* const ContentAssets::kAnimationNames[] = {"roomWall",      "roomFloor", "roomStuff",  "roomHideStuff",
                                                      "slotScaleUp",   "slotScaleDown", "slotHide", "litterShow",
                                                      "litterHide",    "sitOnBed",  nullptr};

ContentAssets::Animation ContentAssets::GetAnimation(const std::string& name) const {
    const auto it = animations.find(name);
    // A logic_error, not a LevelError: LoadAnimations requires each listed name, so asking for one
    // that is absent is a mistake in the calling code rather than in the data.
    if (it == animations.end()) throw std::logic_error(fmt::format("no animation record named '{}'", name));
    return it->second;
}

std::map<std::string, ContentAssets::Animation> ContentAssets::LoadAnimations(const std::string& path) {
    const nlohmann::json json = JsonReader::Parse(LevelLoader::ReadFile(path), path);
    const JsonReader root(json, path, "");
    if (!json.is_object()) root.Fail("must be one object of animation records by name");
    std::map<std::string, Animation> out;
    for (const auto& [name, value] : json.items()) {
        // The - 1 leaves out the closing nullptr, which must not be compared with a std::string.
        const bool known = std::any_of(std::begin(kAnimationNames), std::end(kAnimationNames) - 1,
                                       [&name = name](const char* n) { return name == n; });
        if (!known) root.Member(name.c_str()).Fail("unknown animation record: the game reads none of that name");
        try {
            out[name] = std::make_shared<const Quillon::Utils::AnimationConfig>(Quillon::Utils::AnimationConfig::FromJson(value));
        } catch (const std::exception& e) {
            // Reports the parser's message again at this record's place in the file, so the reader
            // can tell which record is wrong.
            root.Member(name.c_str()).Fail(e.what());
        }
    }
    // Together with the check for unknown names above, this makes the file hold exactly the listed
    // records.
    for (const char* const* n = kAnimationNames; *n; ++n) {
        if (!out.count(*n)) root.Fail(fmt::format("the animation record '{}' is missing", *n));
    }
    return out;
}

ContentAssets ContentAssets::Load(const std::string& assetsDir, const std::string& configPath) {
    // Loads the first hotel alone, so the comparison of save names between hotels in LoadLevels is
    // not made.
    return LoadLevel(assetsDir, configPath, 1);
}

std::vector<std::shared_ptr<const ContentAssets>> ContentAssets::LoadLevels(const std::string& assetsDir, const std::string& configPath,
                                                                            int configLevel) {
    std::vector<std::shared_ptr<const ContentAssets>> out;
    std::map<std::string, std::string> names;  // save name -> the file that uses it
    for (int n = 1; n <= kMaxLevels; ++n) {
        // Hotels must be numbered without a gap: with files 1, 2 and 4, loading ends after 2.
        // Hotel 1 is not tested here, so if its file is absent LoadLevel has to deal with it
        // instead of the list coming back empty.
        if (n > 1 && !std::filesystem::exists(fmt::format("{}/levels/level{}.json", assetsDir, n))) break;
        // The caller's tuning file applies to hotel configLevel only; the others get an empty
        // path, which makes LoadLevel look for their own.
        auto level = std::make_shared<const ContentAssets>(LoadLevel(assetsDir, n == configLevel ? configPath : std::string(), n));
        auto claim = [&](const std::string& name) {
            // emplace keeps the existing entry, so on a clash it->second is the file that claimed
            // the name first. Two uses within one file clash as well.
            const auto [it, inserted] = names.emplace(name, level->level.sourceName);
            if (!inserted) {
                throw LevelError(fmt::format("{}: the save name \"{}\" is used by {} too: each hotel keeps its slots and piles "
                                             "under names of its own (run `lodgecraft name-saved-objects` on it)",
                                             level->level.sourceName, name, it->second));
            }
        };
        for (const ZoneLayout& z : level->level.zones) {
            // Slots of zones that are open from the layout are not entered, so their names may
            // repeat.
            if (!z.open) claim(z.slot.saveName);
        }
        for (const RoomLayout& r : level->level.rooms) {
            claim(r.slotSaveName);
            claim(r.pileSaveName);
        }
        out.push_back(std::move(level));
    }
    // Can be tested only now that the number of hotels is known. With 3 hotels, 0 and 4 are
    // refused; otherwise configPath would have been ignored without a word.
    if (configLevel < 1 || configLevel > static_cast<int>(out.size())) {
        throw LevelError(fmt::format("{}/levels: there is no hotel {} (the game has {})", assetsDir, configLevel, out.size()));
    }
    return out;
}

ContentAssets ContentAssets::LoadLevel(const std::string& assetsDir, const std::string& configPath, int number) {
    ContentAssets assets;
    const std::string levelPath = fmt::format("{}/levels/level{}.json", assetsDir, number);
    assets.level = LevelLoader::LoadFile(levelPath);
    // The number in the file name and the one inside must agree, which catches a level copied to a
    // new name without being edited.
    if (assets.level.level != number) {
        throw LevelError(fmt::format("{}: /level: the file of hotel {} says it is level {}: set \"level\" to {}", levelPath, number,
                                     assets.level.level, number));
    }
    std::string tuning = configPath;
    if (tuning.empty()) {
        tuning = fmt::format("{}/config/game_configs_level{}.json", assetsDir, number);
        // Hotel 3 uses game_configs_level3.json if it exists, else the shared game_configs.json.
        // Hotel 1 uses the shared file even if one with its number is there.
        if (number == 1 || !std::filesystem::exists(tuning)) tuning = assetsDir + "/config/game_configs.json";
    }
    try {
        assets.configs = std::make_shared<const GameConfigs>(GameConfigs::LoadFile(tuning));
    } catch (const ConfigError& e) {
        // Turned into a LevelError so that a bad tuning file reaches the caller as the same type
        // as a bad level.
        throw LevelError(e.what());
    }
    assets.values = ValueDefinitions::LoadFile(assetsDir + "/config/values.json").ForLevel(number);
    assets.animations = LoadAnimations(assetsDir + "/config/animations.json");

    // A slot or pile stored under a value's key would overwrite that value; so would one under a
    // key the game keeps beside the values (the last hotel won, the audio preferences).
    std::vector<std::string> fixedKeys = {Quillon::StateGameController::kAchievedLevelKey};
    // The audio keys are built from the mixer's own prefix and suffixes, so a suffix added there
    // is reserved here too.
    for (const char* suffix : Quillon::MixerVolumeControl::kKeySuffixes) {
        fixedKeys.push_back(std::string(Quillon::MixerVolumeControl::kDefaultPrefix) + suffix);
    }
    // Compares one save name with both kinds of taken key; where is the place in the level file,
    // such as /rooms/2/pileSaveName, counted from 0.
    auto check = [&](const std::string& name, const std::string& where) {
        for (const auto& e : assets.values.entries) {
            if (e.key == name) {
                throw LevelError(fmt::format("{}: {}: the save name \"{}\" is the key of the persistent value '{}': rename one",
                                             levelPath, where, name, e.field));
            }
        }
        if (std::find(fixedKeys.begin(), fixedKeys.end(), name) != fixedKeys.end()) {
            throw LevelError(fmt::format("{}: {}: the save name \"{}\" is a key the game keeps its own value under: rename it",
                                         levelPath, where, name));
        }
    };
    // Runs after the values are loaded, since check reads their keys. Open zones are included
    // here, unlike in LoadLevels.
    for (std::size_t i = 0; i < assets.level.zones.size(); ++i) {
        check(assets.level.zones[i].slot.saveName, fmt::format("/zones/{}/slot/saveName", i));
    }
    for (std::size_t i = 0; i < assets.level.rooms.size(); ++i) {
        check(assets.level.rooms[i].slotSaveName, fmt::format("/rooms/{}/slotSaveName", i));
        check(assets.level.rooms[i].pileSaveName, fmt::format("/rooms/{}/pileSaveName", i));
    }
    return assets;
}

}  // namespace Lodgecraft::Content
