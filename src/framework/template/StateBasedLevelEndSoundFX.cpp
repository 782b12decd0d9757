/*
 * Listens to the controller's state changes and, on reaching GameEnded, plays one of two sounds
 * depending on victory.
 */
#include "framework/template/StateBasedLevelEndSoundFX.h"

#include "framework/template/Victory.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace Quillon::Template {

StateGameController* StateBasedLevelEndSoundFX::GameController() {
    // The result is kept, so the component search is repeated only while no controller is held.
    if (!m_gameController) m_gameController = GetComponent<StateGameController>();
    return m_gameController.Get();
}

void StateBasedLevelEndSoundFX::Awake() {
    StateGameController* controller = GameController();
    if (!controller) {
        Engine::Log::Warning("StateBasedLevelEndSoundFX on '{}' finds no StateGameController: put it beside one",
                             name());
        return;
    }
    // m_gameController is public and can be set anew, so the controller that issued the token is
    // kept apart for OnDestroy.
    m_Subscribed = controller;
    m_Token = controller->StateChanged.Subscribe([this] { OnStateChanged(); });
}

void StateBasedLevelEndSoundFX::OnDestroy() {
    if (m_Subscribed) m_Subscribed->StateChanged.Unsubscribe(m_Token);
}

void StateBasedLevelEndSoundFX::OnStateChanged() {
    StateGameController* controller = GameController();
    if (!controller || controller->CurrentState() != StateGameController::State::GameEnded) return;
    // Binds to the chosen field itself; if that sound is unset, the level ends silently.
    Engine::Ref<Engine::AudioSource>& sound = IsVictory(controller) ? winSound : loseSound;
    if (sound) sound->Play();
}

}  // namespace Quillon::Template
