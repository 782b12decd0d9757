#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/MoneyLedger.h"
#include "app/ServicesHost.h"
#include "content/GameStatePrefab.h"
#include "platform/audio/AudioBackend.h"

namespace Engine {
class KeyValueStore;
class Scene;
class ScriptedInputSource;
}  // namespace Engine
namespace Quillon {
class LevelAsset;
class StateGameController;
}
namespace Lodgecraft::Content {
struct ContentAssets;
struct GameValues;
struct SoundBank;
class HotelLevelController;
}  // namespace Lodgecraft::Content

namespace Lodgecraft::App {

// Runs the hotel without a window: the scene with its engine systems (scripted input, the event
// system, physics, navigation, silent audio, the store's commit at the end of every frame), the
// level loop that loads level 1, the navigation mesh baked from the loaded level, and frames of a
// fixed length. Same seed, same save and same input give the same run, to the bit. The services
// (analytics, ads, remote settings) are in its scene too; without options they deliver nowhere.
// The level is loaded by the game loop manager beside the game-state controller as the scene
// starts; the host only answers each loaded level (its navigation mesh, its zone analytics, the
// ledger).
class GameHost {
public:
    static constexpr double kFrameTime = 1.0 / 60.0;
    static constexpr std::size_t kRoutinesReserved = 1024;
    // Store keys a hotel writes for the first time during play (each slot's price and payments in
    // flight, upgrades, staff, piles), made ahead at every level load.
    static constexpr std::size_t kStoreKeysReserved = 256;
    // Colliders of the level switched on for the first time during play (rooms, spots, zones).
    static constexpr std::size_t kCollidersReserved = 512;

    using LevelList = std::vector<std::shared_ptr<const Content::ContentAssets>>;

    // `audio`: the sound output (a window's device); null plays silent. One hotel: the level list
    // holds it alone.
    GameHost(Engine::KeyValueStore& store, std::shared_ptr<const Content::ContentAssets> assets, std::uint32_t seed,
             const ServicesOptions& services = ServicesOptions::Silent(), std::unique_ptr<Engine::AudioBackend> audio = nullptr);
    // The level list, in order (ContentAssets::LoadLevels).
    GameHost(Engine::KeyValueStore& store, LevelList levels, std::uint32_t seed,
             const ServicesOptions& services = ServicesOptions::Silent(), std::unique_ptr<Engine::AudioBackend> audio = nullptr);

    // A hotel that was left for the next one: its ledger as it was closed, just before it went.
    struct LeftLevel {
        int index = 0;  // in the level list
        int number = 1;
        std::string name;
        bool won = false;
        double gameSeconds = 0;  // when it was left
        MoneyLedger::Figures ledger;
        std::int64_t carriedFromPiles = 0;  // what its piles held, handed to the player's money as it went
    };
    ~GameHost();
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;

    // Builds the game-state controller with what sits beside it and starts the scene, whose loop
    // manager loads the level; bakes its navigation mesh. False (logged) when the level did not
    // come up whole.
    bool Load();
    void Step();
    // A frame of this many unscaled seconds (a replayed window frame).
    void Step(double seconds);
    // Holds the player still (a finger down and not moving, so nothing is paid or taken) and runs
    // frames until no money is on its way, for at most maxSeconds of game time. True when settled.
    bool SettleMoney(double maxSeconds);

    // Runs at the end of every frame, just before the store commits the frame's writes.
    void BeforeCommit(std::function<void()> hook);
    // Runs as a hotel is left for the next one (its objects still there), after its ledger was
    // closed and before its piles are carried over.
    void OnLevelLeaving(std::function<void(Content::HotelLevelController&, const LeftLevel&)> hook) { m_Leaving = std::move(hook); }
    const std::vector<LeftLevel>& LeftLevels() const { return m_Left; }
    const LevelList& Levels() const { return m_Levels; }
    // The position in the level list of the hotel being played (-1 between two).
    int LevelIndex() const;

    Engine::Scene& GetScene() { return *m_Scene; }
    Engine::ScriptedInputSource& Input() { return *m_Input; }
    Content::HotelLevelController* Level() const;
    Engine::KeyValueStore& Store() { return m_Store; }
    MoneyLedger& Ledger() { return m_Ledger; }
    Quillon::StateGameController* GameController() const { return m_GameController; }
    const Content::GameStatePrefab::Parts& GameState() const { return m_GameState; }
    const std::shared_ptr<Content::SoundBank>& Sounds() const { return m_Sounds; }
    std::int64_t Frames() const { return m_Frames; }
    double GameSeconds() const;

private:
    // A level's loop began: bake its navigation mesh and follow it. False (logged) when it fails.
    bool OnLevelLoaded(Content::HotelLevelController& level);
    void OnLevelUnloading(Content::HotelLevelController& level);

    Engine::KeyValueStore& m_Store;
    LevelList m_Levels;
    std::vector<std::shared_ptr<Content::GameValues>> m_Values;  // one per hotel; the money is shared
    std::vector<std::shared_ptr<Quillon::LevelAsset>> m_LevelAssets;
    std::function<void(Content::HotelLevelController&, const LeftLevel&)> m_Leaving;
    std::vector<LeftLevel> m_Left;
    std::unique_ptr<Engine::Scene> m_Scene;
    bool m_PlaysSound = false;  // a real sound output: the bank's samples are made at load
    Engine::ScriptedInputSource* m_Input = nullptr;
    Quillon::StateGameController* m_GameController = nullptr;
    std::function<void()>* m_BeforeCommit = nullptr;  // held by the scene's hook system
    Content::GameStatePrefab::Parts m_GameState;
    std::shared_ptr<Content::SoundBank> m_Sounds;
    const Content::HotelLevelController* m_LoadedLevel = nullptr;  // the level the host last answered
    bool m_LevelReady = false;
    MoneyLedger m_Ledger;
    std::int64_t m_Frames = 0;
};

}  // namespace Lodgecraft::App
