#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/core/PoolMap.h"

#include "idle_arcade/StuffController.h"
#include "idle_arcade/SubBundle.h"
#include "platform/core/Component.h"
#include "platform/core/InplaceFunction.h"
#include "platform/core/Prefab.h"
#include "platform/core/Ref.h"
#include "platform/event/Event.h"
#include "platform/routine/Routine.h"

namespace Engine {
class KeyValueStore;
class Material;
}  // namespace Engine

namespace IdleArcade {

// A visible pile of identical items laid out in one or more grids, with the integer total it stands
// for. Items fly in (AddStuffStack), fly out (ThrowStuffTo) or are taken off the top
// (CollectStuffGradually); they are pooled per bundle and never destroyed. The total is stored under
// the scene object's name whenever it changes, and the pile is rebuilt from it at start.
//
// Money is never created or lost by the pile itself:
// - an item always carries its share of the value: a value below valuePerStuffStack makes one item
//   of exactly that value, so the items of a batch add up to the value added;
// - every operation that takes a callback calls it, also when the pile runs out of items while
//   paying, when an item it waits for is taken away before landing, or when the bundle is inactive;
// - an item still flying in can be taken (it is listed already); its adding batch then counts it as
//   landed, so that batch's callback still follows;
// - collecting pays out exactly the total it took, whatever the items carry (see CollectStuffGradually).
//
// What is stored is the total plus what a collection has taken off and not handed over yet (and,
// for a collector that confirms arrivals, what it has not confirmed): money on its way off a pile
// is still in the save, so a game killed mid-collection finds it in the pile again.
class StuffBundleController : public Engine::Component {
public:
    using SubBundle = IdleArcade::SubBundle;
    using ReportStuff = std::function<void(const glm::vec3& position, int value)>;
    // Called once a batch has landed; made for every banknote a collector takes, so kept in place.
    using Landed = Engine::InplaceFunction<void(), 80>;  // room for the collector's credit

    Engine::Prefab stuffStackTemplate;  // root carries a StuffController
    glm::vec3 spacing{1, 1, 1};         // copied into every grid by SyncSubBundleSpacing
    glm::ivec3 size{1, 1, 1};           // copied into every grid by SyncSubBundleGridSize
    std::vector<SubBundle> subBundleList;  // at least one
    int valuePerStuffStack = 50;
    Engine::Prefab moneyHighlightFX;  // root carries a ParticleSystem
    bool isHighLightMoney = false;
    bool isMessyStack = false;
    glm::vec2 messyRange{0.06f, 0.03f};
    bool usingSwingingEffect = false;  // set before the first frame (a pile without it leaves the frame passes)
    std::shared_ptr<Engine::Material> swingingMat;  // given to new items' visuals when swaying
    float smoothDampTime = 0.01f;
    float PositionSpring = 50;
    float PositionDamper = 4;
    bool isSave = true;
    // The persistent store; when unset, the store of the scene's StoreCommitSystem.
    Engine::KeyValueStore* store = nullptr;

    // Raised after every change of TotalValue / CanCollect.
    Engine::Event<> OnTotalValueChanged;
    Engine::Event<> OnCanCollectChanged;

    int TotalValue() const { return m_TotalValue; }
    bool CanCollect() const { return m_CanCollect; }
    bool IsAddingStuff() const { return !m_AddingStuff.empty(); }

    // The total grows at once; items fly from startPosition into the pile; callback runs once all
    // of them have landed. A value of 0 or less does nothing and never calls back.
    void AddStuffStack(const glm::vec3& startPosition, int stuffValue, Landed callback = {});
    // Sets the total and places items at once, without flight; meant for an empty pile. A value of
    // 0 or less, or the present total, does nothing; a value below the total places no item.
    void SetStuffStackImmediately(int stuffValue);
    // The total shrinks at once; items fly from the top of the pile to destination; callback runs
    // once they have landed (at once when the payment is worth less than one item). Payments fly
    // several times a second: the callback is kept in place like a landing one.
    void ThrowStuffTo(int stuffValue, const glm::vec3& destination, Engine::Transform* targetRotation, Landed callback);
    // Empties the pile amountPerFrame items every delayPerFrame seconds, reporting each item's
    // position and value. The total is 0 and CanCollect false at once. The reports add up to exactly
    // the total taken: an item reports at most what is left of it, and what the items could not
    // carry (values beyond the grids' capacity) is reported with the last one.
    // A collector that passes confirmsArrival moves the reported value on its own way (the player's
    // carried stack) and calls ConfirmCollectedArrival with it once it has arrived; until then the
    // value is still stored with the pile.
    void CollectStuffGradually(int amountPerFrame, float delayPerFrame, ReportStuff removeStuffCallback,
                               bool confirmsArrival = false);
    void ConfirmCollectedArrival(int value);
    // Total 0 and every listed item back to the pool; CanCollect and items flying out are untouched.
    void RemoveAll();
    // An item ready for use: from the pool, else newly made; null if the template cannot make one.
    StuffController* GetStuff();

