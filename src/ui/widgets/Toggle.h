#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/event/Event.h"
#include "platform/ui/IPointerClickHandler.h"

#include <glm/vec4.hpp>

namespace Engine {
class Image;
class RectTransform;
}

namespace Quillon {

// An on/off switch: a click flips it and raises onValueChanged with the new state. The track is
// tinted by the state and the knob slides to the right when on.
class Toggle final : public Engine::Component, public Engine::IPointerClickHandler {
public:
    Engine::Ref<Engine::Image> track;          // editor-set
    Engine::Ref<Engine::RectTransform> knob;   // editor-set: anchored inside the track
    glm::vec4 onColor{0.3f, 0.75f, 0.45f, 1};
    glm::vec4 offColor{0.7f, 0.7f, 0.74f, 1};
    Engine::Event<bool> onValueChanged;

    bool WantsFrameCalls() const override { return false; }
    void Awake() override { Layout(); }

    bool IsOn() const { return m_On; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    void OnPointerClick(Engine::PointerEventData& eventData) override;

private:
    void Layout();
    bool m_On = true;
};

}  // namespace Quillon
