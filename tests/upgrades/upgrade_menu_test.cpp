// The upgrade menu as a player uses it: the panel fades in when the desk is stepped on, its
// buttons are clicked through the pointer, prices follow the levels, money that is short is
// refused, and the hire items bring staff in.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "framework/persistent/PPrefBool.h"
#include "framework/persistent/PPrefFloat.h"
#include "framework/persistent/PPrefInt.h"
#include "hotel/GameConfigs.h"
#include "hotel/StaffManager.h"
#include "idle_arcade/MoneyStackController.h"
#include "idle_arcade/StuffBundleController.h"
#include "idle_arcade/StuffController.h"
#include "platform/core/Scene.h"
#include "platform/store/MemoryStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/ui/CanvasFixture.h"
#include "upgrades/FitToParent.h"
#include "upgrades/HireStaffItemUI.h"
#include "upgrades/PlayerUpgradeItemUI.h"
#include "upgrades/StaffUpgradeItemUI.h"
#include "upgrades/UpgradeItemRules.h"
#include "upgrades/UpgradeMenu.h"
#include "upgrades/UpgradeMenuBuilder.h"
#include "upgrades/UpgradeStaffTriggerSlot.h"

using namespace Engine;
using Quillon::PPrefBool;
using Quillon::PPrefFloat;
using Quillon::PPrefInt;

namespace {

// Stands for a staff member in these tests: the menu only needs one to appear.
class StaffStandIn : public Component {
public:
    bool WantsFrameCalls() const override { return false; }
};

// Tuning for each Game, chosen so that the expected prices can be worked out by hand. Each call
// builds a new object, so no two Games share one. Changing a number here changes the price lists,
// totals and cleaning times the tests below spell out.
std::shared_ptr<const Lodgecraft::GameConfigs> Configs() {
    auto c = std::make_shared<Lodgecraft::GameConfigs>();
    c->playerCapabilityStartPrice = 100;
    c->playerCapabilityPriceIncrementalRate = 1.5f;
    c->playerCapabilityIncrementalAmount = 1;
    // Levels start at 1 in Save, so a maximum of 4 allows three purchases: 100, 150 and 225.
    c->playerCapabilityMaxLevel = 4;
    c->playerCleaningSpeedStartPrice = 80;
    c->playerCleaningSpeedPriceIncrementalAmount = 60;
    // A divisor for the cleaning time, not a price rate: 10.0 / 1.25 = 8.0 after the first
    // purchase. The price grows by the fixed amount above instead.
    c->playerCleaningSpeedIncrementalRate = 1.25f;
    c->playerCleaningSpeedMaxLevel = 3;
    c->staffCapabilityStartPrice = 100;
    c->staffCapabilityPriceIncrementalRate = 1.25f;
    c->staffCapabilityIncrementalAmount = 2;
    c->staffCapabilityMaxLevel = 5;
    c->staffCleaningSpeedStartPrice = 120;
    c->staffCleaningSpeedPriceIncrementalAmount = 80;
    c->staffCleaningSpeedIncrementalRate = 2.0f;
    c->staffCleaningSpeedMaxLevel = 3;
    c->firstStaffHiringPrice = 200;
    c->secondStaffHiringPrice = 400;
    c->thirdStaffHiringPrice = 700;
    c->fourthStaffHiringPrice = 1000;
    return c;
}

// The persistent values of one player, shared by the scenes that stand for successive games.
struct Save {
    // Must stay the first member: the values below are constructed with it, members are
    // initialized in declaration order, and it is destroyed after them.
    MemoryStore store;
    std::shared_ptr<PPrefInt> money = std::make_shared<PPrefInt>(store, "Money", 0);
    std::shared_ptr<PPrefBool> block = std::make_shared<PPrefBool>(store, "BlockInput", false);
    std::shared_ptr<PPrefInt> playerCapability = std::make_shared<PPrefInt>(store, "PlayerCapability", 1);
    std::shared_ptr<PPrefInt> playerCapabilityLevel = std::make_shared<PPrefInt>(store, "PlayerCapabilityLevel", 1);
    std::shared_ptr<PPrefFloat> playerCleaningTime = std::make_shared<PPrefFloat>(store, "PlayerCleaningTime", 10.0f);
    std::shared_ptr<PPrefInt> playerCleaningLevel = std::make_shared<PPrefInt>(store, "PlayerCleaningLevel", 1);
    std::shared_ptr<PPrefInt> staffCapability = std::make_shared<PPrefInt>(store, "StaffCapability", 1);
    std::shared_ptr<PPrefInt> staffCapabilityLevel = std::make_shared<PPrefInt>(store, "StaffCapabilityLevel", 1);
    std::shared_ptr<PPrefFloat> staffCleaningTime = std::make_shared<PPrefFloat>(store, "StaffCleaningTime", 12.0f);
    std::shared_ptr<PPrefInt> staffCleaningLevel = std::make_shared<PPrefInt>(store, "StaffCleaningLevel", 1);
    // Indexed from 0, so the third rank is hired[2] with the key "Staff3". The cards and the staff
    // manager receive these same objects, which is how a hire made on a card is visible to the
    // manager.
    std::array<std::shared_ptr<PPrefBool>, 4> hired{
        std::make_shared<PPrefBool>(store, "Staff1", false), std::make_shared<PPrefBool>(store, "Staff2", false),
        std::make_shared<PPrefBool>(store, "Staff3", false), std::make_shared<PPrefBool>(store, "Staff4", false)};
};

// One game: a canvas with the menu panel, the desk's slot, a staff manager and the carried stack.
struct Game : LcTest::CanvasFixture {
    // Held by reference, so the Save must outlive the Game. Building a second Game on the same
    // Save stands for a restart: only what the Save holds carries over.
    Save& save;
    UpgradeMenuBuilder::Panel panel;
    Lodgecraft::UpgradeStaffTriggerSlot* desk = nullptr;
    Lodgecraft::StaffManager* staffManager = nullptr;
    IdleArcade::StuffBundleController* carried = nullptr;

