#pragma once

namespace Engine {
class KeyValueStore;
}
namespace Lodgecraft {
struct GameConfigs;
}

namespace Lodgecraft::Content {

struct LevelLayout;
struct ValueDefinitions;

// Holds the save's shared values within what the game can reach from its tuning record and level
// (money and counts not below 0, rooms not more than the level has, capabilities and cleaning
// times within their upgrade steps, slots owing at most their price, piles not below 0), before
// anything reads them. A value outside is set to the
// nearest limit in the store; a value of the wrong kind is left to be replaced by the game's next
// write and read as its default meanwhile. Each logs one warning naming the key. Returns the number
// of warnings.
int CheckSavedValues(Engine::KeyValueStore& store, const ValueDefinitions& values, const GameConfigs& configs,
                     const LevelLayout& level);

}  // namespace Lodgecraft::Content
