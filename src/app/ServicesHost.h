#pragma once
#include "platform/services/ServiceSettings.h"
#include "platform/services/ServicesConfig.h"

namespace Engine {
class Scene;
}
namespace Quillon {
class StateGameController;
}
namespace Lodgecraft {
class ZoneAnalyticsEmitter;
}
namespace Lodgecraft::Content {
class HotelLevelController;
}

namespace Lodgecraft::App {

// What the game host needs to put the outside services in its scene.
struct ServicesOptions {
    Engine::ServicesConfig config;
    // Where the credentials come from besides the settings file (tests give their own).
    Engine::ServiceSettings::Environment environment = Engine::ServiceSettings::DefaultEnvironment();

    // Analytics delivered nowhere, ads as models: for hosts that must not write files of their own.
    static ServicesOptions Silent();
};

struct Options;

// The services as the command line asks for them.
ServicesOptions ServicesFor(const Options& options);

// Puts the services into the game host's scene: the engine's service systems and the "Analytics",
// "StartUp" and "RemoteConfig" objects first, then the emitters that report the level loop and the
// zones once those exist.
struct ServicesHost {
    // Before any other object is built, so that every component finds the systems and the managers.
    static void Install(Engine::Scene& scene, const ServicesOptions& options);
    // Inside the build scope that creates the controller: its state changes are reported.
    static void FollowGameController(Quillon::StateGameController& controller);
    // Once the level is up: its zone slots, in level order, count as levels. The emitter lives on
    // the level's object, so it goes with the level.
    static ZoneAnalyticsEmitter& ReportZones(Content::HotelLevelController& level, int firstLevel = 1);
};

}  // namespace Lodgecraft::App