    // Builds the whole scene from the values in the Save, so a test that wants a different
    // starting level or balance can set it before constructing the Game. The default speed of 4
    // makes a fade last about a quarter of a second; a speed of 2 takes half a second.
    explicit Game(Save& s, float displaySpeed = 4.0f) : save(s) {
        // Held until the constructor returns, so the fields of all the components added below are
        // assigned while this scope is open.
        auto build = scene.Build();
        Canvas& canvas = MakeCanvas("Overlay");
        UpgradeMenuBuilder::Values v;
        v.money = save.money;
        v.isBlockInputPlayer = save.block;
        v.gameConfigs = Configs();
        v.playerCapability = save.playerCapability;
        v.playerCapabilityLevel = save.playerCapabilityLevel;
        v.playerCleaningUpTime = save.playerCleaningTime;
        v.playerCleaningUpTimeLevel = save.playerCleaningLevel;
        v.staffCapability = save.staffCapability;
        v.staffCapabilityLevel = save.staffCapabilityLevel;
        v.staffCleanupTime = save.staffCleaningTime;
        v.staffCleanupTimeLevel = save.staffCleaningLevel;
        v.hiredStaff = save.hired;
        v.displaySpeed = displaySpeed;
        panel = UpgradeMenuBuilder::Build(scene, canvas.transform(), v);

        desk = &scene.CreateGameObject("UpgradeDesk").AddComponent<Lodgecraft::UpgradeStaffTriggerSlot>();
        desk->upgradeMenu = panel.menu;

        GameObject& managerObject = scene.CreateGameObject("StaffManager");
        staffManager = &managerObject.AddComponent<Lodgecraft::StaffManager>();
        // The template is a callable that makes the object in the scene it is handed. StaffCount
        // finds hired staff through the StaffStandIn added here, so the component has to stay on
        // it.
        staffManager->staffTemplate = Prefab("Staff", [](Scene& sc) -> GameObject& {
            GameObject& go = sc.CreateGameObject("Staff");
            go.AddComponent<StaffStandIn>();
            return go;
        });
        staffManager->spawnedPoint = &scene.CreateGameObject("StaffDoor");
        staffManager->firstStaff = save.hired[0];
        staffManager->secondStaff = save.hired[1];
        staffManager->thirdStaff = save.hired[2];
        staffManager->fourthStaff = save.hired[3];

        GameObject& player = scene.CreateGameObject("Player");
        carried = &player.AddComponent<IdleArcade::StuffBundleController>();
        carried->isSave = false;
        carried->stuffStackTemplate = Prefab("Stack", [](Scene& sc) -> GameObject& {
            GameObject& go = sc.CreateGameObject("Stack");
            go.AddComponent<IdleArcade::StuffController>();
            return go;
        });
        IdleArcade::StuffBundleController::SubBundle grid;
        grid.bundleDirectionObject = &player.transform();
        grid.size = glm::ivec3(1, 1, 40);
        carried->subBundleList.push_back(grid);
        // Ties the money value to the carried stack. The tests rely on it when they expect the
        // stack's total to equal the balance, for example 99 carried with 99 money, or 800 left
        // after a hire.
        auto& sync = player.AddComponent<Lodgecraft::MoneyStackController>();
        sync.moneyStorage = save.money;
        sync.stuffBundleController = carried;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) Step();
    }
    // Steps on the desk and waits until the menu is fully shown.
    void OpenMenu() {
        desk->TriggerEnter(scene.CreateGameObject("PlayerActivator"));
        // Thirty frames are about one second, well past the quarter-second fade at the default
        // speed. A Game built with a much lower speed would need more frames before its buttons
        // take clicks.
        Frames(30);
    }
    // Goes through the pointer at the element's centre instead of calling its handler, so a
    // disabled button or a panel that does not take raycasts has its effect. The element needs a
    // RectTransform on its own object.
    void ClickOn(Component& element) { Click(element.GetComponent<RectTransform>()->ScreenRect().Center()); }
    int StaffCount() const { return static_cast<int>(scene.FindObjectsOfType<StaffStandIn>().size()); }
};

