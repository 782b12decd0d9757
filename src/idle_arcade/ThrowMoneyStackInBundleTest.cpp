/*
 * Polls the input system every frame and adds the fixed amount on a key press; without a bundle or
 * input it does nothing.
 */
#include "idle_arcade/ThrowMoneyStackInBundleTest.h"

#include "idle_arcade/StuffBundleController.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"

namespace IdleArcade {

void ThrowMoneyStackInBundleTest::Update() {
    const auto* input = scene().GetSystem<Engine::Input>();
    if (bundle && input && input->GetKeyDown(Engine::KeyCode::W)) bundle->AddStuffStack(transform().Position(), kValue);
}

}  // namespace IdleArcade
