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
// Money is never made or lost between them, so
//   startMoney + startRoomPiles + income
//     - paidIntoSlots - spentInMenu - money - roomPiles - inFlight
// is 0 (the imbalance) unless something lost or doubled money.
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
        std::int64_t inFlight = 0;
        std::int64_t Imbalance() const {
            return startMoney + startRoomPiles + income - paidIntoSlots - spentInMenu - money - roomPiles - inFlight;
        }
    };

    // Reads the start: call when the level is loaded, before its first frame.
    void Begin(const Content::HotelLevelController& level, const Engine::KeyValueStore& store);
    // Listens to the upgrade menu's purchases, if the level has one.
    void WatchPurchases(Content::HotelLevelController& level);
    // The figures now. Money on its way (thrown into slots, taken off piles, flying onto the
    // player) is counted in inFlight.
    Figures Close(const Content::HotelLevelController& level, const Engine::KeyValueStore& store) const;
    // Money that is moving and will land: nothing may be left when the save is closed.
    static std::int64_t MoneyInFlight(const Content::HotelLevelController& level);

private:
    static std::int64_t SlotsOwed(const Content::HotelLevelController& level, const Engine::KeyValueStore& store);
    static std::int64_t PilesHeld(const Content::HotelLevelController& level, const Engine::KeyValueStore& store);

    Figures m_Start;
    std::int64_t m_StartIncome = 0;
    std::int64_t m_StartSlotsOwed = 0;
    std::int64_t m_Spent = 0;
    int m_LastMoneyDelta = 0;
};

}  // namespace Lodgecraft::App