// Looks at the whole parent chain, not just the object's own flag. It ignores the panel's alpha,
// so a card can count as shown while the menu is closed. Null gives false, so a test expecting
// something hidden should first make sure the pointer is set.
bool Shown(Component* c) { return c && c->gameObject().ActiveInHierarchy(); }

}  // namespace

// Checks the price rules alone, without a scene. Levels 0 and 1 both cost the start price, so
// level n has n - 1 steps applied. Capability truncates after each step and not just at the end,
// which matters once a fraction appears: 156.25 becomes 156, and the next step gives 195.
TEST(UpgradePrices, CapabilityMultipliesAndTruncatesPerLevelWhileCleaningSpeedAddsAnAmount) {
    struct Case {
        int start;
        float rate;
        int level;
        int price;
    };
    const Case capability[] = {
        {100, 1.5f, 0, 100}, {100, 1.5f, 1, 100}, {100, 1.5f, 2, 150}, {100, 1.5f, 3, 225},
        {100, 1.25f, 4, 195},  // 100 -> 125 -> 156 (156.25 truncated) -> 195
        {100, 1.8f, 3, 324},   // 180 -> 324
        {7, 1.1f, 3, 7},       // 7.7 -> 7: a price that stops growing stays
        {2000000000, 3.0f, 4, 2147483647},  // held at the top of the int range
    };
    for (const Case& c : capability) {
        EXPECT_EQ(UpgradeItemRules::CapabilityPrice(c.start, c.rate, c.level), c.price)
            << c.start << " x " << c.rate << " at level " << c.level;
    }
    EXPECT_EQ(UpgradeItemRules::CleaningSpeedPrice(80, 60, 0), 80);
    EXPECT_EQ(UpgradeItemRules::CleaningSpeedPrice(80, 60, 1), 80);
    // Three steps above level 1: 80 + 3 * 60 = 260.
    EXPECT_EQ(UpgradeItemRules::CleaningSpeedPrice(80, 60, 4), 260);
    // Two steps would give 4000000000, which does not fit an int, so the result is held at the
    // maximum instead of wrapping to a negative price.
    EXPECT_EQ(UpgradeItemRules::CleaningSpeedPrice(2000000000, 1000000000, 3), 2147483647);
    EXPECT_EQ(UpgradeItemRules::LevelText(3.0f), "LVL.3");
    EXPECT_EQ(UpgradeItemRules::LevelText(12.0f), "LVL.12");
}

// Tests both sides of the price boundary: 99 is one short of 100 and must change nothing, while
// exactly 100 must be enough.
TEST(UpgradeMenu, ShortMoneyShowsRedAndRefusesTheClickThenTheExactPriceLeavesNothingAndEmptiesTheStack) {
    Save save;
    save.money->Set(99);
    Game game(save);
    game.OpenMenu();
    PlayerUpgradeItemUI& item = *game.panel.playerCapability;

    EXPECT_EQ(item.priceText->GetText(), "100");
    EXPECT_EQ(item.priceText->Color(), UpgradeItemRules::kTooExpensiveColor);
    EXPECT_FALSE(item.buyButton->IsInteractable());
    EXPECT_EQ(game.carried->TotalValue(), 99);
    game.ClickOn(*item.buyButton);
    // Money, level and capability are checked together, since a refused click must not leave part
    // of a purchase behind.
    EXPECT_EQ(save.money->Get(), 99);
    EXPECT_EQ(save.playerCapabilityLevel->Get(), 1);
    EXPECT_EQ(save.playerCapability->Get(), 1);

    save.money->Set(100);
    // The card picks up a balance changed from outside on its next frame, so the colour and the
    // button state are read only after a step.
    game.Step();
    EXPECT_EQ(item.priceText->Color(), UpgradeItemRules::kAffordableColor);
    EXPECT_TRUE(item.buyButton->IsInteractable());
    std::vector<int> moneyWhenNotified;
    // Records the balance at each notification, so comparing with a single 0 proves two things:
    // the event fired once, and the price had already been taken.
    game.panel.menu->OnPurchaseItem.Subscribe([&] { moneyWhenNotified.push_back(save.money->Get()); });
    game.ClickOn(*item.buyButton);
    EXPECT_EQ(save.money->Get(), 0);
    EXPECT_EQ(moneyWhenNotified, std::vector<int>{0});  // told after the price left the money
    EXPECT_EQ(game.panel.menu->LastPurchaseTaken(), 100);
    // A free purchase takes nothing, and says so.
    game.panel.menu->PurchaseItem(0);
    EXPECT_EQ(game.panel.menu->LastPurchaseTaken(), 0);
    EXPECT_EQ(save.money->Get(), 0);
    EXPECT_EQ(game.carried->TotalValue(), 0);
    EXPECT_EQ(game.carried->ListedStuffCount(), 0);
    EXPECT_EQ(save.playerCapabilityLevel->Get(), 2);
    EXPECT_EQ(save.playerCapability->Get(), 2);
    EXPECT_EQ(item.levelText->GetText(), "LVL.2");
    EXPECT_EQ(item.priceText->GetText(), "150");
    // The next price is 150 and nothing is left, so the card turns red again right after the sale.
    EXPECT_EQ(item.priceText->Color(), UpgradeItemRules::kTooExpensiveColor);
}

