#pragma once

namespace Engine {
class AudioSource;
class Canvas;
class GameObject;
class ParticleSystem;
class Scene;
}  // namespace Engine
namespace Quillon {
class CanvasGroupVisibility;
class ComposeCanvasElementVisibilityController;
class RectTransformTween;
class StateGameController;
}  // namespace Quillon
namespace Quillon::Template {
class GameOverUI;
class StateBasedGameLoopManager;
class StateBasedLevelEndSoundFX;
class StateBasedWinParticleController;
class StateUIController;
}  // namespace Quillon::Template

namespace Lodgecraft::Content {

struct SoundBank;

// What sits beside the game-state controller and reacts to its state: the loop manager that starts
// the first level when the scene starts, the game-over panel (it fades in over the hotel while its
// card slides up, both moved by one composed visibility controller) with its state switch, the
// win and lose jingles and the confetti of a won level.
class GameStatePrefab {
public:
    struct Parts {
        Quillon::Template::StateBasedGameLoopManager* loopManager = nullptr;
        Quillon::Template::StateUIController* stateUI = nullptr;
        Quillon::Template::GameOverUI* gameOver = nullptr;
        Quillon::ComposeCanvasElementVisibilityController* panelVisibility = nullptr;
        Quillon::CanvasGroupVisibility* backdropFade = nullptr;
        Quillon::RectTransformTween* cardSlide = nullptr;
        Quillon::Template::StateBasedLevelEndSoundFX* endSounds = nullptr;
        Quillon::Template::StateBasedWinParticleController* winEffect = nullptr;
        Engine::Canvas* canvas = nullptr;
    };

    // Builds it on the controller's object (call inside a build scope, before the scene starts).
    // `sounds`: the jingles; none leaves them silent.
    static Parts Build(Engine::Scene& scene, Quillon::StateGameController& controller, const SoundBank* sounds);

    static constexpr float kCardHiddenOffset = -900;  // canvas units below its shown place
    static constexpr int kSortingOrder = 40;           // the level's canvases are at 0, the settings at 50
};

}  // namespace Lodgecraft::Content
