/*
 * Runs one routine per floating text: it instantiates the template under this object, moves and
 * fades the copy each frame, then destroys it and calls back. The texts share only the settings
 * and the camera, so they can overlap in time.
 */
#include "idle_arcade/FloatingTextGenerator.h"

#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace IdleArcade {

void FloatingTextGenerator::Awake() {
    if (!mainCam) mainCam = Engine::Camera::Main(scene());
}

void FloatingTextGenerator::ShowText(const std::string& content, const glm::vec3& point, std::function<void()> callback) {
    // A text that cannot be shown still calls back at once, so a caller waiting for the end is not
    // left hanging.
    if (!textTemplate || !gameObject().ActiveInHierarchy() || IsDestroying()) {
        if (!textTemplate) Engine::Log::Error("FloatingTextGenerator '{}' has no textTemplate: give it one", name());
        if (callback) callback();
        return;
    }
    StartRoutine(CR_ShowText(content, point, std::move(callback)));
}

void FloatingTextGenerator::StopAllAnimation() { StopAllRoutines(); }

// Parameters are taken by value because the routine outlives the ShowText call that supplied them.
Engine::Routine FloatingTextGenerator::CR_ShowText(std::string content, glm::vec3 point, std::function<void()> callback) {
    Engine::GameObject& made = scene().Instantiate(textTemplate, &transform());
    made.SetActive(true);
    made.transform().SetLocalScale(glm::vec3(1));
    Engine::Ref<Engine::GameObject> object = &made;
    Engine::Ref<Engine::Text> text = made.GetComponentInChildren<Engine::Text>(true);
    Engine::Ref<Engine::RectTransform> rect = made.GetComponent<Engine::RectTransform>();
    if (text) text->SetText(content);
    const glm::vec4 color = text ? text->Color() : glm::vec4(1);

    float t = 0;
    while (t < 1) {
        // At a duration of 0.5 s, a frame of 0.1 s adds 0.2. A duration of zero or less jumps to
        // the end, avoiding a division by zero.
        t = floatingDuration > 0 ? t + scene().GetTime().DeltaTime() / floatingDuration : 1.0f;
        if (rect && mainCam) {
            const glm::vec3 screen = mainCam->WorldToScreenPoint(point);
            rect->SetScreenPosition(glm::vec2(screen.x, screen.y + floatingHeight * floatingCurve.Evaluate(t)));
        }
        // The curve replaces the template's alpha; its red, green and blue are kept.
        if (text) text->SetColor(glm::vec4(glm::vec3(color), fadingCurve.Evaluate(t)));
        co_await Engine::NextFrame{};
    }
    if (object) scene().Destroy(object.Get());
    if (callback) callback();
}

}  // namespace IdleArcade