// Buys each of the four cards up to its maximum through the pointer. A case lists one more level
// than prices, because the last level is what the card shows when nothing is left to buy.
TEST(UpgradeMenu, EveryItemFollowsItsOwnPriceStepsUpToItsMaximumAndThenShowsMaxAndTheCheckMark) {
    struct Case {
        const char* name;
        UpgradeItemUI* item;
        std::vector<int> prices;  // shown before each purchase, the first at level 1
        std::vector<std::string> levels;
    };
    Save save;
    // Far above the 1591 that all purchases cost together (475 + 220 + 576 + 320), so a refusal
    // can come only from the maximum level, not from the balance.
    save.money->Set(100000);
    Game game(save);
    game.OpenMenu();
    const Case cases[] = {
        {"player capability", game.panel.playerCapability.Get(), {100, 150, 225}, {"LVL.1", "LVL.2", "LVL.3", "LVL.4"}},
        {"player cleaning", game.panel.playerCleaningSpeed.Get(), {80, 140}, {"LVL.1", "LVL.2", "LVL.3"}},
        {"staff capability", game.panel.staffCapability.Get(), {100, 125, 156, 195}, {"LVL.1", "LVL.2", "LVL.3", "LVL.4", "LVL.5"}},
        {"staff cleaning", game.panel.staffCleaningSpeed.Get(), {120, 200}, {"LVL.1", "LVL.2", "LVL.3"}},
    };
    for (const Case& c : cases) {
        // The card's own parts (the price rides on the buy button).
        Text* levelText = c.item->levelText.Get();
        Text* priceText = c.item->priceText.Get();
        Button* buy = c.item->buyButton.Get();
        Image* check = c.item->checkmark.Get();
        // Stops the test here if a part is missing, as the loop below dereferences these pointers.
        ASSERT_TRUE(levelText && priceText && buy && check);
        // Looks the label up by name under this card, which proves that the item is wired to its
        // own label and not to that of a neighbouring card.
        EXPECT_EQ(c.item->transform().Find("LevelText")->gameObject().GetComponent<Text>(), levelText);
        for (std::size_t k = 0; k < c.prices.size(); ++k) {
            SCOPED_TRACE(std::string(c.name) + " purchase " + std::to_string(k + 1));
            EXPECT_EQ(levelText->GetText(), c.levels[k]);
            // A staff card refreshes its price only on a frame after the purchase, so from the
            // second round on this relies on ClickOn having run one.
            EXPECT_EQ(priceText->GetText(), std::to_string(c.prices[k]));
            EXPECT_TRUE(Shown(buy));
            EXPECT_FALSE(Shown(check));
            const int before = save.money->Get();
            game.ClickOn(*buy);
            // Compares the difference, not the balance, because all four cards draw on the same
            // money.
            EXPECT_EQ(before - save.money->Get(), c.prices[k]);
        }
        SCOPED_TRACE(c.name);
        EXPECT_EQ(levelText->GetText(), c.levels.back());
        EXPECT_EQ(priceText->GetText(), "MAX");
        EXPECT_EQ(priceText->Color(), UpgradeItemRules::kAffordableColor);
        EXPECT_FALSE(Shown(buy));
        EXPECT_TRUE(Shown(check));
        // Where the button was, a click buys nothing more.
        const int before = save.money->Get();
        game.Click(buy->GetComponent<RectTransform>()->ScreenRect().Center());
        EXPECT_EQ(save.money->Get(), before);
    }
    // Capability grew by one incremental amount per level bought; levels stopped at the maximum.
    EXPECT_EQ(save.playerCapability->Get(), 1 + 3 * 1);
    EXPECT_EQ(save.playerCapabilityLevel->Get(), 4);
    // Four purchases of 2 on top of the starting 1 give 9, while the level rose by just 1 each
    // time.
    EXPECT_EQ(save.staffCapability->Get(), 1 + 4 * 2);
    EXPECT_EQ(save.staffCapabilityLevel->Get(), 5);
    EXPECT_EQ(save.playerCleaningLevel->Get(), 3);
    EXPECT_EQ(save.staffCleaningLevel->Get(), 3);
}

