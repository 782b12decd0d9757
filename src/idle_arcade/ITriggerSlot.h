#pragma once

namespace Engine {
class GameObject;
}

// A floor spot served by the player's TriggerSlotActivator. `go` is the activator's object.
// Implementations are components, so a Ref<ITriggerSlot> reads null once the slot is destroyed.
class ITriggerSlot {
public:
    virtual ~ITriggerSlot() = default;
    virtual void TriggerEnter(Engine::GameObject& go) = 0;
    virtual void TriggerExit(Engine::GameObject& go) = 0;
};
