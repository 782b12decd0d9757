#pragma once
#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace LcTest {

// A scene with scripted input, an event system and helpers that make interface elements. Screen
// 1280 × 720; canvases made here use one pixel per canvas unit unless a test says otherwise.
struct CanvasFixture {
    static constexpr double kFrame = 1.0 / 60.0;

    Engine::Scene scene;
    Engine::ScriptedInputSource* script = nullptr;
    Engine::Input* input = nullptr;
    Engine::EventSystem* events = nullptr;

    CanvasFixture() {
        auto source = std::make_unique<Engine::ScriptedInputSource>();
        script = source.get();
        script->SetScreenSize({1280, 720});
        input = &scene.AddSystem<Engine::Input>(std::move(source));
        events = &scene.AddSystem<Engine::EventSystem>(*input);
        scene.Step(kFrame);  // the screen size is known from the first poll on
    }

    Engine::Canvas& MakeCanvas(const std::string& name, int sortingOrder = 0) {
        auto& go = scene.CreateGameObject(name);
        go.AddComponent<Engine::RectTransform>();
        auto& canvas = go.AddComponent<Engine::Canvas>();
        canvas.SetScaleMode(Engine::CanvasScaleMode::ConstantPixelSize);
        canvas.SetSortingOrder(sortingOrder);
        return canvas;
    }

    // An element anchored at its parent's lower-left corner, pivot at its own lower-left corner.
    Engine::RectTransform& MakeRect(const std::string& name, Engine::Component& parent, glm::vec2 min, glm::vec2 size) {
        auto& go = scene.CreateGameObject(name, &parent.transform());
        auto& rect = go.AddComponent<Engine::RectTransform>();
        rect.SetAnchors({0, 0}, {0, 0});
        rect.SetPivot({0, 0});
        rect.SetAnchoredPosition(min);
        rect.SetSizeDelta(size);
        return rect;
    }

    Engine::Image& MakeImage(const std::string& name, Engine::Component& parent, glm::vec2 min, glm::vec2 size) {
        return MakeRect(name, parent, min, size).gameObject().AddComponent<Engine::Image>();
    }

    void Step() { scene.Step(kFrame); }
    // Presses at a point, then releases there, one frame each.
    void Click(glm::vec2 at) {
        script->SetPointer(at, true);
        Step();
        script->SetPointer(at, false);
        Step();
    }
};

}  // namespace LcTest