// The rate is applied to the current time, not to the original one, so it compounds: 10.0 / 1.25 =
// 8.0, then 8.0 / 1.25 = 6.4. The staff rate of 2.0 halves 12.0 to 6.0.
TEST(UpgradeMenu, EachCleaningSpeedLevelDividesTheCleaningTimeByTheSameRate) {
    Save save;
    save.money->Set(1000);
    Game game(save);
    game.OpenMenu();
    game.ClickOn(*game.panel.playerCleaningSpeed->buyButton);
    EXPECT_FLOAT_EQ(save.playerCleaningTime->Get(), 8.0f);
    game.ClickOn(*game.panel.playerCleaningSpeed->buyButton);
    EXPECT_FLOAT_EQ(save.playerCleaningTime->Get(), 6.4f);
    EXPECT_FLOAT_EQ(save.staffCleaningTime->Get(), 12.0f);  // the staff's own time is untouched
    game.ClickOn(*game.panel.staffCleaningSpeed->buyButton);
    EXPECT_FLOAT_EQ(save.staffCleaningTime->Get(), 6.0f);
}

TEST(UpgradeMenu, ACapabilityItemOneLevelBelowItsMaximumReachesItWithOnePurchase) {
    Save save;
    save.money->Set(1000);
    // Level and capability are separate stored values, so both are set to match two earlier
    // purchases. That happens before the Game exists, so the card starts out with them.
    save.playerCapabilityLevel->Set(3);  // maximum 4
    save.playerCapability->Set(3);
    Game game(save);
    game.OpenMenu();
    PlayerUpgradeItemUI& item = *game.panel.playerCapability;
    EXPECT_EQ(item.priceText->GetText(), "225");
    game.ClickOn(*item.buyButton);
    // Level 3 costs 100 * 1.5 * 1.5 = 225, which leaves 775 of 1000.
    EXPECT_EQ(save.money->Get(), 775);
    EXPECT_EQ(save.playerCapabilityLevel->Get(), 4);
    EXPECT_EQ(save.playerCapability->Get(), 4);
    EXPECT_EQ(item.priceText->GetText(), "MAX");
    EXPECT_TRUE(Shown(item.checkmark.Get()));
    EXPECT_FALSE(Shown(item.buyButton.Get()));
    // Called without the button, the item still sells nothing past its maximum.
    item.BuyUpgrade();
    EXPECT_EQ(save.money->Get(), 775);
    EXPECT_EQ(save.playerCapability->Get(), 4);
}

// A purchase made outside a frame: the player's item shows the next price at once, the staff's
// only from the next frame's refresh; both show the new level at once.
template <class Item>
void ExpectNextPriceAfterAPurchase(Game& game, Item& item, int before, int after, bool atOnce) {
    EXPECT_EQ(item.price, before);
    // Called directly instead of through the pointer, so that no frame passes between the purchase
    // and the checks. That gap is where the two kinds of item differ.
    item.BuyUpgrade();
    const int shown = atOnce ? after : before;
    EXPECT_EQ(item.level, 2.0f);
    EXPECT_EQ(item.levelText->GetText(), "LVL.2");
    EXPECT_EQ(item.price, shown);
    EXPECT_EQ(item.priceText->GetText(), std::to_string(shown));
    // One frame brings both kinds to the same state, so the checks after it no longer depend on
    // atOnce.
    game.Step();
    EXPECT_EQ(item.price, after);
    EXPECT_EQ(item.priceText->GetText(), std::to_string(after));
}

// Each card is bought once from level 1, and the helper expects to end at level 2, so it cannot be
// run twice on the same card within one Game.
TEST(UpgradeMenu, APlayerItemShowsItsNextPriceAtThePurchaseAndAStaffItemFromTheNextFrame) {
    Save save;
    save.money->Set(1000);
    Game game(save);
    game.OpenMenu();
    {
        SCOPED_TRACE("player capability");
        ExpectNextPriceAfterAPurchase(game, *game.panel.playerCapability, 100, 150, true);
    }
    {
        SCOPED_TRACE("player cleaning speed");
        ExpectNextPriceAfterAPurchase(game, *game.panel.playerCleaningSpeed, 80, 140, true);
    }
    {
        SCOPED_TRACE("staff capability");
        ExpectNextPriceAfterAPurchase(game, *game.panel.staffCapability, 100, 125, false);
    }
    {
        SCOPED_TRACE("staff cleaning speed");
        ExpectNextPriceAfterAPurchase(game, *game.panel.staffCleaningSpeed, 120, 200, false);
    }
    EXPECT_EQ(save.money->Get(), 1000 - 100 - 80 - 100 - 120);
}

