// The money flow on a headless floor: a pile is paid into as a stay pays, a player-like carrier (a
// kinematic body with a collider and a carried stack) walks into it, and the stacks and their value
// travel to the carried stack and the money. A restart over the same store rebuilds the piles.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/persistent/PPrefInt.h"
#include "idle_arcade/CollectableMoney.h"
#include "idle_arcade/FloatingTextGenerator.h"
#include "idle_arcade/IMoneyCarrier.h"
#include "idle_arcade/MoneyStackController.h"
#include "idle_arcade/StuffBundleController.h"
#include "idle_arcade/StuffController.h"
#include "idle_arcade/TouchToCollect.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/camera/Camera.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/StoreCommitSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using namespace Engine;
using namespace IdleArcade;

namespace {

constexpr double kFrame = 1.0 / 60.0;
const char* const kPileName = "Level_1_MoneyBundle_0";

// The part of the player that collecting looks for: it carries a stack of its own.
class Carrier : public Component, public IMoneyCarrier {
public:
    Ref<StuffBundleController> stack;
    StuffBundleController* CarriedMoneyBundle() override { return stack.Get(); }
    bool WantsFrameCalls() const override { return false; }
};

// Walks its kinematic body towards a target at a walking pace, one physics step at a time.
class Walker : public Component {
public:
    glm::vec3 target{0};
    float speed = 4;
    void FixedUpdate() override {
        auto* body = GetComponent<Rigidbody>();
        const glm::vec3 here = body->Position();
        const glm::vec3 to = target - here;
        const float step = speed * scene().GetTime().DeltaTime();
        body->MovePosition(glm::length(to) <= step ? target : here + glm::normalize(to) * step);
    }
};

Prefab ItemTemplate() {
    return Prefab("Banknotes", [](Scene& s) -> GameObject& {
        GameObject& go = s.CreateGameObject("Banknotes");
        go.AddComponent<StuffController>();
        return go;
    });
}

StuffBundleController& AddPile(GameObject& go, bool isSave) {
    auto& pile = go.AddComponent<StuffBundleController>();
    pile.stuffStackTemplate = ItemTemplate();
    pile.isSave = isSave;
    StuffBundleController::SubBundle grid;
    grid.bundleDirectionObject = &go.transform();
    grid.size = glm::ivec3(2, 2, 5);
    grid.spacing = glm::vec3(0.4f, 0.6f, 0.1f);
    pile.subBundleList.push_back(grid);
    return pile;
}

// One run of the game: a floor with a money pile, a player and a staff-like walker.
struct Floor {
    std::unique_ptr<Scene> scene = std::make_unique<Scene>(11);
    StuffBundleController* pile = nullptr;
    CollectableMoney* collectable = nullptr;
    StuffBundleController* carried = nullptr;
    GameObject* player = nullptr;
    Walker* walker = nullptr;

