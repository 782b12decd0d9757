#include "app/GameHost.h"

#include <algorithm>
#include <limits>

#include <glm/vec2.hpp>

#include "app/WalkRecord.h"
#include "content/ContentAssets.h"
#include "content/GameValues.h"
#include "content/HotelLevel.h"
#include "content/HotelLevelAsset.h"
#include "content/HotelProgress.h"
#include "platform/store/KeyValueStore.h"
#include "framework/persistent/PPrefInt.h"
#include "content/HotelLevelController.h"
#include "content/SavedValueCheck.h"
#include "content/SoundBank.h"
#include "framework/GameSession.h"
#include "framework/LevelStorage.h"
#include "framework/StateGameController.h"
#include "framework/TemplateBasedLevelAsset.h"
#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneSystem.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/nav/NavMeshSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/store/StoreCommitSystem.h"
#include "platform/ui/EventSystem.h"

namespace Lodgecraft::App {

namespace {
// Empties the hotel's piles as stored and returns what they held, at most `room` (what the 32-bit
// money can still take): the rest stays in the piles, where capping the money would have lost it.
std::int64_t TakePiles(Engine::KeyValueStore& store, const Content::LevelLayout& level, std::int64_t room) {
    std::int64_t piles = 0;
    for (const Content::RoomLayout& pile : level.rooms) {
        const int held = store.GetInt(pile.pileSaveName, 0);
        if (held <= 0) continue;
        const std::int64_t taken = std::min<std::int64_t>(held, std::max<std::int64_t>(room - piles, 0));
        if (taken <= 0) break;
        piles += taken;
        store.SetInt(pile.pileSaveName, static_cast<int>(held - taken));
    }
    return piles;
}

std::int64_t MoneyRoom(const Quillon::PPrefInt& money) {
    return static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) - money.Get();
}

// Added before the store's commit, so its frame end runs first.
class BeforeCommitSystem : public Engine::SceneSystem {
public:
    void OnFrameEnd(Engine::Scene&) override {
        if (hook) hook();
    }
    std::function<void()> hook;
};
}  // namespace

GameHost::GameHost(Engine::KeyValueStore& store, std::shared_ptr<const Content::ContentAssets> assets, std::uint32_t seed,
                   const ServicesOptions& services, std::unique_ptr<Engine::AudioBackend> audio)
    : GameHost(store, LevelList{std::move(assets)}, seed, services, std::move(audio)) {}

GameHost::GameHost(Engine::KeyValueStore& store, LevelList levels, std::uint32_t seed, const ServicesOptions& services,
                   std::unique_ptr<Engine::AudioBackend> audio)
    : m_Store(store), m_Levels(std::move(levels)), m_Scene(std::make_unique<Engine::Scene>(seed)), m_PlaysSound(audio != nullptr) {
    // Before anything reads them: a value the game could never have written is held at its limit.
    for (const auto& level : m_Levels) {
        Content::CheckSavedValues(m_Store, level->values, *level->configs, level->level);
        // Every hotel holds the same money asset: the player's, one value.
        m_Values.push_back(std::make_shared<Content::GameValues>(m_Store, level->values, m_Values.empty() ? nullptr : m_Values.front()->money));
    }
    auto script = std::make_unique<Engine::ScriptedInputSource>();
    m_Input = script.get();
    auto& input = m_Scene->AddSystem<Engine::Input>(std::move(script));
    m_Scene->AddSystem<Engine::EventSystem>(input);
    Engine::PhysicsWorld::Of(*m_Scene);
    m_Scene->AddSystem<Engine::NavMeshSystem>();
    m_Scene->AddSystem<Engine::AudioSystem>(std::move(audio));
    m_BeforeCommit = &m_Scene->AddSystem<BeforeCommitSystem>().hook;
    m_Scene->AddSystem<Engine::StoreCommitSystem>(m_Store);
    ServicesHost::Install(*m_Scene, services);
}

GameHost::~GameHost() {
    // The scene goes first: whatever it writes on the way out still reaches the store.
    m_Scene.reset();
    m_Store.Commit();
}

bool GameHost::Load() {
    m_Sounds = Content::SoundBank::Make();
    if (m_PlaysSound) m_Sounds->MakeSamples();
    auto storage = std::make_shared<Quillon::LevelStorage>();
    for (std::size_t i = 0; i < m_Levels.size(); ++i) {
        auto asset = std::make_shared<Content::HotelLevelAsset>();
        asset->levelTemplate = Content::HotelLevel::Template(m_Levels[i], m_Values[i], m_Sounds);
        asset->assets = m_Levels[i];
        asset->store = &m_Store;
        asset->beforeUnload = [this](Content::HotelLevelController& level) { OnLevelUnloading(level); };
        storage->levelAssets.push_back(asset);
    }
    {
        auto build = m_Scene->Build();
        Engine::GameObject& go = m_Scene->CreateGameObject("GameController");
        m_GameController = &go.AddComponent<Quillon::StateGameController>();
        m_GameController->levelStorage = storage;
        m_GameController->store = &m_Store;
        ServicesHost::FollowGameController(*m_GameController);
        // Each level the loop loads is answered the moment its loop begins, before its
        // components start (they walk on the navigation mesh from their first step).
        m_GameController->StateChanged.Subscribe([this] {
            if (m_GameController->CurrentState() != Quillon::StateGameController::State::Playing) return;
            Content::HotelLevelController* level = Level();
            if (!level || level == m_LoadedLevel) return;
            m_LoadedLevel = level;
            m_LevelReady = OnLevelLoaded(*level);
        });
        m_GameState = Content::GameStatePrefab::Build(*m_Scene, *m_GameController, m_Sounds.get());
    }
    int errors = 0;
    {
        // A level that logs an error while it comes up is missing a part: it is not played.
        Engine::LogCapture capture;
        m_Scene->StartPending();
        errors = capture.Count(Engine::LogLevel::Error);
    }
    if (!Level() || !m_LevelReady || errors > 0) {
        Engine::Log::Error("The hotel level did not come up whole ({} errors): see the messages above", errors);
        return false;
    }
    return true;
}