    void SyncSubBundleSpacing();
    void SyncSubBundleGridSize();

    // The grid that receives the next item: the first not full, else the last (null without grids).
    SubBundle* GetNextSubBundle();
    // The last grid that holds an item, or null.
    SubBundle* GetNonEmptySubBundleFromEndToStart();
    int ListedStuffCount() const;
    std::size_t PoolSize() const { return m_StuffPool.size(); }
    // Value still owed to the collector of a running CollectStuffGradually.
    int PendingCollectValue() const { return m_CollectBudget; }
    // Value reported to a confirming collector and not confirmed yet.
    std::int64_t CollectedInFlight() const { return m_CollectedAway; }
    // What the store holds for this pile: the total plus the two above.
    std::int64_t StoredValue() const;
    // Value of the adding batches whose callback has not run yet (they run once the items land).
    std::int64_t IncomingValue() const { return m_IncomingValue; }

    // Sway state, world units.
    glm::vec3 pos{0}, velocity{0}, force{0}, offset{0}, currentVelocity{0}, lastPos{0};

    void ReserveStorage() override;
    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    struct LandingCounter {
        int remaining = 0;
    };
    struct Split {
        int count;
        int firstValue;
    };
    Split SplitValue(int stuffValue) const;
    int StackValue() const;
    int OverflowAllowance() const;

    // A kept counter of a finished batch when there is one, else a new one.
    std::shared_ptr<LandingCounter> TakeLandingCounter();
    // Keeps a finished batch's counter for the next batch, once nothing else holds it.
    void KeepLandingCounter(std::shared_ptr<LandingCounter>& counter);
    Engine::Routine CR_AddStuffStack(glm::vec3 startPosition, int stuffValue, Landed callback);
    Engine::Routine CR_ThrowStuffTo(int stuffValue, glm::vec3 destination, Engine::Ref<Engine::Transform> targetRotation,
                                    Landed callback);
    Engine::Routine CR_CollectStuffGradually(int amountPerFrame, float delayPerFrame, ReportStuff report);

    void SetTotalValue(int value);
    void StoreValue();
    void SetCanCollect(bool value);
    glm::vec3 TargetIn(const SubBundle& grid);
    void OnStuffLanded(StuffController* item, int gridIndex, bool wasFull, bool wasEmpty,
                       std::shared_ptr<LandingCounter> counter);
    // An item still flying in that is taken away counts as landed for its adding batch.
    void SettleAdding(StuffController* item);
    // Takes the top item off for a collection, reporting at most what the collector is still owed.
    bool TakeOneForCollect(const ReportStuff& report, glm::vec3& position);
    void PayCollectRemainder(const ReportStuff& report, const glm::vec3& position);
    // Hands a collected value to the collector: out of the budget, into what is on its way.
    void HandOver(const ReportStuff& report, const glm::vec3& position, int value);
    int GridIndex(const SubBundle* grid) const;
    void UpdateSway(float dt);

    int m_TotalValue = 0;
    bool m_CanCollect = false;
    int m_CollectBudget = 0;
    std::int64_t m_CollectedAway = 0;
    bool m_CollectorConfirms = false;
    std::int64_t m_IncomingValue = 0;
    std::optional<std::int32_t> m_LastStored;  // what the store holds, once known
    StuffPool m_StuffPool;
    // Items still flying in, with the batch they count for; nodes come from a pool that keeps
    // freed ones, as items land many times a second.
    Engine::pool::Resource m_AddingPool;
    Engine::pool::UnorderedMap<const StuffController*, std::shared_ptr<LandingCounter>> m_AddingStuff{&m_AddingPool};
    // Counters of finished batches, reused by the next ones.
    std::vector<std::shared_ptr<LandingCounter>> m_SpareCounters;
    Engine::RoutineHandle m_Collecting;
    bool m_WarnedNoStore = false;
};

}  // namespace IdleArcade
