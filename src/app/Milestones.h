#pragma once
#include <array>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

namespace Lodgecraft::Content {
class HotelLevelController;
}

namespace Lodgecraft::App {

// What the player can still buy: the slots in sight (rooms and zones), and once the upgrade desk is
// shown its hires and upgrades below their maximum.
struct ShopWindow {
    std::optional<int> cheapest;  // the cheapest price on offer now; none when nothing is on offer
    int left = 0;                 // everything not bought yet, in sight or not

    static ShopWindow Look(const Content::HotelLevelController& level);
};

// The game second at which the hotel first reached each step of its progress: the k-th room, the
// k-th zone, the upgrade desk, the k-th hire, each upgrade at its maximum, the whole hotel. Steps
// a save had already count at the first frame; steps never reached are null.
class Milestones {
public:
    explicit Milestones(const Content::HotelLevelController& level);
    // Call after every frame with the game time (not before the first: the level settles in it).
    void Update(const Content::HotelLevelController& level, double gameSeconds);
    nlohmann::ordered_json ToJson() const;

private:
    static void Reach(std::vector<std::optional<double>>& steps, int count, double now);

    std::vector<std::optional<double>> m_Rooms, m_Zones, m_Hires;
    std::optional<double> m_UpgradeDesk, m_HotelComplete, m_EverythingBought;
    std::array<std::optional<double>, 4> m_UpgradeAtMax;  // player capability, player cleaning, staff capability, staff cleaning
};

}  // namespace Lodgecraft::App
