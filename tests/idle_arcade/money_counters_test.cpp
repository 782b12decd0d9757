// The on-screen money pieces: counting labels, fraction labels, the carried stack after purchases,
// floating texts, flying icons, the progress circle and the W-key aid.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/persistent/PPrefInt.h"
#include "idle_arcade/CircleProgressUI.h"
#include "idle_arcade/FloatingTextGenerator.h"
#include "idle_arcade/FractionText.h"
#include "idle_arcade/IPurchaseNotifier.h"
#include "idle_arcade/MoneyStackController.h"
#include "idle_arcade/OverlayImageShooter.h"
#include "idle_arcade/StuffBundleController.h"
#include "idle_arcade/StuffController.h"
#include "idle_arcade/TextBasedOnIntUI.h"
#include "idle_arcade/ThrowMoneyStackInBundleTest.h"
#include "platform/camera/Camera.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/math/Math.h"
#include "platform/store/MemoryStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/visibility/CanvasGroupVisibility.h"

using namespace Engine;
using namespace IdleArcade;

namespace {

// A double for Scene::Step; the expected values below cast it to float first, so they are worked
// out in float like the values they are compared with.
constexpr double kFrame = 1.0 / 60.0;

// The upgrade menu's side of a purchase: the price leaves the money, then the notification.
class PurchaseMenu : public Component, public IPurchaseNotifier {
public:
    std::shared_ptr<Quillon::PPrefInt> money;
    Event<> OnPurchaseItem;
    Event<>& PurchaseNotification() override { return OnPurchaseItem; }
    // The price has to leave the money before the event fires, because the listener rebuilds the
    // carried stack from whatever the money holds at that moment. Invoking first would rebuild it
    // from the old amount. The price is not checked against the money here, so a test must pass
    // one that is covered.
    void PurchaseItem(int price) {
        money->Set(money->Get() - price);
        OnPurchaseItem.Invoke();
    }
    bool WantsFrameCalls() const override { return false; }
};

// Shared scene for the UI tests: a tagged camera looking at the origin and an overlay canvas that
// the helpers hang objects on. Members are destroyed in reverse order, so the scene, whose
// components hold copies of the money pointer, goes before the store that the money was built on.
struct Screen : ::testing::Test {
    MemoryStore store;
    Scene scene{5};
    std::shared_ptr<Quillon::PPrefInt> money = std::make_shared<Quillon::PPrefInt>(store, "Money", 0);
    Canvas* canvas = nullptr;
    Camera* camera = nullptr;

    Screen() {
        GameObject& cam = scene.CreateGameObject("Main Camera");
        cam.SetTag("MainCamera");
        cam.transform().SetPosition(glm::vec3(0, 10, -10));
        cam.transform().LookAt(glm::vec3(0));
        camera = &cam.AddComponent<Camera>();
        GameObject& overlay = scene.CreateGameObject("Overlay");
        overlay.AddComponent<RectTransform>();
        canvas = &overlay.AddComponent<Canvas>();
        // Keeps one canvas unit equal to one screen pixel, so a test can add a height in canvas
        // units directly to a projected screen point.
        canvas->SetScaleMode(CanvasScaleMode::ConstantPixelSize);
    }
    GameObject& UIObject(const std::string& name, Transform* parent = nullptr) {
        GameObject& go = scene.CreateGameObject(name, parent ? parent : &canvas->transform());
        go.AddComponent<RectTransform>();
        return go;
    }
    // The build scope lasts until the function returns, so the fields are all set before Awake
    // runs, and the caller receives a label that has already been woken. That is why a test can
    // read the starting text without stepping a frame.
    TextBasedOnIntUI& Counter(std::shared_ptr<Quillon::PPrefInt> intRef) {
        auto build = scene.Build();
        GameObject& go = UIObject("Counter");
        auto& label = go.AddComponent<TextBasedOnIntUI>();
        label.showingText = &go.AddComponent<Text>();
        label.intRef = std::move(intRef);
        label.countingDuration = 0.5f;
        label.countingTime = 5;
        return label;
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) scene.Step(kFrame);
    }
    // Projects through the camera as it stands at the time of the call, so calling it again after
    // moving the camera gives the new expected point. The depth is dropped.
    glm::vec2 Projected(const glm::vec3& world) const {
        const glm::vec3 p = camera->WorldToScreenPoint(world);
        return {p.x, p.y};
    }
};

