#include "upgrades/UpgradeMenuBuilder.h"

#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/cards/PanelCardBuilder.h"
#include "upgrades/FitToParent.h"
#include "upgrades/HireStaffItemUI.h"
#include "upgrades/PlayerUpgradeItemUI.h"
#include "upgrades/StaffUpgradeItemUI.h"
#include "upgrades/UpgradeItemRules.h"
#include "upgrades/UpgradeMenu.h"

namespace {

using Engine::GameObject;
using Quillon::PanelCardBuilder;
using Engine::RectTransform;
using Engine::Scene;
using Engine::TextAnchor;
using Engine::Transform;
using glm::vec2;
using glm::vec4;

constexpr vec4 kWindowColor{0.96f, 0.93f, 0.86f, 1};
constexpr vec4 kCardColor{0.2f, 0.27f, 0.38f, 1};  // dark, so that white and red prices both read
constexpr vec4 kCardInkColor{1, 1, 1, 1};
constexpr vec4 kInkColor{0.2f, 0.2f, 0.22f, 1};
constexpr vec4 kBuyColor = UpgradeItemRules::kBuyButtonColor;
constexpr vec4 kCloseColor{0.88f, 0.3f, 0.28f, 1};
constexpr vec4 kCheckColor{0.25f, 0.72f, 0.35f, 1};

constexpr vec4 kMaxColor{0.95f, 0.7f, 0.15f, 1};  // gold: nothing left to buy
constexpr vec4 kIconBackColor{1, 1, 1, 0.16f};
// The colours the player and the staff wear in the hotel (a little lighter, for the dark cards).
constexpr vec4 kPlayerColor{0.38f, 0.6f, 1.0f, 1};   // the player's blue shirt
constexpr vec4 kStaffColor{0.32f, 0.84f, 0.6f, 1};   // the staff's green uniform
constexpr vec4 kSkinColor{0.98f, 0.82f, 0.66f, 1};

// Designed for a window of kWindowWidth canvas units; FitToParent scales it to the screen, so the
// same layout reads on a phone held upright (540 px wide) and on a landscape monitor.
constexpr float kWindowWidth = 760;
constexpr float kGap = 20;
constexpr float kColumnWidth = (kWindowWidth - 3 * kGap) / 2;  // 350
constexpr float kUpgradeCardHeight = 290;
constexpr float kHireCardHeight = 140;
constexpr float kTitleFont = 56;
constexpr float kHeaderFont = 38;
constexpr float kCardTitleFont = 36;
constexpr float kCardTextFont = 38;

// A button with its own image (which takes the pointer) and a caption that lets it through.
Engine::Button& ButtonWithCaption(const PanelCardBuilder& cards, const std::string& name, Transform& parent, vec2 topLeft, vec2 size,
                                  const std::string& caption, vec4 color, float fontSize = kCardTextFont) {
    auto& image = cards.Picture(name, parent, topLeft, size, "rounded:14", color);
    auto& button = image.gameObject().AddComponent<Engine::Button>();
    auto& text = cards.Label("Caption", image.transform(), {0, 0}, size, caption, fontSize, TextAnchor::MiddleCenter, true);
    text.SetColor({1, 1, 1, 1});
    return button;
}

// The done state, in place of the buy button: a gold "MAX" (or "HIRED") pill with a tick.
Engine::Image& CheckMark(const PanelCardBuilder& cards, Transform& parent, vec2 topLeft, vec2 size, const std::string& caption) {
    auto& pill = cards.Picture("Checkmark", parent, topLeft, size, "pill", kMaxColor);
    cards.Label("Tick", pill.transform(), {0, 0}, size, "\u2713 " + caption, kCardTextFont, TextAnchor::MiddleCenter, true)
        .SetColor({1, 1, 1, 1});
    return pill;
}

// A little person: a head over rounded shoulders, `size` high, at `topLeft`; a cap in `capColor`
// when it is set (the staff).
void Person(const PanelCardBuilder& cards, Transform& parent, vec2 topLeft, float size, vec4 shirt, const vec4* capColor) {
    const float head = size * 0.42f;
    cards.Picture("Body", parent, {topLeft.x + size * 0.1f, topLeft.y + size * 0.5f}, {size * 0.8f, size * 0.5f}, "rounded:12", shirt);
    cards.Picture("Head", parent, {topLeft.x + (size - head) / 2, topLeft.y + size * 0.06f}, {head, head}, "circle", kSkinColor);
    if (capColor) cards.Picture("Cap", parent, {topLeft.x + (size - head) / 2, topLeft.y}, {head, head * 0.4f}, "rounded:6", *capColor);
}

enum class Icon { Capacity, Speed, Hire };

// The item's icon on a soft disc: people for capacity, a bolt for speed, a staff member to hire.
void ItemIcon(const PanelCardBuilder& cards, Transform& parent, vec2 topLeft, float size, Icon icon, vec4 color) {
    auto& disc = cards.Picture("Icon", parent, topLeft, {size, size}, "circle", kIconBackColor);
    Transform& t = disc.transform();
    switch (icon) {
        case Icon::Capacity:
            Person(cards, t, {size * 0.08f, size * 0.22f}, size * 0.5f, color, nullptr);
            Person(cards, t, {size * 0.42f, size * 0.22f}, size * 0.5f, color, nullptr);
            break;
        case Icon::Speed:
            cards.Label("Bolt", t, {0, 0}, {size, size}, "\u26A1", size * 0.95f, TextAnchor::MiddleCenter, true).SetColor(color);
            break;
        case Icon::Hire: {
            const vec4 cap = color;
            Person(cards, t, {size * 0.2f, size * 0.16f}, size * 0.62f, {color.r * 0.8f, color.g * 0.8f, color.b * 0.8f, 1}, &cap);
            break;
        }
    }
}

struct UpgradeCard {
    GameObject* card;
    Engine::Text* levelText;
    Engine::Text* valueText;
    Engine::Text* priceText;
    Engine::Button* buyButton;
    Engine::Image* checkmark;
};

// Icon and title on top, the level beside the title, "2 → 3 groups" below, then the price on the
// buy button, or the MAX pill once there is nothing left to buy.
UpgradeCard MakeUpgradeCard(const PanelCardBuilder& cards, const std::string& name, Transform& column, float top, const std::string& title,
                            Icon icon, vec4 color) {
    auto& card = cards.Picture(name, column, {0, top}, {kColumnWidth, kUpgradeCardHeight - kGap}, "rounded:18", kCardColor);
    Transform& t = card.transform();
    ItemIcon(cards, t, {14, 14}, 84, icon, color);
    cards.Label("Title", t, {108, 14}, {kColumnWidth - 120, 44}, title, kCardTitleFont, TextAnchor::MiddleLeft, true).SetColor(kCardInkColor);
    UpgradeCard out{};
    out.card = &card.gameObject();
    out.levelText = &cards.Label("LevelText", t, {108, 58}, {kColumnWidth - 120, 36}, "LVL.1", 32, TextAnchor::MiddleLeft, true);
    out.levelText->SetColor({1.0f, 0.84f, 0.42f, 1});  // gold, bold: the small grey label was lost on the card
    out.valueText = &cards.Label("ValueText", t, {10, 110}, {kColumnWidth - 20, 48}, "", kCardTextFont, TextAnchor::MiddleCenter, true);
    out.valueText->SetColor(kCardInkColor);
    const vec2 buttonAt{18, 172}, buttonSize{kColumnWidth - 36, 82};
    out.buyButton = &ButtonWithCaption(cards, "BuyButton", t, buttonAt, buttonSize, "", kBuyColor);
    // The price rides on the button: coin and amount, centred.
    Transform& b = out.buyButton->transform();
    cards.Picture("MoneyIcon", b, {buttonSize.x / 2 - 82, 19}, {44, 44}, "coin", {1, 0.82f, 0.2f, 1}).SetRaycastTarget(false);
    out.priceText = &cards.Label("PriceText", b, {buttonSize.x / 2 - 28, 0}, {150, buttonSize.y}, "0", 42, TextAnchor::MiddleLeft, true);
    out.checkmark = &CheckMark(cards, t, buttonAt, buttonSize, "MAX");
    out.checkmark->gameObject().SetActive(false);
    return out;
}

// Hands an upgrade item (the player's or the staff's) its card's parts and the menu.
void WireUpgradeItem(UpgradeItemUI& item, UpgradeItemUI::UpgradeType type, const UpgradeCard& card, UpgradeMenu& menu) {
    item.type = type;
    item.levelText = card.levelText;
    item.valueText = card.valueText;
    item.priceText = card.priceText;
    item.buyButton = card.buyButton;
    item.checkmark = card.checkmark;
    item.upgradeMenu = &menu;
}

}  // namespace

