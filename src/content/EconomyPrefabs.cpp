#include "content/EconomyPrefabs.h"

#include "content/PrefabKit.h"
#include "idle_arcade/CollectableMoney.h"
#include "idle_arcade/PileGlow.h"
#include "idle_arcade/StuffBundleController.h"
#include "idle_arcade/StuffController.h"
#include "idle_arcade/TouchToCollect.h"
#include "idle_arcade/UnlockableSlot.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/ShapeRenderer.h"

namespace Lodgecraft::Content {

Engine::Prefab EconomyPrefabs::BanknoteTemplate() {
    return Engine::Prefab("Banknotes", [](Engine::Scene& scene) -> Engine::GameObject& {
        Engine::GameObject& go = scene.CreateGameObject("Banknotes");
        auto& item = go.AddComponent<IdleArcade::StuffController>();
        Engine::GameObject& visual = scene.CreateGameObject("Visual", &go.transform());
        PrefabKit::Shape(visual, Engine::ShapeType::RoundedBox, {0.45f, 0.1f, 0.25f}, {0, 0.05f, 0}, PrefabKit::kMoney);
        item.visual = &visual;
        return go;
    });
}

IdleArcade::StuffBundleController& EconomyPrefabs::MoneyPile(Engine::Scene& scene, Engine::Transform& parent,
                                                             const std::string& saveName, const glm::vec3& localPosition,
                                                             std::shared_ptr<Quillon::PPrefInt> money) {
    Engine::GameObject& go = PrefabKit::Child(scene, parent, saveName, localPosition);
    auto& pile = go.AddComponent<IdleArcade::StuffBundleController>();
    pile.stuffStackTemplate = BanknoteTemplate();
    pile.valuePerStuffStack = kValuePerStack;
    pile.isSave = true;
    pile.isMessyStack = true;
    Engine::GameObject& grid = PrefabKit::Child(scene, go.transform(), "Grid", glm::vec3(-0.5f, 0.02f, -0.3f));
    IdleArcade::SubBundle sub;
    sub.bundleDirectionObject = &grid.transform();
    sub.size = glm::ivec3(3, 2, 20);
    sub.spacing = glm::vec3(0.5f, 0.6f, 0.11f);
    pile.subBundleList.push_back(sub);
    PrefabKit::TriggerBox(go, glm::vec3(1.6f, 1.2f, 1.4f));
    go.AddComponent<IdleArcade::TouchToCollect>().interactableTag = "Player";
    go.AddComponent<Engine::AudioSource>();
    go.AddComponent<IdleArcade::CollectableMoney>().moneyStorage = std::move(money);
    IdleArcade::PileGlow::Build(scene, go.transform(), 1.1f);
    return pile;
}

IdleArcade::UnlockableSlot& EconomyPrefabs::UnlockSpot(Engine::Scene& scene, Engine::Transform& parent, const std::string& saveName,
                                                       const glm::vec3& localPosition, const ContentAssets& assets) {
    Engine::GameObject& go = PrefabKit::Child(scene, parent, saveName, localPosition);
    auto& slot = go.AddComponent<IdleArcade::UnlockableSlot>();
    PrefabKit::TriggerBox(go, glm::vec3(1.8f, 1.5f, 1.8f));
    Engine::GameObject& container = PrefabKit::Child(scene, go.transform(), "Container");
    PrefabKit::Shape(container, Engine::ShapeType::Ring, {2.0f, 0.02f, 2.0f}, {0, 0.02f, 0}, PrefabKit::kSlot).ringWidth = 0.15f;
    Engine::GameObject& center = PrefabKit::Child(scene, container.transform(), "CenterGroup");
    PrefabKit::Shape(center, Engine::ShapeType::Disc, {1.4f, 0.02f, 1.4f}, {0, 0.03f, 0}, PrefabKit::kSlot);
    Engine::GameObject& icon = PrefabKit::Child(scene, container.transform(), "MoneyIcon", glm::vec3(0, 0.4f, 0));
    PrefabKit::Shape(icon, Engine::ShapeType::Cylinder, {0.5f, 0.08f, 0.5f}, glm::vec3(0), {0.95f, 0.8f, 0.2f, 1});
    slot.container = &container;
    slot.centerGroup = &center;
    slot.moneyIcon = &icon;
    slot.scaleUpAnimationConfig = assets.GetAnimation("slotScaleUp");
    slot.scaleDownAnimationConfig = assets.GetAnimation("slotScaleDown");
    slot.hidingScaleAnimationConfig = assets.GetAnimation("slotHide");
    return slot;
}

}  // namespace Lodgecraft::Content
