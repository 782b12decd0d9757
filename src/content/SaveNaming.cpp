/*
 * Works out the save names for a level file and, when asked, writes them into it. The file's text
 * is read once and used twice: loaded as a level to compute the names, and parsed as ordered JSON
 * to receive them. Differences are gathered first, and the file is touched only after the new text
 * has loaded as a level.
 */
#include "content/SaveNaming.h"

#include <cstdio>
#include <fstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "content/ContentAssets.h"
#include "content/HotelLevel.h"
#include "content/LevelError.h"
#include "content/LevelLoader.h"
#include "hotel/GameConfigs.h"
#include "platform/core/JsonFile.h"

namespace Lodgecraft::Content {

SaveNaming::Result SaveNaming::Run(const std::string& levelPath, const std::string& assetsDir, bool write) {
    const std::string text = LevelLoader::ReadFile(levelPath);
    LevelLoader::Options options;
    // The level may not have its names yet, so this first load must not demand them; the load
    // before writing uses the default options.
    options.requireSaveNames = false;
    ContentAssets assets;
    assets.level = LevelLoader::LoadText(text, levelPath, options);
    try {
        assets.configs = std::make_shared<const GameConfigs>(GameConfigs::LoadFile(assetsDir + "/config/game_configs.json"));
    } catch (const ConfigError& e) {
        // Passed on as the one error type that callers are told to expect.
        throw LevelError(e.what());
    }
    assets.values = ValueDefinitions::LoadFile(assetsDir + "/config/values.json");
    assets.animations = ContentAssets::LoadAnimations(assetsDir + "/config/animations.json");
    const HotelLevel::SaveNames names = HotelLevel::NameSavedObjects(assets);

    // Key order and every other value stay as the designer wrote them.
    nlohmann::ordered_json json = Engine::ParseOrderedJson(text, levelPath);  // LoadText above has refused what this could not read
    Result result;
    auto set = [&](nlohmann::ordered_json& owner, const char* key, const std::string& name, const std::string& where) {
        // A missing key or one that is not a string is reported as "(none)" and then overwritten.
        const std::string old = owner.contains(key) && owner[key].is_string() ? owner[key].get<std::string>() : std::string("(none)");
        if (old == name) return;
        result.changes.push_back(fmt::format("{}/{}: {} -> {}", where, key, old, name));
        owner[key] = name;
    };
    for (std::size_t i = 0; i < names.zoneSlots.size(); ++i) {
        // Skipped before the JSON is indexed, since indexing a missing "slot" would insert one
        // into the zone.
        if (names.zoneSlots[i].empty()) continue;
        set(json["zones"][i]["slot"], "saveName", names.zoneSlots[i], fmt::format("/zones/{}/slot", i));
    }
    for (std::size_t i = 0; i < names.roomSlots.size(); ++i) {
        set(json["rooms"][i], "slotSaveName", names.roomSlots[i], fmt::format("/rooms/{}", i));
        set(json["rooms"][i], "pileSaveName", names.roomPiles[i], fmt::format("/rooms/{}", i));
    }
    // With nothing to change the file is not rewritten, so its formatting stays too.
    if (!write || result.changes.empty()) return result;

    // The names just given must pass the loader too.
    const std::string out = json.dump(2) + "\n";
    LevelLoader::LoadText(out, levelPath);
    const std::string temp = levelPath + ".naming";
    {
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        file << out;
        // Closed before the test, so that a failure to flush the last bytes is seen as well.
        file.close();
        if (!file) {
            std::remove(temp.c_str());
            throw LevelError(fmt::format("{}: cannot write the named level beside it: check the folder's permissions", levelPath));
        }
    }
    // The temporary file is in the same folder, so this is a rename and not a copy across file
    // systems.
    if (std::rename(temp.c_str(), levelPath.c_str()) != 0) {
        std::remove(temp.c_str());
        throw LevelError(fmt::format("{}: cannot replace the file with the named level", levelPath));
    }
    return result;
}

}  // namespace Lodgecraft::Content