// The value shown after k counting steps from `start` to `end`, as the label computes it.
int CountedValue(int start, int end, int k) {
    float f = 0;
    // Adds the share up k times instead of multiplying by k, so float rounding builds up as it
    // does in a running count. Each share is (1/60) / 0.5 = 1/30.
    for (int i = 0; i < k; ++i) f += static_cast<float>(kFrame) / 0.5f;
    // From 100 to 200, one step gives 103.33, shown as 103, two give 106.67, shown as 107, and
    // three give 110. The clamp stops the value from passing the end when the shares add up to
    // slightly more than 1.
    return static_cast<int>(std::nearbyint(start + (static_cast<double>(end) - start) * Math::Clamp01(f)));
}

}  // namespace

TEST_F(Screen, ACountingLabelStepsEveryTenthOfASecondByOneFramesShareAndEndsExactly) {
    money->Set(100);
    auto& label = Counter(money);
    EXPECT_EQ(label.showingText->GetText(), "100");
    Step();

    money->Set(200);
    // The entry for frame 0 is read before any frame has run, yet it is expected to be one step
    // along, 103 and not 100: setting the money takes the first counting step at once.
    std::vector<std::pair<int, int>> shown{{0, label.currentInt}};  // (frame, value) at each change
    // About 30 steps, 6 frames apart, need roughly 180 frames, so the limit of 400 only ends the
    // loop if the count never finishes. Each step moves the number by 3 or 4, so recording changes
    // misses no step.
    for (int frame = 1; frame <= 400 && label.IsCounting(); ++frame) {
        const int before = label.currentInt;
        Step();
        if (label.currentInt != before) shown.emplace_back(frame, label.currentInt);
    }
    ASSERT_GE(shown.size(), 25u);
    // The last entry has no following one to measure a gap to, so the loop stops before it and its
    // value is checked separately below.
    for (std::size_t k = 0; k + 1 < shown.size(); ++k) {
        EXPECT_EQ(shown[k].second, CountedValue(100, 200, static_cast<int>(k) + 1)) << "step " << k;
        EXPECT_EQ(shown[k + 1].first - shown[k].first, 6) << "step " << k;  // 0.1 s at 60 frames a second
    }
    EXPECT_EQ(shown.back().second, 200);
    EXPECT_EQ(label.showingText->GetText(), "200");
}

TEST_F(Screen, AChangeWhileCountingGoesOnFromTheValueOnScreen) {
    money->Set(100);
    auto& label = Counter(money);
    Step();
    money->Set(200);
    // Five more steps on top of the immediate one make six, so the label shows 100 + 100 * 6/30 =
    // 120 when the target changes.
    Step(6 * 5);
    const int onScreen = label.currentInt;
    ASSERT_GT(onScreen, 110);
    money->Set(150);
    // The new count starts from 120 and takes its first step at once, to 121. Starting again from
    // the old 100 would show 102 here and fail.
    EXPECT_GE(label.currentInt, onScreen);  // no jump back
    EXPECT_LE(label.currentInt, 150);
    int lowest = label.currentInt;
    for (int i = 0; i < 400 && label.IsCounting(); ++i) {
        Step();
        lowest = std::min(lowest, label.currentInt);
    }
    EXPECT_GE(lowest, onScreen);
    EXPECT_EQ(label.currentInt, 150);
}

TEST_F(Screen, ALabelWithoutAValueIsDrivenByItsOwner) {
    auto& label = Counter(nullptr);
    Step();
    EXPECT_EQ(label.showingText->GetText(), "");
    label.SetTextGradually(60);
    EXPECT_TRUE(label.IsCounting());
    label.SetText(-42);  // at once, and the count stops
    EXPECT_FALSE(label.IsCounting());
    // Sixty frames cover ten counting intervals, so a count that SetText had failed to stop would
    // have overwritten the -42 by now.
    Step(60);
    EXPECT_EQ(label.showingText->GetText(), "-42");
    EXPECT_EQ(label.currentInt, -42);
}

