#pragma once
#include <memory>
#include <string>
#include <vector>

#include "content/ContentAssets.h"
#include "platform/core/Prefab.h"

namespace Lodgecraft::Content {

struct GameValues;
struct SoundBank;
class HotelLevelController;

// Builds the hotel level from its assets: the level template that the level loop clones, with the
// scene connections that no component makes itself (a paid-off room spot unlocks and builds up its
// room, a zone's spot shows its zone, a group leaving makes its room messy, the cleaning sets the
// room's clean flag). The introduction marks the first room passed once its first group is shown.
class HotelLevel {
public:
    // `sounds`: the shared sound references the level plays; none makes a bank of its own.
    static Engine::Prefab Template(std::shared_ptr<const ContentAssets> assets, std::shared_ptr<GameValues> values,
                                   std::shared_ptr<SoundBank> sounds = nullptr);

    // The save names SaveController gives the level's slots and piles, in level-file order.
    struct SaveNames {
        std::vector<std::string> zoneSlots;  // empty for open zones
        std::vector<std::string> roomSlots;
        std::vector<std::string> roomPiles;
    };
    // Builds the level as authored (before any creation step runs, so nothing is hidden yet) in a
    // scene of its own and runs SaveController's naming over it.
    static SaveNames NameSavedObjects(const ContentAssets& assets);
};

}  // namespace Lodgecraft::Content
