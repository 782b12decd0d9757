#include "content/ContentAssets.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

#include "content/JsonReader.h"
#include "content/LevelError.h"
#include "content/LevelLoader.h"
#include "hotel/GameConfigs.h"
#include "utils/AnimationConfig.h"

namespace Lodgecraft::Content {

const char* const ContentAssets::kAnimationNames[] = {"roomWall",      "roomFloor", "roomStuff",  "roomHideStuff",
                                                      "slotScaleUp",   "slotScaleDown", "slotHide", "litterShow",
                                                      "litterHide",    "sitOnBed",  nullptr};

ContentAssets::Animation ContentAssets::GetAnimation(const std::string& name) const {
    const auto it = animations.find(name);
    if (it == animations.end()) throw std::logic_error(fmt::format("no animation record named '{}'", name));
    return it->second;
}

std::map<std::string, ContentAssets::Animation> ContentAssets::LoadAnimations(const std::string& path) {
    const nlohmann::json json = JsonReader::Parse(LevelLoader::ReadFile(path), path);
    const JsonReader root(json, path, "");
    if (!json.is_object()) root.Fail("must be one object of animation records by name");
    std::map<std::string, Animation> out;
    for (const auto& [name, value] : json.items()) {
        const bool known = std::any_of(std::begin(kAnimationNames), std::end(kAnimationNames) - 1,
                                       [&name = name](const char* n) { return name == n; });
        if (!known) root.Member(name.c_str()).Fail("unknown animation record: the game reads none of that name");
        try {
            out[name] = std::make_shared<const Quillon::Utils::AnimationConfig>(Quillon::Utils::AnimationConfig::FromJson(value));
        } catch (const std::exception& e) {
            root.Member(name.c_str()).Fail(e.what());
        }
    }
    for (const char* const* n = kAnimationNames; *n; ++n) {
        if (!out.count(*n)) root.Fail(fmt::format("the animation record '{}' is missing", *n));
    }
    return out;
}

ContentAssets ContentAssets::Load(const std::string& assetsDir, const std::string& configPath) {
    ContentAssets assets;
    const std::string levelPath = assetsDir + "/levels/level1.json";
    assets.level = LevelLoader::LoadFile(levelPath);
    try {
        assets.configs = std::make_shared<const GameConfigs>(
            GameConfigs::LoadFile(configPath.empty() ? assetsDir + "/config/game_configs.json" : configPath));
    } catch (const ConfigError& e) {
        throw LevelError(e.what());
    }
    assets.values = ValueDefinitions::LoadFile(assetsDir + "/config/values.json");
    assets.animations = LoadAnimations(assetsDir + "/config/animations.json");

    // A slot or pile stored under a value's key would overwrite that value.
    auto check = [&](const std::string& name, const std::string& where) {
        for (const auto& e : assets.values.entries) {
            if (e.key == name) {
                throw LevelError(fmt::format("{}: {}: the save name \"{}\" is the key of the persistent value '{}': rename one",
                                             levelPath, where, name, e.field));
            }
        }
    };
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