// Hires the third rank while the first two are still open, which shows that ranks can be bought in
// any order. The second Game then has to bring the staff member back from the stored flag alone.
TEST(UpgradeMenu, HiringTheThirdRankChargesItsPriceShowsItsCheckAndAStaffMemberIsBackAfterARestart) {
    Save save;
    save.money->Set(1500);
    {
        Game game(save);
        game.OpenMenu();
        HireStaffItemUI& third = *game.panel.hireStaff[2];
        EXPECT_EQ(third.myIndex, 2);
        EXPECT_EQ(third.priceText->GetText(), "700");
        EXPECT_EQ(game.panel.hireStaff[0]->priceText->GetText(), "200");
        EXPECT_EQ(game.panel.hireStaff[3]->priceText->GetText(), "1000");
        EXPECT_EQ(game.StaffCount(), 0);

        game.ClickOn(*third.buyButton);
        // 1500 - 700 = 800, which is also below the 1000 that the fourth rank costs.
        EXPECT_EQ(save.money->Get(), 800);
        EXPECT_TRUE(save.hired[2]->Get());
        EXPECT_FALSE(save.hired[0]->Get());
        EXPECT_EQ(game.StaffCount(), 1);  // walks in at once
        EXPECT_TRUE(Shown(third.checkmark.Get()));
        EXPECT_FALSE(Shown(third.buyButton.Get()));
        EXPECT_EQ(game.carried->TotalValue(), 800);
        // The fourth rank costs more than is left: red, and a click changes nothing.
        HireStaffItemUI& fourth = *game.panel.hireStaff[3];
        EXPECT_EQ(fourth.priceText->Color(), UpgradeItemRules::kTooExpensiveColor);
        game.ClickOn(*fourth.buyButton);
        EXPECT_EQ(save.money->Get(), 800);
        EXPECT_FALSE(save.hired[3]->Get());
        // Called without the button, a hired rank is not paid for twice.
        third.HireStaff();
        EXPECT_EQ(save.money->Get(), 800);
        EXPECT_EQ(game.StaffCount(), 1);
    }
    // The first Game was destroyed at the end of the block above. Nothing is bought here and the
    // menu is not opened, so the staff member counted below comes from the saved value.
    Game restarted(save);
    restarted.Frames(2);
    EXPECT_EQ(restarted.StaffCount(), 1);
    EXPECT_TRUE(Shown(restarted.panel.hireStaff[2]->checkmark.Get()));
    EXPECT_FALSE(Shown(restarted.panel.hireStaff[2]->buyButton.Get()));
}

// A hire card takes its price from its place among its siblings, not from the order in which the
// cards were built. Moving the first card to position 3 shifts the others up by one, so it now
// costs 1000 and the former second card costs 200.
TEST(UpgradeMenu, APriceFollowsTheItemsPositionAmongItsSiblings) {
    Save save;
    save.money->Set(1000);
    Game game(save);
    game.Step();
    HireStaffItemUI& first = *game.panel.hireStaff[0];
    first.transform().SetSiblingIndex(3);
    game.Step();
    EXPECT_EQ(first.myIndex, 3);
    EXPECT_EQ(first.price, 1000);
    EXPECT_EQ(game.panel.hireStaff[1]->price, 200);  // moved up to position 0
    // A position outside the four keeps the price authored in the scene.
    auto& extra = game.scene.CreateGameObject("Extra", first.transform().Parent());
    HireStaffItemUI* fifth = nullptr;
    {
        // The price and the flag are assigned while this scope is open, and the block closes it
        // before the next frame runs.
        auto build = game.scene.Build();
        fifth = &extra.AddComponent<HireStaffItemUI>();
        fifth->price = 1234;
        fifth->hasHiredStaff = std::make_shared<PPrefBool>(save.store, "Staff5", false);
    }
    game.Step();
    EXPECT_EQ(fifth->myIndex, 4);
    EXPECT_EQ(fifth->price, 1234);
}