TEST_F(Screen, AFractionShowsZeroOverZeroUntilEitherValueChanges) {
    auto top = std::make_shared<Quillon::PPrefInt>(store, "Rooms", 0);
    auto bottom = std::make_shared<Quillon::PPrefInt>(store, "RoomsTotal", 0);
    // Both values change before the fraction exists, so it hears of neither change; the text stays
    // as it is until a later one.
    top->Set(3);
    bottom->Set(10);
    FractionText* fraction = nullptr;
    {
        auto build = scene.Build();
        GameObject& go = UIObject("Fraction");
        fraction = &go.AddComponent<FractionText>();
        fraction->text = &go.AddComponent<Text>();
        fraction->numerator = top;
        fraction->denominator = bottom;
    }
    Step(3);
    EXPECT_EQ(fraction->text->GetText(), "0/0");
    top->Set(3);  // no change, no refresh
    EXPECT_EQ(fraction->text->GetText(), "0/0");
    top->Set(4);
    // A change to either value makes the text read both, so the 10 appears although the
    // denominator has not changed since the fraction was built.
    EXPECT_EQ(fraction->text->GetText(), "4/10");
    bottom->Set(12);
    EXPECT_EQ(fraction->text->GetText(), "4/12");

    // The two values outlive the label, so its handlers must be removed with it; one left behind
    // would be called on a destroyed object at the next change.
    scene.DestroyImmediate(&fraction->gameObject());
    EXPECT_EQ(top->ValueChanged.Count(), 0u);
    EXPECT_EQ(bottom->ValueChanged.Count(), 0u);
}

TEST_F(Screen, ThePurchaseRebuildsTheCarriedStackFromTheMoneyLeft) {
    money->Set(230);
    StuffBundleController* stack = nullptr;
    PurchaseMenu* menu = nullptr;
    Lodgecraft::MoneyStackController* sync = nullptr;
    {
        auto build = scene.Build();
        GameObject& menuObject = scene.CreateGameObject("UpgradeMenu");
        menu = &menuObject.AddComponent<PurchaseMenu>();
        menu->money = money;
        menuObject.SetActive(false);  // found all the same

        GameObject& player = scene.CreateGameObject("Player");
        stack = &player.AddComponent<StuffBundleController>();
        // The stack keeps no saved amount of its own here; its contents come from the money.
        stack->isSave = false;
        stack->stuffStackTemplate = Prefab("Stack", [](Scene& s) -> GameObject& {
            GameObject& go = s.CreateGameObject("Stack");
            go.AddComponent<StuffController>();
            return go;
        });
        StuffBundleController::SubBundle grid;
        grid.bundleDirectionObject = &player.transform();
        grid.size = glm::ivec3(1, 1, 10);
        stack->subBundleList.push_back(grid);
        sync = &player.AddComponent<Lodgecraft::MoneyStackController>();
        sync->moneyStorage = money;
        sync->stuffBundleController = stack;
    }
    EXPECT_EQ(stack->TotalValue(), 230);
    // The counts fit one stack for each whole 50: 230 gives four and 100 gives two. The remaining
    // 30 gets no stack of its own but is still part of the total.
    EXPECT_EQ(stack->ListedStuffCount(), 4);
    // Nothing above assigns upgradeMenu, so the controller has found the menu itself, inactive
    // object included.
    EXPECT_EQ(sync->upgradeMenu.Get(), menu);

    menu->PurchaseItem(130);
    EXPECT_EQ(stack->TotalValue(), 100);
    EXPECT_EQ(stack->ListedStuffCount(), 2);
    menu->PurchaseItem(100);
    EXPECT_EQ(stack->TotalValue(), 0);
    EXPECT_EQ(stack->ListedStuffCount(), 0);

    // The menu is on another object and survives the player, so the controller has to leave its
    // event when destroyed.
    scene.DestroyImmediate(&sync->gameObject());
    EXPECT_EQ(menu->OnPurchaseItem.Count(), 0u);
}

