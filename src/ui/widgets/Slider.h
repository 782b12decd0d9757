#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/event/Event.h"
#include "platform/ui/IBeginDragHandler.h"
#include "platform/ui/IDragHandler.h"
#include "platform/ui/IEndDragHandler.h"
#include "platform/ui/IPointerDownHandler.h"

namespace Engine {
class RectTransform;
}

namespace Quillon {

// A horizontal slider from 0 to 1 on its element: pressing sets the value under the pointer and
// dragging follows it (a drag that starts here is the slider's, not the game's). The fill spans
// from the left edge to the value and the handle sits on it; both are laid out at once on every
// change. Changes made by the pointer raise onValueChanged; SetValueWithoutNotify does not.
class Slider final : public Engine::Component,
                     public Engine::IPointerDownHandler,
                     public Engine::IBeginDragHandler,
                     public Engine::IDragHandler,
                     public Engine::IEndDragHandler {
public:
    Engine::Ref<Engine::RectTransform> fill;    // editor-set: anchored inside the track
    Engine::Ref<Engine::RectTransform> handle;  // editor-set
    Engine::Event<float> onValueChanged;

    bool WantsFrameCalls() const override { return false; }
    void Awake() override { Layout(); }

    float Value() const { return m_Value; }
    // Held in 0..1; a value that is not a number is refused.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    bool Interactable() const { return m_Interactable; }
    void SetInteractable(bool interactable) { m_Interactable = interactable; }

    void OnPointerDown(Engine::PointerEventData& eventData) override;
    void OnBeginDrag(Engine::PointerEventData& eventData) override;
    void OnDrag(Engine::PointerEventData& eventData) override;
    void OnEndDrag(Engine::PointerEventData&) override {}

private:
    void FollowPointer(const Engine::PointerEventData& eventData);
    void Layout();

    float m_Value = 1;
    bool m_Interactable = true;
};

}  // namespace Quillon
