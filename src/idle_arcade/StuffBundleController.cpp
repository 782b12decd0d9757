#include "idle_arcade/StuffBundleController.h"

#include <algorithm>
#include <cmath>

#include "idle_arcade/SaturatingInt.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/math/Math.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderComponent.h"
#include "platform/store/KeyValueStore.h"
#include "platform/store/StoreCommitSystem.h"

namespace IdleArcade {

namespace {
// Batches landing on one pile at once: the carried stack takes one per banknote collected, a few
// dozen at a time while a full pile is emptied.
constexpr std::size_t kSpareCounters = 64;
// All of them, made with the pile: the carried stack takes a batch per banknote while a full pile
// is emptied, and a game first that busy well into play made them then.
constexpr std::size_t kPreparedCounters = kSpareCounters;
constexpr std::size_t kCounterBatch = 8;
// Items of one pile in the air at once, which fly below the pile's topmost object.
constexpr std::size_t kFlyingItems = 64;
}  // namespace

void StuffBundleController::ReserveStorage() {
    m_SpareCounters.reserve(kSpareCounters);
    // A pile takes and pays batches a few at a time: their counters are made with the pile.
    while (m_SpareCounters.size() < kPreparedCounters) m_SpareCounters.push_back(std::make_shared<LandingCounter>());
    // Items come back below the pile after a flight, and fly below the topmost object.
    std::size_t cells = 0;
    for (const SubBundle& grid : subBundleList) cells += static_cast<std::size_t>(std::max(0, grid.size.x * grid.size.y * grid.size.z));
    transform().ReserveChildren(transform().Children().size() + std::min<std::size_t>(cells, 1024) + kFlyingItems);
    m_StuffPool.reserve(std::min<std::size_t>(cells, 256) + kFlyingItems / 4);
    Engine::Transform& top = transform().Root();
    top.ReserveChildren(top.Children().size() + kFlyingItems);
    OnCanCollectChanged.Reserve(2);  // the pile's collector subscribes when it first wakes
}

void StuffBundleController::Awake() {
    if (!store) {
        if (auto* commit = scene().GetSystem<Engine::StoreCommitSystem>()) store = &commit->Store();
    }
    if (valuePerStuffStack < 1) {
        Engine::Log::Warning("StuffBundleController '{}' has valuePerStuffStack {}: using 1; set it to 1 or more",
                             name(), valuePerStuffStack);
    }
    if (subBundleList.empty()) {
        Engine::Log::Error("StuffBundleController '{}' has no sub-bundle: add at least one grid to subBundleList",
                           name());
    }
    for (std::size_t i = 0; i < subBundleList.size(); ++i) {
        if (!subBundleList[i].bundleDirectionObject) {
            Engine::Log::Warning("Sub-bundle {} of '{}' has no bundleDirectionObject: laying it out on the bundle's "
                                 "own object; give it one",
                                 i, name());
            subBundleList[i].bundleDirectionObject = &transform();
        }
    }
}

void StuffBundleController::Start() {
    if (isSave) {
        if (store) {
            const int stored = store->GetInt(name(), 0);
            if (!m_LastStored) m_LastStored = stored;
            if (stored > 0) SetStuffStackImmediately(stored);
        } else if (!m_WarnedNoStore) {
            m_WarnedNoStore = true;
            Engine::Log::Warning("StuffBundleController '{}' saves its total but finds no store: add a "
                                 "StoreCommitSystem to the scene or clear isSave",
                                 name());
        }
    }
    if (isHighLightMoney && moneyHighlightFX) {
        for (SubBundle& grid : subBundleList) {
            Engine::GameObject& fx = scene().Instantiate(moneyHighlightFX, grid.bundleDirectionObject.Get());
            fx.transform().SetLocalPosition(glm::vec3(0));
            grid.moneyHighLightFX = fx.GetComponentInChildren<Engine::ParticleSystem>(true);
            // Restored items show no glow: it starts only when an item lands in an empty grid.
            grid.StopGlow();
        }
    }
    pos = lastPos = transform().Position();
    velocity = glm::vec3(0);
}

void StuffBundleController::LateUpdate() {
    if (usingSwingingEffect) UpdateSway(scene().GetTime().DeltaTime());
    else SleepFrameCalls();  // a pile that does not sway has no frame work
}

void StuffBundleController::OnDisable() {
    // A collection cut short hands what it still owed back to the pile, so it can be collected again.
    if (m_CollectBudget > 0) {
        const int owed = m_CollectBudget;
        m_CollectBudget = 0;
        // The stored value stays what it was: the budget only moves back into the total.
        SetTotalValue(AddSaturated(m_TotalValue, owed));
        SetCanCollect(true);
    }
}

// ---- Values ----

int StuffBundleController::StackValue() const { return std::max(1, valuePerStuffStack); }

StuffBundleController::Split StuffBundleController::SplitValue(int stuffValue) const {
    const int p = StackValue();
    const int count = std::max(1, stuffValue / p);
    // The first item carries the rest, so the items add up to the value; a value below one stack
    // makes a single item of exactly that value.
    return Split{count, stuffValue - (count - 1) * p};
}

int StuffBundleController::OverflowAllowance() const {
    // Items beyond every grid's capacity are only seen flying; a huge value must not make millions.
    long long capacity = 0;
    for (const SubBundle& grid : subBundleList) capacity += grid.Capacity();
    return static_cast<int>(std::clamp<long long>(capacity, 1, 1 << 20));
}

std::int64_t StuffBundleController::StoredValue() const {
    return static_cast<std::int64_t>(m_TotalValue) + m_CollectBudget + m_CollectedAway;
}

void StuffBundleController::StoreValue() {
    if (!isSave || !store) return;
    const std::int32_t value = AddSaturated(0, StoredValue());
    if (m_LastStored && *m_LastStored == value) return;
    m_LastStored = value;
    store->SetInt(name(), value);
}

void StuffBundleController::SetTotalValue(int value) {
    if (value == m_TotalValue) return;
    m_TotalValue = value;
    StoreValue();
    OnTotalValueChanged.Invoke();
}

void StuffBundleController::SetCanCollect(bool value) {
    if (value == m_CanCollect) return;
    m_CanCollect = value;
    OnCanCollectChanged.Invoke();
}

// ---- Grids ----

StuffBundleController::SubBundle* StuffBundleController::GetNextSubBundle() {
    if (subBundleList.empty()) return nullptr;
    for (SubBundle& grid : subBundleList) {
        if (!grid.IsFull()) return &grid;
    }
    return &subBundleList.back();
}

StuffBundleController::SubBundle* StuffBundleController::GetNonEmptySubBundleFromEndToStart() {
    for (auto it = subBundleList.rbegin(); it != subBundleList.rend(); ++it) {
        if (!it->IsEmpty()) return &*it;
    }
    return nullptr;
}

int StuffBundleController::ListedStuffCount() const {
    int n = 0;
    for (const SubBundle& grid : subBundleList) n += grid.GetStuffListCount();
    return n;
}

int StuffBundleController::GridIndex(const SubBundle* grid) const {
    return grid ? static_cast<int>(grid - subBundleList.data()) : -1;
}

glm::vec3 StuffBundleController::TargetIn(const SubBundle& grid) {
    glm::vec3 target = grid.GetNextStuffPosition();
    if (isMessyStack && grid.bundleDirectionObject) {
        Engine::Random& random = scene().GetRandom();
        const float a = random.Range(-messyRange.x, messyRange.x);
        const float b = random.Range(-messyRange.y, messyRange.y);
        target += a * grid.bundleDirectionObject->Right() + b * grid.bundleDirectionObject->Forward();
    }
    return target;
}

void StuffBundleController::SyncSubBundleSpacing() {
    for (SubBundle& grid : subBundleList) grid.spacing = spacing;
}

void StuffBundleController::SyncSubBundleGridSize() {
    for (SubBundle& grid : subBundleList) grid.size = size;
}

StuffController* StuffBundleController::GetStuff() {
    while (!m_StuffPool.empty()) {
        Engine::Ref<StuffController> pooled = m_StuffPool.front();
        m_StuffPool.pop_front();
        if (!pooled) continue;
        pooled->gameObject().SetActive(true);
        return pooled.Get();
    }
    if (!stuffStackTemplate) {
        Engine::Log::Error("StuffBundleController '{}' has no stuffStackTemplate: give it an item template", name());
        return nullptr;
    }
    Engine::GameObject& made = scene().Instantiate(stuffStackTemplate, &transform());
    auto* item = made.GetComponent<StuffController>();
    if (!item) {
        Engine::Log::Error("The stuffStackTemplate '{}' of '{}' has no StuffController at its root: add one",
                           stuffStackTemplate.Name(), name());
        scene().Destroy(&made);
        return nullptr;
    }
    if (usingSwingingEffect && swingingMat && item->visual) {
        if (auto* renderer = item->visual->GetComponent<Engine::RenderComponent>()) renderer->SetSharedMaterial(swingingMat);
    }
    return item;
}

void StuffBundleController::SettleAdding(StuffController* item) {
    auto it = m_AddingStuff.find(item);
    if (it == m_AddingStuff.end()) return;
    it->second->remaining -= 1;
    m_AddingStuff.erase(it);
}

// ---- Adding ----

void StuffBundleController::AddStuffStack(const glm::vec3& startPosition, int stuffValue, Landed callback) {
    if (stuffValue <= 0) return;
    if (!gameObject().ActiveInHierarchy() || IsDestroying()) {
        // Nothing can fly on an inactive pile; the value and the caller's callback still count.
        SetTotalValue(AddSaturated(m_TotalValue, stuffValue));
        if (callback) callback();
        return;
    }
    StartRoutine(CR_AddStuffStack(startPosition, stuffValue, std::move(callback)));
}

namespace {
// Counts a batch's value as incoming until its callback is due, also when the routine is stopped.
struct IncomingGuard {
    Engine::Ref<StuffBundleController> owner;
    std::int64_t* incoming;
    std::int64_t value;
    IncomingGuard(StuffBundleController* o, std::int64_t* in, std::int64_t v) : owner(o), incoming(in), value(v) { *incoming += v; }
    IncomingGuard(const IncomingGuard&) = delete;
    IncomingGuard& operator=(const IncomingGuard&) = delete;
    void Release() {
        if (owner && value != 0) *incoming -= value;
        value = 0;
    }
    ~IncomingGuard() { Release(); }
};
}  // namespace

std::shared_ptr<StuffBundleController::LandingCounter> StuffBundleController::TakeLandingCounter() {
    // Busier than ever before: a few more are made at once, so that the frames that follow make none.
    if (m_SpareCounters.empty()) {
        for (std::size_t i = 0; i < kCounterBatch && m_SpareCounters.size() < kSpareCounters; ++i) {
            m_SpareCounters.push_back(std::make_shared<LandingCounter>());
        }
    }
    std::shared_ptr<LandingCounter> counter = std::move(m_SpareCounters.back());
    m_SpareCounters.pop_back();
    return counter;
}

void StuffBundleController::KeepLandingCounter(std::shared_ptr<LandingCounter>& counter) {
    // Nothing else holds the counter any more (every item landed and let go of it): it is kept.
    if (counter.use_count() == 1 && m_SpareCounters.size() < kSpareCounters) {
        counter->remaining = 0;
        m_SpareCounters.push_back(std::move(counter));
    }
}

Engine::Routine StuffBundleController::CR_AddStuffStack(glm::vec3 startPosition, int stuffValue, Landed callback) {
    IncomingGuard incoming(this, &m_IncomingValue, stuffValue);
    SetTotalValue(AddSaturated(m_TotalValue, stuffValue));
    const Split split = SplitValue(stuffValue);
    std::shared_ptr<LandingCounter> counter = TakeLandingCounter();
    int overflowLeft = OverflowAllowance();
    Engine::Ref<StuffBundleController> self = this;

    for (int i = 0; i < split.count; ++i) {
        SubBundle* grid = GetNextSubBundle();
        if (!grid) break;  // no grid at all: logged at creation
        const bool wasFull = grid->IsFull();
        const bool wasEmpty = grid->IsEmpty();
        if (wasFull && overflowLeft-- <= 0) break;  // every later item would overflow too
        StuffController* item = GetStuff();
        if (!item) break;

        counter->remaining += 1;
        m_AddingStuff[item] = counter;
        item->value = i == 0 ? split.firstValue : StackValue();
        item->transform().SetParent(&transform(), true);
        item->transform().SetPositionAndRotation(startPosition, scene().GetRandom().Rotation());
        const glm::vec3 target = TargetIn(*grid);
        const int gridIndex = GridIndex(grid);
        item->Throw(grid->bundleDirectionObject.Get(), target, grid->GetRotation(),
                    [self, item, gridIndex, wasFull, wasEmpty, counter] {
                        if (self) self->OnStuffLanded(item, gridIndex, wasFull, wasEmpty, counter);
                        else counter->remaining -= 1;
                    });
        if (!wasFull) grid->AddStuff(item);
        if (!item->IsAnimating()) OnStuffLanded(item, gridIndex, wasFull, wasEmpty, counter);
    }

    if (counter->remaining > 0) {
        // The frame keeps the counter alive; the items' callbacks share it.
        const LandingCounter* landing = counter.get();
        co_await Engine::Until{[landing] { return landing->remaining <= 0; }};
    }
    incoming.Release();
    KeepLandingCounter(counter);
    if (callback) callback();
}

void StuffBundleController::OnStuffLanded(StuffController* item, int gridIndex, bool wasFull, bool wasEmpty,
                                          std::shared_ptr<LandingCounter> counter) {
    if (m_AddingStuff.erase(item) == 0) return;  // taken away while flying: already counted
    // A full grid shows no more items, although their value stays in the total.
    if (wasFull) SubBundle::RemoveStuffIfBundleIsFull(item, m_StuffPool);
    if (wasEmpty && gridIndex >= 0 && gridIndex < static_cast<int>(subBundleList.size())) {
        subBundleList[gridIndex].PlayGlow();
    }
    counter->remaining -= 1;
    SetCanCollect(true);
}

void StuffBundleController::SetStuffStackImmediately(int stuffValue) {
    if (stuffValue <= 0 || stuffValue == m_TotalValue) return;
    const int old = m_TotalValue;
    SetTotalValue(stuffValue);
    // Meant for an empty pile: a lower total places nothing rather than an extra item.
    const long long added = static_cast<long long>(stuffValue) - old;
    if (added <= 0) return;
    const Split split = SplitValue(static_cast<int>(added));
    for (int i = 0; i < split.count; ++i) {
        SubBundle* grid = GetNextSubBundle();
        if (!grid) break;
        SetCanCollect(true);
        // An item for a full grid would go straight back to the pool: none is made.
        if (grid->IsFull()) break;
        const bool wasEmpty = grid->IsEmpty();
        StuffController* item = GetStuff();
        if (!item) break;
        item->value = i == 0 ? split.firstValue : StackValue();
        item->transform().SetParent(&transform(), true);
        const glm::vec3 target = TargetIn(*grid);
        const glm::quat rotation = grid->GetRotation() ? grid->GetRotation()->Rotation() : transform().Rotation();
        item->transform().SetPositionAndRotation(target, rotation);
        if (wasEmpty) grid->PlayGlow();
        grid->AddStuff(item);
    }
}

// ---- Paying out ----

void StuffBundleController::ThrowStuffTo(int stuffValue, const glm::vec3& destination, Engine::Transform* targetRotation,
                                         Landed callback) {
    if (!gameObject().ActiveInHierarchy() || IsDestroying()) {
        if (stuffValue > 0) SetTotalValue(AddSaturated(m_TotalValue, -static_cast<std::int64_t>(stuffValue)));
        if (callback) callback();
        return;
    }
    StartRoutine(CR_ThrowStuffTo(stuffValue, destination, targetRotation, std::move(callback)));
}

Engine::Routine StuffBundleController::CR_ThrowStuffTo(int stuffValue, glm::vec3 destination,
                                                       Engine::Ref<Engine::Transform> targetRotation,
                                                       Landed callback) {
    if (stuffValue <= 0) {  // nothing to pay: the caller still hears back
        if (callback) callback();
        co_return;
    }
    // The number thrown is the payment over the average value of a listed item.
    const int listed = ListedStuffCount();
    const float average = static_cast<float>(m_TotalValue) / static_cast<float>(listed);
    const float wanted = std::floor(static_cast<float>(stuffValue) / average);
    int count = 0;  // NaN (an empty pile) compares false and throws none
    if (wanted >= 1.0f) count = wanted >= static_cast<float>(listed) ? listed : static_cast<int>(wanted);

    SetTotalValue(AddSaturated(m_TotalValue, -static_cast<std::int64_t>(stuffValue)));
    std::shared_ptr<LandingCounter> counter = TakeLandingCounter();
    Engine::Ref<StuffBundleController> self = this;

    if (count <= 0) {
        // Worth less than one item: a spare flies from the top and the pile keeps its items.
        if (SubBundle* grid = GetNonEmptySubBundleFromEndToStart()) {
            if (StuffController* spare = GetStuff()) {
                spare->transform().SetParent(&transform(), true);
                grid->ThrowFakeLastStuffTo(spare, nullptr, destination, targetRotation.Get(), [self, spare] {
                    if (self) SubBundle::RemoveStuffIfBundleIsFull(spare, self->m_StuffPool);
                    else spare->gameObject().SetActive(false);
                });
                if (!spare->IsAnimating()) SubBundle::RemoveStuffIfBundleIsFull(spare, m_StuffPool);
            }
        }
    } else {
        for (int i = 0; i < count; ++i) {
            SubBundle* grid = GetNonEmptySubBundleFromEndToStart();
            // Out of items (rounding, or taken meanwhile): stop throwing, the callback still follows.
            if (!grid) break;
            StuffController* last = grid->LastStuff();
            SettleAdding(last);
            StuffController* thrown = nullptr;
            counter->remaining += 1;
            grid->ThrowLastStuffTo(nullptr, destination, targetRotation.Get(), thrown, [self, last, counter] {
                if (self) SubBundle::RemoveStuffIfBundleIsFull(last, self->m_StuffPool);
                else last->gameObject().SetActive(false);
                counter->remaining -= 1;
            });
            if (!thrown || !thrown->IsAnimating()) {
                SubBundle::RemoveStuffIfBundleIsFull(thrown, m_StuffPool);
                counter->remaining -= 1;
            }
            if (grid->IsEmpty()) grid->StopGlow();
        }
    }

    if (counter->remaining > 0) {
        // The frame keeps the counter alive; the items' callbacks share it.
        const LandingCounter* landing = counter.get();
        co_await Engine::Until{[landing] { return landing->remaining <= 0; }};
    }
    KeepLandingCounter(counter);
    if (callback) callback();
}

// ---- Collecting ----

void StuffBundleController::CollectStuffGradually(int amountPerFrame, float delayPerFrame, ReportStuff removeStuffCallback,
                                                  bool confirmsArrival) {
    // What the collector is owed: the total now, plus whatever a collection cut short still owed.
    m_CollectBudget = AddSaturated(m_CollectBudget, std::max(0, m_TotalValue));
    m_CollectorConfirms = confirmsArrival;
    SetTotalValue(0);
    SetCanCollect(false);
    if (m_Collecting) StopRoutine(m_Collecting);
    if (!gameObject().ActiveInHierarchy() || IsDestroying()) {
        // No routine can run here: hand everything over at once.
        glm::vec3 position = transform().Position();
        while (TakeOneForCollect(removeStuffCallback, position)) {
        }
        PayCollectRemainder(removeStuffCallback, position);
        return;
    }
    m_Collecting = StartRoutine(CR_CollectStuffGradually(amountPerFrame, delayPerFrame, std::move(removeStuffCallback)));
}

bool StuffBundleController::TakeOneForCollect(const ReportStuff& report, glm::vec3& position) {
    SubBundle* grid = GetNonEmptySubBundleFromEndToStart();
    if (!grid) return false;
    SettleAdding(grid->LastStuff());
    int value = 0;
    grid->RemoveLastStuff(position, value, m_StuffPool);
    if (grid->IsEmpty()) grid->StopGlow();
    const int paid = std::clamp(value, 0, m_CollectBudget);
    HandOver(report, position, paid);
    return true;
}

void StuffBundleController::HandOver(const ReportStuff& report, const glm::vec3& position, int value) {
    if (value <= 0) return;
    m_CollectBudget -= value;
    // A confirming collector still owes the arrival: the value stays stored here until then.
    if (m_CollectorConfirms && report) m_CollectedAway += value;
    StoreValue();
    if (report) report(position, value);
}

void StuffBundleController::ConfirmCollectedArrival(int value) {
    if (value <= 0) return;
    m_CollectedAway = std::max<std::int64_t>(0, m_CollectedAway - value);
    StoreValue();
}

void StuffBundleController::PayCollectRemainder(const ReportStuff& report, const glm::vec3& position) {
    // Value the grids could not show (items beyond their capacity) goes with the last item.
    HandOver(report, position, m_CollectBudget);
}

Engine::Routine StuffBundleController::CR_CollectStuffGradually(int amountPerFrame, float delayPerFrame, ReportStuff report) {
    const int perStep = std::max(1, amountPerFrame);
    glm::vec3 position = transform().Position();
    for (;;) {
        for (int i = 0; i < perStep; ++i) {
            if (!TakeOneForCollect(report, position)) {
                PayCollectRemainder(report, position);
                co_return;
            }
        }
        co_await Engine::Seconds{delayPerFrame};
    }
}

// ---- Removing ----

void StuffBundleController::RemoveAll() {
    SetTotalValue(0);
    for (SubBundle& grid : subBundleList) {
        for (auto& item : grid.stuffList) SettleAdding(item.Get());
        grid.RemoveAll(m_StuffPool);
    }
}

// ---- Swaying ----

void StuffBundleController::UpdateSway(float dt) {
    const glm::vec3 P = transform().Position();
    force = (P - pos) * PositionSpring + (glm::vec3(0) - velocity) * PositionDamper;
    velocity += force * dt;
    pos += velocity * dt;
    offset = Engine::Math::SmoothDamp(offset, pos - P, currentVelocity, smoothDampTime, dt);
    lastPos = P;
    if (!swingingMat) return;
    swingingMat->SetFloat("_Amplitude", glm::length(offset) * 0.1f);
    glm::vec3 direction(0);
    if (glm::length(offset) > 1e-6f) direction = -glm::normalize(offset);
    if (!subBundleList.empty() && subBundleList.front().bundleDirectionObject) {
        direction = subBundleList.front().bundleDirectionObject->InverseTransformDirection(direction);
    }
    direction = Engine::Math::AngleAxis(90, glm::vec3(0, 0, 1)) * direction;
    swingingMat->SetVector("_DirectionVector", glm::vec4(direction, 0));
}

}  // namespace IdleArcade