TEST_F(Screen, AFloatingTextRisesAndFadesOverItsPointAndIsGoneAtTheEnd) {
    FloatingTextGenerator* texts = nullptr;
    {
        auto build = scene.Build();
        texts = &UIObject("FloatingTexts").AddComponent<FloatingTextGenerator>();
        texts->textTemplate = Prefab("FloatingText", [](Scene& s) -> GameObject& {
            GameObject& go = s.CreateGameObject("FloatingText");
            go.AddComponent<RectTransform>();
            go.AddComponent<Text>().SetColor(glm::vec4(1, 0.8f, 0, 1));
            return go;
        });
        // With straight curves the height is 100 * t and the alpha is 1 - t, which keeps the
        // expected values below simple.
        texts->floatingCurve = AnimationCurve::Linear(0, 0, 1, 1);
        texts->fadingCurve = AnimationCurve::Linear(0, 1, 1, 0);
        texts->floatingDuration = 0.5f;
        texts->floatingHeight = 100;
    }
    Step();
    EXPECT_EQ(texts->mainCam.Get(), camera);

    const glm::vec3 point(2, 0, 1);
    int gone = 0;
    texts->ShowText("$240", point, [&] { ++gone; });
    Step(14);
    Text* text = scene.FindObjectOfType<Text>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), "$240");
    // ShowText counts as the first frame, so 14 steps make 15 frames: t = 0.25 / 0.5 = 0.5, a rise
    // of 50 pixels and an alpha of 0.5.
    const float t = 15 * static_cast<float>(kFrame) / 0.5f;
    const glm::vec2 at = text->GetComponent<RectTransform>()->ScreenPosition();
    EXPECT_NEAR(at.x, Projected(point).x, 1e-2f);
    EXPECT_NEAR(at.y, Projected(point).y + 100 * t, 1e-2f);
    EXPECT_NEAR(text->Color().a, 1 - t, 1e-4f);
    EXPECT_NEAR(text->Color().r, 1, 1e-6f);

    camera->transform().Translate(glm::vec3(3, 0, 0));  // it stays over the point
    Step();
    // Only x is compared, because y also changes as the text goes on rising.
    EXPECT_NEAR(text->GetComponent<RectTransform>()->ScreenPosition().x, Projected(point).x, 1e-2f);
    // That makes 36 frames against a life of 30, so the text is destroyed and the pointer held
    // above must not be used again.
    Step(20);
    EXPECT_EQ(gone, 1);
    EXPECT_EQ(scene.FindObjectOfType<Text>(), nullptr);
}

TEST_F(Screen, FlyingIconsReachTheirEndComeBackToThePoolAndCanFollowTwoWorldPoints) {
    OverlayImageShooter* shooter = nullptr;
    RectTransform* moneyIcon = nullptr;
    {
        auto build = scene.Build();
        shooter = &UIObject("Shooter").AddComponent<OverlayImageShooter>();
        shooter->imageTemplate = Prefab("Icon", [](Scene& s) -> GameObject& {
            GameObject& go = s.CreateGameObject("Icon");
            go.AddComponent<RectTransform>();
            go.AddComponent<Image>();
            return go;
        });
        moneyIcon = &UIObject("MoneyIcon").AddComponent<RectTransform>();
        moneyIcon->SetAnchors({0, 0}, {0, 0});
        moneyIcon->SetAnchoredPosition({500, 900});
        shooter->moneyIcon = moneyIcon;
    }
    auto config = std::make_shared<OverlayImageShooterConfig>();
    config->flyingCurve = AnimationCurve::Linear(0, 0, 1, 1);
    config->scaleCurve = AnimationCurve::Linear(0, 1, 1, 2);
    config->flyingDuration = 0.25f;
    Step();

    int landed = 0;
    shooter->ShootImageToMoneyIcon(config, glm::vec3(0), [&] { ++landed; });
    Image* icon = scene.FindObjectOfType<Image>();
    ASSERT_NE(icon, nullptr);
    Step(7);
    // As with the floating text, the shot itself counts as a frame: 8 frames of 1/60 s over 0.25 s
    // is 0.533, a scale of 1.533.
    EXPECT_NEAR(icon->transform().LocalScale().x, 1 + 8 * static_cast<float>(kFrame) / 0.25f, 1e-4f);
    Step(10);
    EXPECT_EQ(landed, 1);
    EXPECT_FALSE(icon->gameObject().ActiveSelf());
    EXPECT_EQ(shooter->PoolSize(), 1u);
    // The icon is pooled and inactive but not destroyed, so its last position can still be read.
    const glm::vec2 end = icon->GetComponent<RectTransform>()->ScreenPosition();
    EXPECT_NEAR(end.x, moneyIcon->ScreenPosition().x, 1e-2f);
    EXPECT_NEAR(end.y, moneyIcon->ScreenPosition().y, 1e-2f);

    // The same icon again; both ends follow the camera.
    const glm::vec3 from(-2, 0, 0), to(3, 0, 2);
    shooter->ShootImageWorldToWorld(config, from, to, [&] { ++landed; });
    EXPECT_EQ(scene.FindObjectOfType<Image>(), icon);
    EXPECT_EQ(shooter->PoolSize(), 0u);
    Step(5);
    // The camera moves in mid-flight, so the icon only lands on the target's new projection if the
    // end point is worked out again during the flight.
    camera->transform().Translate(glm::vec3(0, 0, 4));
    Step(12);
    EXPECT_EQ(landed, 2);
    const glm::vec2 followed = icon->GetComponent<RectTransform>()->ScreenPosition();
    EXPECT_NEAR(followed.x, Projected(to).x, 1e-2f);
    EXPECT_NEAR(followed.y, Projected(to).y, 1e-2f);
}