bool GameHost::OnLevelLoaded(Content::HotelLevelController& level) {
    const Engine::NavMeshBakeResult baked = m_Scene->GetSystem<Engine::NavMeshSystem>()->Bake(*m_Scene);
    if (!baked.Succeeded()) {
        Engine::Log::Error("The hotel's navigation mesh could not be baked: {}", baked.error);
        return false;
    }
    // A full hotel runs a few hundred routines at once (walks, flights, stays): their records are
    // made now, not when the game first gets that busy.
    m_Scene->Routines().Reserve(kRoutinesReserved);
    m_Store.ReserveKeys(kStoreKeysReserved);
    if (auto* physics = m_Scene->GetSystem<Engine::PhysicsWorld>()) physics->ReserveColliders(kCollidersReserved);
    // The zones count as analytics levels one after another through the hotels of the list: each
    // hotel counts its locked zones and the level it starts with.
    int firstZoneLevel = 1;
    const int index = LevelIndex();
    for (int i = 0; i < index && i < static_cast<int>(m_Levels.size()); ++i) {
        const auto& zones = m_Levels[static_cast<std::size_t>(i)]->level.zones;
        firstZoneLevel += 1 + static_cast<int>(std::count_if(zones.begin(), zones.end(), [](const Content::ZoneLayout& z) { return !z.open; }));
    }
    ServicesHost::ReportZones(level, firstZoneLevel);
    auto& walk = level.gameObject().AddComponent<WalkRecord>();
    walk.joystick = level.player.joystickData;
    walk.store = &m_Store;
    // A hotel won in a game that ended on its panel was never left: what its piles hold is the
    // player's all the same, and would be lost when the list comes round to it.
    std::int64_t carried = 0;
    for (int i = 0; i < static_cast<int>(m_Levels.size()); ++i) {
        const Content::LevelLayout& other = m_Levels[static_cast<std::size_t>(i)]->level;
        if (i == index || m_Store.GetInt(Content::HotelProgress::CompletedKey(other.level), 0) == 0) continue;
        carried += TakePiles(m_Store, other, MoneyRoom(*level.values->money) - carried);
    }
    if (carried > 0) level.values->money->Set(static_cast<int>(level.values->money->Get() + carried));
    m_Ledger.Begin(level, m_Store);
    m_Ledger.WatchPurchases(level);
    return true;
}

void GameHost::OnLevelUnloading(Content::HotelLevelController& level) {
    LeftLevel left;
    left.index = LevelIndex();
    left.number = level.assets->level.level;
    left.name = level.assets->level.name;
    left.won = level.won;
    left.gameSeconds = GameSeconds();
    left.ledger = m_Ledger.Close(level, m_Store);
    // What lies in the hotel's piles is the player's: it goes with the player, into the money (the
    // store holds a pile being collected at what it still had, so nothing is counted twice).
    const std::int64_t piles = TakePiles(m_Store, level.assets->level, MoneyRoom(*level.values->money));
    left.carriedFromPiles = piles;
    if (m_Leaving) m_Leaving(level, left);
    if (piles > 0) level.values->money->Set(static_cast<int>(level.values->money->Get() + piles));
    m_LevelReady = false;
    m_LoadedLevel = nullptr;  // the next hotel's controller may come at the same address
    m_Left.push_back(std::move(left));
}

int GameHost::LevelIndex() const {
    if (!m_GameController) return -1;
    const Quillon::GameSession* session = m_GameController->CurrentSession();
    const Quillon::LevelStorage* storage = m_GameController->GetLevelStorage();
    if (!session || !storage || !session->GetLevelController()) return -1;
    return storage->GetLevelIndex(session->GetLevelAsset());
}

void GameHost::BeforeCommit(std::function<void()> hook) { *m_BeforeCommit = std::move(hook); }

Content::HotelLevelController* GameHost::Level() const {
    if (!m_GameController) return nullptr;
    const Quillon::GameSession* session = m_GameController->CurrentSession();
    return session ? dynamic_cast<Content::HotelLevelController*>(session->GetLevelController()) : nullptr;
}

void GameHost::Step() {
    m_Scene->Step(kFrameTime);
    ++m_Frames;
}

void GameHost::Step(double seconds) {
    m_Scene->Step(seconds);
    ++m_Frames;
}

double GameHost::GameSeconds() const { return static_cast<double>(m_Frames) * kFrameTime; }

bool GameHost::SettleMoney(double maxSeconds) {
    const Content::HotelLevelController* level = Level();
    if (!level) return true;
    // A finger held still: the driver stays off, so no new payment or pick-up starts.
    const glm::vec2 centre = m_Scene->GetSystem<Engine::Input>()->ScreenSize() * 0.5f;
    m_Input->SetPointer(centre, true);
    const auto maxFrames = static_cast<std::int64_t>(maxSeconds / kFrameTime);
    int quiet = 0;
    for (std::int64_t i = 0; i < maxFrames; ++i) {
        Step();
        // A batch's money arrives a frame after its last stack lands: wait for a few quiet frames.
        quiet = MoneyLedger::MoneyInFlight(*level) == 0 ? quiet + 1 : 0;
        if (quiet >= 10) return true;
    }
    return MoneyLedger::MoneyInFlight(*level) == 0;
}

}  // namespace Lodgecraft::App