// Clicks the same point in each phase (closed, opening, open, closed again), so the state of the
// panel alone decides whether money is spent.
TEST(UpgradeMenu, ThePanelTakesClicksOnlyOnceFullyShownAndStaysOpenWithSteeringBlockedWhenTheDeskIsLeft) {
    Save save;
    save.money->Set(500);
    Game game(save, 2.0f);  // a fade takes half a second
    game.Frames(2);
    CanvasGroup& group = *game.panel.menu->canvasGroup;
    EXPECT_EQ(group.Alpha(), 0.0f);
    EXPECT_FALSE(group.BlocksRaycasts());
    // Taken once while the panel is closed. The point can be reused because the fade changes the
    // panel's alpha, not where its buttons are.
    const glm::vec2 buy = game.panel.playerCapability->buyButton->GetComponent<RectTransform>()->ScreenRect().Center();
    game.Click(buy);  // the closed panel lets the pointer through
    EXPECT_EQ(save.money->Get(), 500);
    EXPECT_FALSE(game.events->IsPointerOverUI());

    GameObject& activator = game.scene.CreateGameObject("PlayerActivator");
    game.desk->TriggerEnter(activator);
    // No frame has run since the desk was entered, so steering is blocked by the trigger call
    // itself and not by the end of the fade.
    EXPECT_TRUE(save.block->Get());
    EXPECT_GT(group.Alpha(), 0.0f);  // the first step is taken at once
    game.Frames(10);                 // about a third of a second: still fading in
    // At speed 2, a third of a second gives an alpha of about 0.67. The wide bounds keep the check
    // independent of the exact frame count.
    EXPECT_GT(group.Alpha(), 0.3f);
    EXPECT_LT(group.Alpha(), 1.0f);
    game.Click(buy);
    EXPECT_EQ(save.money->Get(), 500);  // not clickable while opening

    // Leaves in the middle of the fade, the moment at which an exit could cancel the opening. The
    // fade must still run to the end.
    game.desk->TriggerExit(activator);  // walking off the desk
    game.Frames(60);
    EXPECT_EQ(group.Alpha(), 1.0f);
    EXPECT_TRUE(group.Interactable());
    EXPECT_TRUE(save.block->Get());
    game.Click(buy);
    EXPECT_EQ(save.money->Get(), 400);

    // The close button is what ends the menu, as leaving the desk did not.
    game.ClickOn(*game.panel.closeButton);
    EXPECT_FALSE(save.block->Get());  // steering comes back as the menu starts to close
    // Forty frames are well over the half second that closing takes at this speed.
    game.Frames(40);
    EXPECT_EQ(group.Alpha(), 0.0f);
    EXPECT_FALSE(group.Interactable());
    EXPECT_FALSE(group.BlocksRaycasts());
    game.Click(buy);
    EXPECT_EQ(save.money->Get(), 400);
}

// Reverses a fade while it is running. The callback of the replaced fade is dropped, not run early
// or late, so code that waits for the menu to open must not count on being told when a close comes
// first.
TEST(UpgradeMenu, ANewDisplayReplacesTheRunningFadeAndOnlyItsCallbackRuns) {
    Save save;
    Game game(save, 2.0f);
    game.Step();
    UpgradeMenu& menu = *game.panel.menu;
    int opened = 0;
    int closed = 0;
    menu.DisplayMenu(true, [&] { ++opened; });
    game.Frames(10);
    menu.DisplayMenu(false, [&] { ++closed; });
    // Checked before any frame, since steering returns when closing starts and not when the panel
    // is gone.
    EXPECT_FALSE(save.block->Get());
    game.Frames(40);
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(menu.canvasGroup->Alpha(), 0.0f);
    EXPECT_FALSE(menu.IsFading());

    // A speed of 0 would never finish: the panel is shown at once instead.
    menu.displaySpeed = 0;
    menu.DisplayMenu(true, [&] { ++opened; });
    // No frame runs in between, so the callback was called inside DisplayMenu. The counter was
    // still 0 before this, so 1 also means it ran just once.
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(menu.canvasGroup->Alpha(), 1.0f);
    EXPECT_TRUE(menu.canvasGroup->BlocksRaycasts());
}

// Each card says what a purchase gives ("1 → 2 groups", "10.0 s → 8.0 s") from the item's own
// values and tuning, and what it has at the maximum; a maxed or hired item never shows its price as
// unaffordable, however little money is left.
TEST(UpgradeMenu, CardsShowNowAndNextThenTheValueAloneAtMaxAndDoneItemsAreNeverRed) {
    Save save;
    save.money->Set(100 + 150 + 225 + 80 + 140 + 200);  // exactly enough for both player items and the first hire
    Game game(save);
    game.OpenMenu();
    PlayerUpgradeItemUI& capability = *game.panel.playerCapability;
    PlayerUpgradeItemUI& cleaning = *game.panel.playerCleaningSpeed;
    StaffUpgradeItemUI& staffCapability = *game.panel.staffCapability;
    struct Step {
        UpgradeItemUI* item;
        const char* before;  // shown before the click
    };
    const Step steps[] = {
        {&capability, "1 \u2192 2 groups"}, {&capability, "2 \u2192 3 groups"}, {&capability, "3 \u2192 4 groups"},
        {&cleaning, "10.0 s \u2192 8.0 s"}, {&cleaning, "8.0 s \u2192 6.4 s"},
    };
    ASSERT_TRUE(staffCapability.valueText);
    // Taken from the item's own step: 1 + 2 = 3. Nothing is bought on this card, so it later
    // serves as the one still on sale.
    EXPECT_EQ(staffCapability.valueText->GetText(), "1 \u2192 3 groups");  // the staff's step is 2
    // The order of the entries matters, because each expected text assumes that the purchases
    // before it went through.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.before);
        ASSERT_TRUE(s.item->valueText);
        EXPECT_EQ(s.item->valueText->GetText(), s.before);
        game.ClickOn(*s.item->buyButton);
    }
    HireStaffItemUI& first = *game.panel.hireStaff[0];
    game.ClickOn(*first.buyButton);
    // Stops the test unless the balance is 0, as the colour checks below prove something only when
    // no price can be paid.
    ASSERT_EQ(save.money->Get(), 0);
    game.Frames(2);
    EXPECT_EQ(capability.valueText->GetText(), "4 groups");
    EXPECT_EQ(cleaning.valueText->GetText(), "6.4 s");
    // The casts give the list one element type, which a range-for over a braced list needs to
    // deduce.
    for (UpgradeItemUI* maxed : {static_cast<UpgradeItemUI*>(&capability), static_cast<UpgradeItemUI*>(&cleaning)}) {
        EXPECT_EQ(maxed->priceText->GetText(), "MAX");
        EXPECT_EQ(maxed->priceText->Color(), UpgradeItemRules::kAffordableColor);
        EXPECT_TRUE(Shown(maxed->checkmark.Get()));
    }
    // No money is left to cover a hire, so this colour can come only from the rank being hired
    // already.
    EXPECT_EQ(first.priceText->Color(), UpgradeItemRules::kAffordableColor) << "a hired rank's price shown as unaffordable";
    EXPECT_TRUE(Shown(first.checkmark.Get()));
    // Still on sale and now unaffordable: red, and its button does not take clicks.
    EXPECT_EQ(game.panel.hireStaff[1]->priceText->Color(), UpgradeItemRules::kTooExpensiveColor);
    EXPECT_EQ(staffCapability.priceText->Color(), UpgradeItemRules::kTooExpensiveColor);
    EXPECT_FALSE(staffCapability.buyButton->IsInteractable());
}