TEST_F(Screen, TheProgressCircleFillsItsCoreAndFindsItsFade) {
    Lodgecraft::CircleProgressUI* circle = nullptr;
    Quillon::CanvasGroupVisibility* fade = nullptr;
    {
        auto build = scene.Build();
        GameObject& go = UIObject("Circle");
        fade = &go.AddComponent<Quillon::CanvasGroupVisibility>();
        fade->m_CanvasGroup = &go.AddComponent<CanvasGroup>();
        circle = &go.AddComponent<Lodgecraft::CircleProgressUI>();
        auto& core = UIObject("Core", &go.transform()).AddComponent<Image>();
        core.SetType(ImageType::Filled);
        circle->core = &core;
    }
    // No frame has run yet, so the circle found the fade on its own object by the time the build
    // scope closed.
    EXPECT_EQ(circle->canvasGroupVisibility.Get(), fade);
    circle->SetCoreImageFillAmount(0.25f);
    EXPECT_FLOAT_EQ(circle->core->FillAmount(), 0.25f);
    circle->SetCoreImageFillAmount(3);
    EXPECT_FLOAT_EQ(circle->core->FillAmount(), 1);
}

TEST(ThrowMoneyStackInBundleTest, EachPressOfWAdds155FromItsPosition) {
    Scene scene;
    auto source = std::make_unique<ScriptedInputSource>();
    // Taken before the pointer is moved into the scene's input system, which then owns the source;
    // it stays usable as long as the scene lives.
    ScriptedInputSource* keys = source.get();
    scene.AddSystem<Input>(std::move(source));
    StuffBundleController* pile = nullptr;
    {
        auto build = scene.Build();
        GameObject& pileObject = scene.CreateGameObject("Pile");
        pile = &pileObject.AddComponent<StuffBundleController>();
        pile->isSave = false;
        pile->stuffStackTemplate = Prefab("Stack", [](Scene& s) -> GameObject& {
            GameObject& go = s.CreateGameObject("Stack");
            go.AddComponent<StuffController>();
            return go;
        });
        StuffBundleController::SubBundle grid;
        grid.bundleDirectionObject = &pileObject.transform();
        pile->subBundleList.push_back(grid);
        GameObject& thrower = scene.CreateGameObject("Thrower");
        thrower.transform().SetPosition(glm::vec3(0, 0, 4));
        thrower.AddComponent<ThrowMoneyStackInBundleTest>().bundle = pile;
    }
    scene.Step(kFrame);
    keys->SetKey(KeyCode::W, true);
    scene.Step(kFrame);
    scene.Step(kFrame);  // held, not pressed again
    EXPECT_EQ(pile->TotalValue(), 155);
    keys->SetKey(KeyCode::W, false);
    // Lets a frame pass with the key up, so that the next SetKey counts as a new press and not as
    // the same one still held.
    scene.Step(kFrame);
    keys->SetKey(KeyCode::W, true);
    scene.Step(kFrame);
    EXPECT_EQ(pile->TotalValue(), 310);
}