    Floor(MemoryStore& store, const std::shared_ptr<Quillon::PPrefInt>& money) {
        scene->AddSystem<StoreCommitSystem>(store);
        scene->AddSystem<PhysicsWorld>();
        auto build = scene->Build();

        GameObject& camera = scene->CreateGameObject("Main Camera");
        camera.SetTag("MainCamera");
        camera.transform().SetPosition(glm::vec3(0, 15, -10));
        camera.transform().LookAt(glm::vec3(0));
        camera.AddComponent<Camera>();

        GameObject& canvas = scene->CreateGameObject("Overlay");
        canvas.AddComponent<RectTransform>();
        canvas.AddComponent<Canvas>();
        auto& texts = scene->CreateGameObject("FloatingTexts", &canvas.transform()).AddComponent<FloatingTextGenerator>();
        texts.gameObject().AddComponent<RectTransform>();
        texts.textTemplate = Prefab("FloatingText", [](Scene& s) -> GameObject& {
            GameObject& go = s.CreateGameObject("FloatingText");
            go.AddComponent<RectTransform>();
            go.AddComponent<Text>();
            return go;
        });
        texts.floatingCurve = AnimationCurve::Linear(0, 0, 1, 1);
        texts.fadingCurve = AnimationCurve::Linear(0, 1, 1, 0);
        texts.floatingDuration = 1;

        GameObject& pileObject = scene->CreateGameObject(kPileName);
        pileObject.transform().SetPosition(glm::vec3(5, 0, 0));
        pile = &AddPile(pileObject, true);
        auto& trigger = pileObject.AddComponent<BoxCollider>();
        trigger.SetIsTrigger(true);
        trigger.SetSize(glm::vec3(2, 1, 2));
        trigger.SetCenter(glm::vec3(0.2f, 0.5f, 0.3f));
        pileObject.AddComponent<TouchToCollect>().interactableTag = "Player";
        pileObject.AddComponent<AudioSource>();
        collectable = &pileObject.AddComponent<CollectableMoney>();
        collectable->moneyStorage = money;
        collectable->collectMoneySound = AudioClip::FromFloat("cash", 8000, 1, std::vector<float>(800, 0.2f));

        player = &MakeWalker("Player", "Player", glm::vec3(-5, 0, 0));
        GameObject& stack = scene->CreateGameObject("CarriedStack", &player->transform());
        stack.transform().SetLocalPosition(glm::vec3(0, 1, -0.5f));
        carried = &AddPile(stack, false);
        player->AddComponent<Carrier>().stack = carried;
        auto& sync = player->AddComponent<Lodgecraft::MoneyStackController>();
        sync.moneyStorage = money;
        sync.stuffBundleController = carried;
        walker = player->GetComponent<Walker>();
    }

    GameObject& MakeWalker(const std::string& name, const std::string& tag, const glm::vec3& at) {
        GameObject& go = scene->CreateGameObject(name);
        go.SetTag(tag);
        go.transform().SetPosition(at);
        auto& body = go.AddComponent<Rigidbody>();
        body.SetIsKinematic(true);
        body.SetUseGravity(false);
        auto& capsule = go.AddComponent<CapsuleCollider>();
        capsule.SetRadius(0.4f);
        capsule.SetHeight(1.8f);
        capsule.SetCenter(glm::vec3(0, 0.9f, 0));
        go.AddComponent<Walker>().target = at;
        return go;
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) scene->Step(kFrame);
    }
    template <class F>
    bool StepUntil(F done, int limit = 900) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }
    bool TextShown(const std::string& content) const {
        for (Text* text : scene->FindObjectsOfType<Text>()) {
            if (text->GetText() == content) return true;
        }
        return false;
    }
};

class MoneyFlow : public ::testing::Test {
protected:
    MemoryStore store;
    std::shared_ptr<Quillon::PPrefInt> money = std::make_shared<Quillon::PPrefInt>(store, "Money", 0);
};

}  // namespace

