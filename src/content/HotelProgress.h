#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Engine {
class KeyValueStore;
}

namespace Lodgecraft::Content {

struct ContentAssets;
class HotelLevelController;

// When a hotel is won, and what it keeps in the store.
//
// A hotel is complete when nothing is left to buy in it: every room and zone open, every upgrade
// at its maximum and all four staff hired (the hires are bought at the same desk as the upgrades,
// so a hotel with a hire still on offer is not finished).
struct HotelProgress {
    static bool IsComplete(const HotelLevelController& level);
    // Set to 1 when the hotel is won: the next time the level list comes round to it, it starts
    // afresh.
    static std::string CompletedKey(int levelNumber);
    // Removes every key the hotel keeps: its rooms' and zones' slots, its piles, its own values
    // (room counts, upgrades, hires, introduction flags) and its completed mark. The money stays:
    // it is the player's.
    static void Clear(Engine::KeyValueStore& store, const ContentAssets& assets);
};

// On the level's root: ends the level with a victory a moment after the hotel is complete (the
// last unlock's build-up plays first), once.
class HotelCompletion : public Engine::Component {
public:
    Engine::Ref<HotelLevelController> level;
    float celebrateSeconds = 2.0f;  // complete for this long before the level ends

    void Update() override;

private:
    float m_CompleteFor = 0;
    bool m_Ended = false;
};

}  // namespace Lodgecraft::Content