UpgradeMenuBuilder::Panel UpgradeMenuBuilder::Build(Scene& scene, Transform& canvas, const Values& values) {
    auto build = scene.Build();
    const PanelCardBuilder cards(scene, kInkColor);
    Panel out;

    // The panel: full screen, dimming the game; closed until the desk opens it.
    RectTransform& panel = cards.Stretched("UpgradeMenu", canvas);
    GameObject& panelObject = panel.gameObject();
    auto& dim = panelObject.AddComponent<Engine::Image>();
    dim.SetColor({0, 0, 0, 0.55f});
    auto& group = panelObject.AddComponent<Engine::CanvasGroup>();
    group.SetAlpha(0);
    group.SetInteractable(false);
    group.SetBlocksRaycasts(false);
    out.panel = &panel;

    // The window, centred and scaled to the screen: two columns of upgrades over a grid of hires.
    const float columnsTop = 104;
    const float itemsTop = columnsTop + 52;
    const float hireHeaderTop = itemsTop + 2 * kUpgradeCardHeight;
    const float hireTop = hireHeaderTop + 52;
    const float windowHeight = hireTop + 2 * kHireCardHeight + kGap;
    auto& windowCard = cards.CentredCard("Window", panelObject.transform(), {kWindowWidth, windowHeight}, "rounded:28", kWindowColor);
    auto& fit = panelObject.AddComponent<FitToParent>();
    fit.target = windowCard.GetRectTransform();
    fit.designSize = {kWindowWidth, windowHeight};
    Transform& w = windowCard.transform();
    cards.Label("Title", w, {0, 18}, {kWindowWidth, 68}, "UPGRADES", kTitleFont, TextAnchor::MiddleCenter, true);
    out.closeButton = &ButtonWithCaption(cards, "CloseButton", w, {kWindowWidth - 94, 16}, {78, 78}, "X", kCloseColor, 40);

    const float columnX[2] = {kGap, 2 * kGap + kColumnWidth};
    const char* headers[2] = {"PLAYER", "STAFF"};
    Transform* columns[3] = {};
    for (int i = 0; i < 2; ++i) {
        cards.Label(std::string(headers[i]) + "Header", w, {columnX[i], columnsTop}, {kColumnWidth, 44}, headers[i], kHeaderFont,
                    TextAnchor::MiddleCenter, true);
        columns[i] = &cards.Element(std::string(headers[i]) + "Items", w, {columnX[i], itemsTop}, {kColumnWidth, 2 * kUpgradeCardHeight})
                          .transform();
    }
    cards.Label("HIRE STAFFHeader", w, {0, hireHeaderTop}, {kWindowWidth, 44}, "HIRE STAFF", kHeaderFont, TextAnchor::MiddleCenter, true);
    columns[2] = &cards.Element("HIRE STAFFItems", w, {kGap, hireTop}, {kWindowWidth - 2 * kGap, 2 * kHireCardHeight}).transform();

    // The menu itself sits on the panel whose group it fades.
    auto& menu = panelObject.AddComponent<UpgradeMenu>();
    menu.canvasGroup = &group;
    menu.closeButton = out.closeButton;
    menu.displaySpeed = values.displaySpeed;
    menu.isBlockInputPlayer = values.isBlockInputPlayer;
    menu.gameConfigs = values.gameConfigs;
    menu.MoneyStorage = values.money;
    out.menu = &menu;

    auto player = [&](const char* name, float top, const char* title, PlayerUpgradeItemUI::UpgradeType type) {
        const Icon icon = type == PlayerUpgradeItemUI::UpgradeType::capability ? Icon::Capacity : Icon::Speed;
        const UpgradeCard card = MakeUpgradeCard(cards, name, *columns[0], top, title, icon, kPlayerColor);
        auto& item = card.card->AddComponent<PlayerUpgradeItemUI>();
        item.playerCapability = values.playerCapability;
        item.playerCapabilityLevel = values.playerCapabilityLevel;
        item.playerCleaningUpTime = values.playerCleaningUpTime;
        item.playerCleaningUpTimeLevel = values.playerCleaningUpTimeLevel;
        WireUpgradeItem(item, type, card, menu);
        return &item;
    };
    out.playerCapability = player("PlayerCapability", 0, "CAPACITY", PlayerUpgradeItemUI::UpgradeType::capability);
    out.playerCleaningSpeed = player("PlayerCleaningSpeed", kUpgradeCardHeight, "CLEANING", PlayerUpgradeItemUI::UpgradeType::cleanupSpeed);

    auto staff = [&](const char* name, float top, const char* title, StaffUpgradeItemUI::UpgradeType type) {
        const Icon icon = type == StaffUpgradeItemUI::UpgradeType::capability ? Icon::Capacity : Icon::Speed;
        const UpgradeCard card = MakeUpgradeCard(cards, name, *columns[1], top, title, icon, kStaffColor);
        auto& item = card.card->AddComponent<StaffUpgradeItemUI>();
        item.staffCapability = values.staffCapability;
        item.staffCapabilityLevel = values.staffCapabilityLevel;
        item.staffCleanupTime = values.staffCleanupTime;
        item.staffCleanupTimeLevel = values.staffCleanupTimeLevel;
        WireUpgradeItem(item, type, card, menu);
        return &item;
    };
    out.staffCapability = staff("StaffCapability", 0, "CAPACITY", StaffUpgradeItemUI::UpgradeType::capability);
    out.staffCleaningSpeed = staff("StaffCleaningSpeed", kUpgradeCardHeight, "CLEANING", StaffUpgradeItemUI::UpgradeType::cleanupSpeed);

    // Hire items: the only children of their column, in rank order (their position is their rank),
    // two by two.
    for (int rank = 0; rank < 4; ++rank) {
        const std::string n = std::to_string(rank + 1);
        const vec2 at{(rank % 2) * (kColumnWidth + kGap), (rank / 2) * kHireCardHeight};
        auto& card = cards.Picture("HireStaff" + n, *columns[2], at, {kColumnWidth, kHireCardHeight - kGap}, "rounded:18", kCardColor);
        Transform& t = card.transform();
        ItemIcon(cards, t, {10, 14}, 86, Icon::Hire, kStaffColor);
        cards.Label("Title", t, {106, 6}, {kColumnWidth - 116, 44}, "STAFF " + n, kCardTitleFont, TextAnchor::MiddleLeft, true)
            .SetColor(kCardInkColor);
        const vec2 buttonAt{104, 54}, buttonSize{kColumnWidth - 116, 60};
        auto& button = ButtonWithCaption(cards, "BuyButton", t, buttonAt, buttonSize, "", kBuyColor);
        cards.Picture("MoneyIcon", button.transform(), {buttonSize.x / 2 - 72, 11}, {38, 38}, "coin", {1, 0.82f, 0.2f, 1})
            .SetRaycastTarget(false);
        auto& price = cards.Label("PriceText", button.transform(), {buttonSize.x / 2 - 26, 0}, {140, buttonSize.y}, "0", 38,
                                  TextAnchor::MiddleLeft, true);
        auto& check = CheckMark(cards, t, buttonAt, buttonSize, "HIRED");
        check.gameObject().SetActive(false);
        auto& item = card.gameObject().AddComponent<HireStaffItemUI>();
        item.hasHiredStaff = values.hiredStaff[static_cast<std::size_t>(rank)];
        item.priceText = &price;
        item.buyButton = &button;
        item.checkmark = &check;
        item.upgradeMenu = &menu;
        out.hireStaff[static_cast<std::size_t>(rank)] = &item;
    }
    return out;
}
