#pragma once
// One hotel of the shipped list, alone, on a memory save with its introduction already passed (or
// the second hotel's arrival), so that steering is free and no camera flight takes the view away.
#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "app/GameHost.h"
#include "app/Options.h"
#include "content/ContentAssets.h"
#include "content/HotelLevelController.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/store/MemoryStore.h"

namespace Lodgecraft::TestSupport {

struct ShippedHotel {
    explicit ShippedHotel(int number = 1)
        : assets(std::make_shared<const Lodgecraft::Content::ContentAssets>(
              Lodgecraft::Content::ContentAssets::LoadLevel(Lodgecraft::App::AssetsDir(), "", number))) {
        const std::string prefix = number > 1 ? "Level_" + std::to_string(number) + "_" : "";
        store.SetInt(prefix + "FirstZonePassed", 1);
        store.SetInt(prefix + "FirstRoomPassed", 1);
    }
    Engine::MemoryStore store;
    std::shared_ptr<const Lodgecraft::Content::ContentAssets> assets;
    Lodgecraft::App::GameHost host{store, assets, 1};
    Lodgecraft::Content::HotelLevelController& Level() { return *host.Level(); }
    Engine::Camera& MainCamera() { return *Engine::Camera::Main(host.GetScene()); }
    glm::vec3 Player() { return Level().player.body->transform().Position(); }
};

}  // namespace Lodgecraft::TestSupport