TEST(UpgradeMenu, TheWindowScalesToFitPortraitAndLandscapeScreens) {
    FitToParent fit;
    fit.designSize = {760, 1000};
    // A phone held upright (the canvas matched to 1280 wide): as wide as fits.
    EXPECT_NEAR(fit.ScaleFor({1280, 2276}), 1280 * 0.94f / 760, 1e-4);
    // Landscape: as high as fits.
    EXPECT_NEAR(fit.ScaleFor({1280, 720}), 720 * 0.9f / 1000, 1e-4);
    // A width of 0 would otherwise scale the window to nothing, so the scale stays at 1 until
    // there is a size.
    EXPECT_FLOAT_EQ(fit.ScaleFor({0, 720}), 1.0f);  // no room yet: left alone
}

// Guards the refresh of the cards: after frames in which they had nothing to update, a change to
// any single input must still get through on the next frame.
TEST(UpgradeMenu, CardsFollowValuesChangedElsewhereOnTheNextFrameAfterFramesThatChangedNothing) {
    Save save;
    save.money->Set(90);
    Game game(save);
    game.OpenMenu();
    game.Frames(5);  // nothing changes: the cards keep what they show
    PlayerUpgradeItemUI& capability = *game.panel.playerCapability;
    PlayerUpgradeItemUI& cleaning = *game.panel.playerCleaningSpeed;
    HireStaffItemUI& hire = *game.panel.hireStaff[0];
    EXPECT_EQ(capability.valueText->GetText(), "1 \u2192 2 groups");
    EXPECT_EQ(capability.priceText->Color(), UpgradeItemRules::kTooExpensiveColor);

    // Each input of a card changed by something other than the card itself.
    save.playerCapability->Set(3);
    save.playerCleaningTime->Set(5.0f);
    // Covers both the capability price of 100 and the first hire at 200, so both cards must leave
    // red in the same frame.
    save.money->Set(250);
    game.Step();
    // The level is still 1 here, so the text follows the capability value itself: 3 now, and 3 + 1
    // after a purchase.
    EXPECT_EQ(capability.valueText->GetText(), "3 \u2192 4 groups");
    EXPECT_EQ(cleaning.valueText->GetText(), "5.0 s \u2192 4.0 s");
    EXPECT_EQ(capability.priceText->Color(), UpgradeItemRules::kAffordableColor);
    EXPECT_TRUE(capability.buyButton->IsInteractable());
    EXPECT_EQ(hire.priceText->Color(), UpgradeItemRules::kAffordableColor);

    // Level 4 is the configured maximum, so the card must switch to its finished look although no
    // purchase led there.
    save.playerCapabilityLevel->Set(4);  // the level value moved on (a restored save, say)
    save.hired[0]->Set(true);
    game.Step();
    EXPECT_EQ(capability.levelText->GetText(), "LVL.4");
    EXPECT_EQ(capability.priceText->GetText(), "MAX");
    EXPECT_TRUE(Shown(capability.checkmark.Get()));
    EXPECT_TRUE(Shown(hire.checkmark.Get()));
    EXPECT_FALSE(Shown(hire.buyButton.Get()));
}
