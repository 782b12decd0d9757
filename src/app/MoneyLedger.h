#pragma once
#include <cstdint>

namespace Engine {
class KeyValueStore;
}
namespace Lodgecraft::Content {
class HotelLevelController;
}

namespace Lodgecraft::App {

// Where the hotel's money is, counted apart from the components that move it: the player's money,
// the rooms' piles and the slots' remaining prices are read from the store at the start and at the
// end of a run; room charges come from the piles' notifications, purchases from the upgrade menu's.
// The store holds money on its way as if it had arrived where it goes (a slot keeps its price less
// what flies to it, a pile what a collection has not handed to the money yet), so money is never
// made or lost between them and
//   startMoney + startRoomPiles + income - paidIntoSlots - spentInMenu - money - roomPiles
// is 0 (the imbalance) at every frame's commit, with or without money in flight.
//
// The wealth is what the hotel's money adds up to: money + room piles + what has been paid into
// slots (each slot's price less what it still owes). `wealth` counts it from the store (what a
// reopened save holds); `wealthInPlay` from the running pieces (live piles and prices, plus the money
// moving between them). The two agree at every commit unless the save loses or doubles money.
class MoneyLedger {
public:
    struct Figures {
        std::int64_t startMoney = 0;
        std::int64_t startRoomPiles = 0;
        std::int64_t income = 0;
        std::int64_t paidIntoSlots = 0;
        std::int64_t spentInMenu = 0;
        std::int64_t money = 0;
        std::int64_t roomPiles = 0;
        std::int64_t inFlight = 0;  // moving now; already in the stored figures above
        std::int64_t wealth = 0;
        std::int64_t wealthInPlay = 0;
        std::int64_t Imbalance() const {
            return startMoney + startRoomPiles + income - paidIntoSlots - spentInMenu - money - roomPiles;
        }
        // Money that the save would lose (> 0) or make (< 0) if the game ended here.
        std::int64_t SaveGap() const { return wealthInPlay - wealth; }
    };

    // Reads the start: call when the level is loaded, before its first frame.
    void Begin(const Content::HotelLevelController& level, const Engine::KeyValueStore& store);
    // Listens to the upgrade menu's purchases, if the level has one.
    void WatchPurchases(Content::HotelLevelController& level);
    // The figures now.
    Figures Close(const Content::HotelLevelController& level, const Engine::KeyValueStore& store) const;
    // Money that is moving and will land (thrown into slots, taken off piles, flying onto the player).
    static std::int64_t MoneyInFlight(const Content::HotelLevelController& level);
    // The wealth a reopened save holds, read from the store alone.
    static std::int64_t StoredWealth(const Content::HotelLevelController& level, const Engine::KeyValueStore& store);
    // The wealth counted from the running pieces.
    static std::int64_t WealthInPlay(const Content::HotelLevelController& level, const Engine::KeyValueStore& store);

private:
    static std::int64_t SlotsOwed(const Content::HotelLevelController& level, const Engine::KeyValueStore& store);
    static std::int64_t SlotPrices(const Content::HotelLevelController& level);
    static std::int64_t PilesHeld(const Content::HotelLevelController& level, const Engine::KeyValueStore& store);

    Figures m_Start;
    std::int64_t m_StartIncome = 0;
    std::int64_t m_StartSlotsOwed = 0;
    std::int64_t m_Spent = 0;
};

}  // namespace Lodgecraft::App
