#pragma once
#include <memory>
#include <vector>

#include "content/PlayerPrefab.h"
#include "content/RoomPrefab.h"
#include "content/ZoneParts.h"
#include "framework/LevelController.h"
#include "platform/core/Ref.h"
#include "upgrades/UpgradeMenuBuilder.h"

class App;
class GameFlowLevel1;
namespace IdleArcade {
class FloatingTextGenerator;
}
namespace Engine {
class Canvas;
class GameObject;
}  // namespace Engine

namespace Lodgecraft {
class CheckInReception;
class GuestManager;
class RoomManager;
class SaveController;
class StaffManager;
class CamManager;
class CameraFraming;
class GuideArrow;
class UpgradeStaffTriggerSlot;
struct GameConfigs;
}  // namespace Lodgecraft

namespace Lodgecraft::Content {

class ArrivalFlight;
struct ContentAssets;
struct GameValues;
struct SoundBank;
class HotelStats;

// The root of the hotel level: what the level is made of, for the game host, the autoplay driver
// and the tests. Everything here lives as long as the level.
class HotelLevelController : public Quillon::LevelController {
public:
    std::shared_ptr<const ContentAssets> assets;
    std::shared_ptr<GameValues> values;

    std::vector<RoomParts> rooms;  // in level-file order
    std::vector<ZoneParts> zones;  // in level-file order
    PlayerParts player;
    Engine::Ref<CheckInReception> desk;
    Engine::Ref<GuestManager> guestManager;
    Engine::Ref<RoomManager> roomManager;
    Engine::Ref<StaffManager> staffManager;
    Engine::Ref<SaveController> saveController;
    Engine::Ref<HotelStats> stats;
    // The introduction, the upgrade desk and its menu.
    Engine::Ref<GameFlowLevel1> flow;
    Engine::Ref<ArrivalFlight> arrival;  // instead of the introduction, in a hotel reached from another
    Engine::Ref<CamManager> camManager;
    Engine::Ref<CameraFraming> cameraFraming;  // keeps the view inside the level
    Engine::Ref<GuideArrow> guideArrow;        // the next thing to do, when the level has one
    Engine::Ref<Engine::GameObject> upgradeDesk;        // hidden until introduced
    Engine::Ref<UpgradeStaffTriggerSlot> upgradeDeskSlot;  // the spot that opens the menu
    Engine::Ref<Engine::Canvas> canvas;                 // the screen-space canvas of the level
    UpgradeMenuBuilder::Panel menu;
    Engine::Ref<IdleArcade::FloatingTextGenerator> floatingTexts;  // "$240" over a collected pile
    std::shared_ptr<SoundBank> sounds;
    Engine::Ref<::App> entranceMat;  // the start-up mesh merger, drawing the mat at the entrance

    // Set by HotelCompletion when the hotel is complete, just before it ends the level.
    bool won = false;

    bool WantsFrameCalls() const override { return false; }
    bool IsVictory() override { return won; }
};

}  // namespace Lodgecraft::Content
