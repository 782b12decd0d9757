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

constexpr float kColumnWidth = 330;
constexpr float kUpgradeCardHeight = 210;
constexpr float kHireCardHeight = 100;

// A button with its own image (which takes the pointer) and a caption that lets it through.
Engine::Button& ButtonWithCaption(const PanelCardBuilder& cards, const std::string& name, Transform& parent, vec2 topLeft, vec2 size,
                                  const std::string& caption, vec4 color) {
    auto& image = cards.Picture(name, parent, topLeft, size, "rounded:14", color);
    auto& button = image.gameObject().AddComponent<Engine::Button>();
    auto& text = cards.Label("Caption", image.transform(), {0, 0}, size, caption, 26, TextAnchor::MiddleCenter, true);
    text.SetColor({1, 1, 1, 1});
    return button;
}

// A green disc with a tick: shown in place of the buy button once done.
Engine::Image& CheckMark(const PanelCardBuilder& cards, Transform& parent, vec2 topLeft, float size) {
    auto& disc = cards.Picture("Checkmark", parent, topLeft, {size, size}, "circle", kCheckColor);
    auto& tick = cards.Label("Tick", disc.transform(), {0, 0}, {size, size}, "\u2713", size * 0.6f, TextAnchor::MiddleCenter, true);
    tick.SetColor({1, 1, 1, 1});
    return disc;
}

struct UpgradeCard {
    GameObject* card;
    Engine::Text* levelText;
    Engine::Text* priceText;
    Engine::Button* buyButton;
    Engine::Image* checkmark;
};

UpgradeCard MakeUpgradeCard(const PanelCardBuilder& cards, const std::string& name, Transform& column, float top, const std::string& title) {
    auto& card = cards.Picture(name, column, {0, top}, {kColumnWidth, kUpgradeCardHeight - 14}, "rounded:18", kCardColor);
    Transform& t = card.transform();
    cards.Label("Title", t, {18, 12}, {kColumnWidth - 36, 36}, title, 26, TextAnchor::MiddleLeft, true).SetColor(kCardInkColor);
    UpgradeCard out{};
    out.card = &card.gameObject();
    out.levelText = &cards.Label("LevelText", t, {18, 52}, {140, 32}, "LVL.1", 24, TextAnchor::MiddleLeft);
    out.levelText->SetColor(kCardInkColor);
    cards.Picture("MoneyIcon", t, {kColumnWidth - 150, 54}, {28, 28}, "coin", {1, 0.82f, 0.2f, 1});
    out.priceText = &cards.Label("PriceText", t, {kColumnWidth - 116, 52}, {100, 32}, "0", 26, TextAnchor::MiddleLeft, true);
    const vec2 buttonAt{(kColumnWidth - 220) / 2, 104};
    out.buyButton = &ButtonWithCaption(cards, "BuyButton", t, buttonAt, {220, 64}, "UPGRADE", kBuyColor);
    out.checkmark = &CheckMark(cards, t, {(kColumnWidth - 64) / 2, 104}, 64);
    out.checkmark->gameObject().SetActive(false);
    return out;
}

// Hands an upgrade item (the player's or the staff's) its card's parts and the menu.
void WireUpgradeItem(UpgradeItemUI& item, UpgradeItemUI::UpgradeType type, const UpgradeCard& card, UpgradeMenu& menu) {
    item.type = type;
    item.levelText = card.levelText;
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

    // The window, centred.
    Transform& w = cards.CentredCard("Window", panelObject.transform(), {1100, 600}, "rounded:28", kWindowColor).transform();
    cards.Label("Title", w, {0, 14}, {1100, 56}, "UPGRADES", 40, TextAnchor::MiddleCenter, true);
    out.closeButton = &ButtonWithCaption(cards, "CloseButton", w, {1100 - 84, 16}, {64, 64}, "X", kCloseColor);

    const float columnsTop = 90;
    const float gap = (1100 - 3 * kColumnWidth) / 4;
    const float columnX[3] = {gap, 2 * gap + kColumnWidth, 3 * gap + 2 * kColumnWidth};
    const char* headers[3] = {"PLAYER", "STAFF", "HIRE STAFF"};
    Transform* columns[3] = {};
    for (int i = 0; i < 3; ++i) {
        cards.Label(std::string(headers[i]) + "Header", w, {columnX[i], columnsTop}, {kColumnWidth, 40}, headers[i], 30,
              TextAnchor::MiddleCenter, true);
        columns[i] = &cards.Element(std::string(headers[i]) + "Items", w, {columnX[i], columnsTop + 48},
                              {kColumnWidth, 4 * kHireCardHeight})
                          .transform();
    }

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
        const UpgradeCard card = MakeUpgradeCard(cards, name, *columns[0], top, title);
        auto& item = card.card->AddComponent<PlayerUpgradeItemUI>();
        item.playerCapability = values.playerCapability;
        item.playerCapabilityLevel = values.playerCapabilityLevel;
        item.playerCleaningUpTime = values.playerCleaningUpTime;
        item.playerCleaningUpTimeLevel = values.playerCleaningUpTimeLevel;
        WireUpgradeItem(item, type, card, menu);
        return &item;
    };
    out.playerCapability = player("PlayerCapability", 0, "CAPACITY", PlayerUpgradeItemUI::UpgradeType::capability);
    out.playerCleaningSpeed =
        player("PlayerCleaningSpeed", kUpgradeCardHeight, "CLEANING SPEED", PlayerUpgradeItemUI::UpgradeType::cleanupSpeed);

    auto staff = [&](const char* name, float top, const char* title, StaffUpgradeItemUI::UpgradeType type) {
        const UpgradeCard card = MakeUpgradeCard(cards, name, *columns[1], top, title);
        auto& item = card.card->AddComponent<StaffUpgradeItemUI>();
        item.staffCapability = values.staffCapability;
        item.staffCapabilityLevel = values.staffCapabilityLevel;
        item.staffCleanupTime = values.staffCleanupTime;
        item.staffCleanupTimeLevel = values.staffCleanupTimeLevel;
        WireUpgradeItem(item, type, card, menu);
        return &item;
    };
    out.staffCapability = staff("StaffCapability", 0, "CAPACITY", StaffUpgradeItemUI::UpgradeType::capability);
    out.staffCleaningSpeed =
        staff("StaffCleaningSpeed", kUpgradeCardHeight, "CLEANING SPEED", StaffUpgradeItemUI::UpgradeType::cleanupSpeed);

    // Hire items: the only children of their column, in rank order (their position is their rank).
    for (int rank = 0; rank < 4; ++rank) {
        const std::string n = std::to_string(rank + 1);
        auto& card = cards.Picture("HireStaff" + n, *columns[2], {0, rank * kHireCardHeight},
                             {kColumnWidth, kHireCardHeight - 12}, "rounded:18", kCardColor);
        Transform& t = card.transform();
        cards.Label("Title", t, {18, 8}, {150, 36}, "STAFF " + n, 26, TextAnchor::MiddleLeft, true).SetColor(kCardInkColor);
        cards.Picture("MoneyIcon", t, {18, 50}, {26, 26}, "coin", {1, 0.82f, 0.2f, 1});
        auto& price = cards.Label("PriceText", t, {50, 46}, {120, 34}, "0", 26, TextAnchor::MiddleLeft, true);
        auto& button = ButtonWithCaption(cards, "BuyButton", t, {kColumnWidth - 146, 14}, {128, 60}, "HIRE", kBuyColor);
        auto& check = CheckMark(cards, t, {kColumnWidth - 112, 14}, 60);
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
