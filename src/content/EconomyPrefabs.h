#pragma once
#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "content/ContentAssets.h"
#include "platform/core/Prefab.h"

namespace Engine {
class GameObject;
class ParticleSystem;
class Scene;
class Transform;
}  // namespace Engine
namespace IdleArcade {
class StuffBundleController;
class TextBasedOnIntUI;
class FloatingTextGenerator;
class UnlockableSlot;
}  // namespace IdleArcade
namespace Quillon {
class PPrefInt;
}

namespace Lodgecraft::Content {

// The money pieces of the level: banknote stacks, money piles and unlockable spots.
class EconomyPrefabs {
public:
    // Money one banknote stack stands for in every pile of the hotel.
    static constexpr int kValuePerStack = 10;
    static constexpr float kLabelWorldWidth = 1.3f;    // world units across a price label
    static constexpr float kLabelCanvasWidth = 260.0f;  // canvas units across it

    // One banknote stack: a flat green box that flies between piles.
    static Engine::Prefab BanknoteTemplate();
    // The sparkles a pile's grid plays while it holds stacks (its moneyHighlightFX).
    static Engine::Prefab HighlightTemplate();
    // The level's rising "$240" texts over collected piles, on the level's screen canvas.
    static IdleArcade::FloatingTextGenerator& FloatingTexts(Engine::Scene& scene, Engine::Transform& canvas);
    // A counting label lying flat on the floor `worldOffset` from its parent, on a world canvas of
    // its own, read from the game's camera; its owner sets the values.
    static IdleArcade::TextBasedOnIntUI& PriceLabel(Engine::Scene& scene, Engine::Transform& parent, const glm::vec3& worldOffset);

    // A room's money pile named `saveName` (its store key) at `localPosition`: the pile with one
    // 3 x 2 x 20 grid, the trigger that the player walks into (tag "Player"), the collector and a
    // sound source.
    static IdleArcade::StuffBundleController& MoneyPile(Engine::Scene& scene, Engine::Transform& parent,
                                                         const std::string& saveName, const glm::vec3& localPosition,
                                                         std::shared_ptr<Quillon::PPrefInt> money);

    // The pop of a spot paid off: confetti thrown up from the pad and a flash of stars (one Play).
    static Engine::ParticleSystem& UnlockConfetti(Engine::Scene& scene, Engine::Transform& parent);

    // An unlockable spot named `saveName` (its store key): a trigger pad with its centre marking,
    // the money icon the payments fly to, and the container that shrinks away when it unlocks.
    // Its price comes from Init (rooms, zones) before it starts.
    static IdleArcade::UnlockableSlot& UnlockSpot(Engine::Scene& scene, Engine::Transform& parent, const std::string& saveName,
                                                  const glm::vec3& localPosition, const ContentAssets& assets);
};

}  // namespace Lodgecraft::Content