TEST_F(MoneyFlow, APlayerWalkingIntoAPaidPileGainsExactlyItsTotalAndARestartRebuildsThePile) {
    money->Set(40);
    {
        Floor floor(store, money);
        floor.Step();
        EXPECT_FALSE(floor.collectable->m_Collider->Enabled());  // an empty pile cannot be touched

        // A stay pays its room charge into the pile from beside the guest.
        floor.pile->AddStuffStack(glm::vec3(6, 0.5f, 2), 155);
        EXPECT_EQ(floor.pile->TotalValue(), 155);
        EXPECT_EQ(store.GetInt(kPileName, 0), 155);
        ASSERT_TRUE(floor.StepUntil([&] { return !floor.pile->IsAddingStuff(); }));
        EXPECT_TRUE(floor.collectable->m_Collider->Enabled());
        EXPECT_EQ(money->Get(), 40);

        floor.walker->target = glm::vec3(5, 0, 0);
        ASSERT_TRUE(floor.StepUntil([&] { return floor.pile->TotalValue() == 0; }));
        EXPECT_TRUE(floor.TextShown("$155"));
        EXPECT_FALSE(floor.collectable->m_Collider->Enabled());
        EXPECT_LT(money->Get(), 195);  // the money arrives only as the stacks land on the player
        ASSERT_TRUE(floor.StepUntil([&] { return money->Get() >= 195; }));
        // The notes tick as they land, not when the pile is touched.
        EXPECT_GE(floor.collectable->Streak().Count(), 1);
        floor.Step(120);
        EXPECT_EQ(money->Get(), 195);
        EXPECT_EQ(floor.carried->TotalValue(), 195);  // built from the 40 at start, then 155 flew on
        EXPECT_EQ(floor.carried->ListedStuffCount(), 4);
        EXPECT_EQ(floor.pile->ListedStuffCount(), 0);
        EXPECT_EQ(store.GetInt(kPileName, -1), 0);
        EXPECT_FALSE(floor.TextShown("$155"));  // risen, faded and gone

        // The player walks off; the next stay pays while nobody is there, and the game stops.
        floor.walker->target = glm::vec3(-5, 0, 0);
        floor.Step(150);
        floor.pile->AddStuffStack(glm::vec3(6, 0.5f, 2), 155);
        floor.Step(60);
        EXPECT_EQ(money->Get(), 195);
    }

    Floor restarted(store, money);
    restarted.Step();
    EXPECT_EQ(restarted.pile->TotalValue(), 155);
    ASSERT_EQ(restarted.pile->ListedStuffCount(), 3);
    EXPECT_EQ(restarted.pile->subBundleList[0].stuffList[0]->value, 55);
    EXPECT_TRUE(restarted.collectable->m_Collider->Enabled());
    EXPECT_EQ(restarted.carried->TotalValue(), 195);  // the carried stack is rebuilt from the money
    EXPECT_EQ(restarted.carried->ListedStuffCount(), 3);

    restarted.walker->target = glm::vec3(5, 0, 0);
    ASSERT_TRUE(restarted.StepUntil([&] { return money->Get() >= 350; }));
    restarted.Step(60);
    EXPECT_EQ(money->Get(), 350);
    EXPECT_EQ(restarted.pile->TotalValue(), 0);
}

TEST_F(MoneyFlow, APlayerStandingInAPileCollectsAgainWhenTheFirstNewStackLands) {
    Floor floor(store, money);
    floor.player->GetComponent<Rigidbody>()->SetPosition(glm::vec3(5, 0, 0));
    floor.walker->target = glm::vec3(5, 0, 0);
    floor.Step(5);
    floor.pile->AddStuffStack(glm::vec3(9, 0.5f, 0), 100);
    floor.pile->AddStuffStack(glm::vec3(5, 3.0f, 0), 60);  // lands first: nothing horizontal to cross
    ASSERT_TRUE(floor.StepUntil([&] { return money->Get() == 160 && !floor.pile->IsAddingStuff(); }));
    floor.Step(120);
    EXPECT_EQ(money->Get(), 160);
    EXPECT_EQ(floor.pile->TotalValue(), 0);
    EXPECT_EQ(floor.pile->ListedStuffCount(), 0);
}

TEST_F(MoneyFlow, OnlyATaggedCarrierCollects) {
    Floor floor(store, money);
    GameObject* staff = nullptr;
    GameObject* guest = nullptr;
    StuffBundleController* staffStack = nullptr;
    {
        auto build = floor.scene->Build();
        // A staff member (another tag, carrying a stack) and a guest (the tag, but no carried stack).
        staff = &floor.MakeWalker("Staff", "Staff", glm::vec3(5, 0, -5));
        staffStack = &AddPile(floor.scene->CreateGameObject("StaffStack", &staff->transform()), false);
        staff->AddComponent<Carrier>().stack = staffStack;
        guest = &floor.MakeWalker("Guest", "Player", glm::vec3(5, 0, 5));
    }
    floor.Step();
    floor.pile->SetStuffStackImmediately(240);
    staff->GetComponent<Walker>()->target = glm::vec3(5, 0, 5);
    guest->GetComponent<Walker>()->target = glm::vec3(5, 0, -5);
    floor.Step(240);  // both walk through the pile and out the other side
    EXPECT_EQ(floor.pile->TotalValue(), 240);
    EXPECT_EQ(floor.pile->ListedStuffCount(), 4);
    EXPECT_EQ(staffStack->TotalValue(), 0);
    EXPECT_EQ(money->Get(), 0);

    floor.walker->target = glm::vec3(5, 0, 0);
    ASSERT_TRUE(floor.StepUntil([&] { return money->Get() == 240; }));
}
