#pragma once

namespace Engine {
class GameObject;
class Scene;
class Transform;
}  // namespace Engine

namespace Lodgecraft::Content {

class HotelLevelController;

// The parts of the level that the first-level introduction and the upgrade desk need: the main
// camera with its brain, the player's camera and the free camera with the camera manager, the guide
// path, the screen-space canvas with the upgrade menu, the desk's spot that opens the menu, and the
// introduction flow over them. Built after the rest of the level (the flow reads the player, the
// desk and the rooms), inside the level's build scope.
class IntroductionPrefab {
public:
    // `upgradeDesk` is the desk object (hidden until introduced); its spot is made below it.
    static void Build(Engine::Scene& scene, Engine::Transform& root, HotelLevelController& level, Engine::GameObject& upgradeDesk);
};

}  // namespace Lodgecraft::Content
