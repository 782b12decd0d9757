#include "upgrades/UpgradeMenu.h"

#include <cstdint>
#include <limits>

#include "framework/persistent/PPrefBool.h"
#include "framework/persistent/PPrefInt.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"

void UpgradeMenu::Awake() {
    if (!canvasGroup) Engine::Log::Error("UpgradeMenu '{}' has no canvasGroup to fade; set it to the panel's CanvasGroup", name());
    if (!MoneyStorage) Engine::Log::Error("UpgradeMenu '{}' has no MoneyStorage; set it to the player's money value", name());
    if (!audioSource) audioSource = GetComponent<Engine::AudioSource>();
}

namespace {
void Play(Engine::AudioSource* source, const std::shared_ptr<const Engine::AudioClip>& clip) {
    if (source && clip) source->PlayOneShot(clip);
}
}  // namespace

void UpgradeMenu::Start() {
    if (closeButton && !m_CloseWired) {
        m_CloseToken = closeButton->onClick.Subscribe([this] { OnCloseClicked(); });
        m_CloseWired = true;
    }
}

void UpgradeMenu::OnDestroy() {
    if (closeButton && m_CloseWired) closeButton->onClick.Unsubscribe(m_CloseToken);
    m_CloseWired = false;
}

void UpgradeMenu::OnCloseClicked() { Close(); }

void UpgradeMenu::Close() {
    Play(audioSource.Get(), buttonSound);
    DisplayMenu(false, {});
}

bool UpgradeMenu::IsFading() const { return m_Fading.Valid() && scene().Routines().IsRunning(m_Fading); }

void UpgradeMenu::DisplayMenu(bool show, std::function<void()> callback) {
    StopRoutine(m_Fading);
    m_Fading = {};
    m_Shown = show;
    // Steering stops as the menu starts to open and comes back as it starts to close.
    if (isBlockInputPlayer) isBlockInputPlayer->Set(show);
    // Routines cannot run on an inactive panel, and a fade that never advances would never end.
    if (!gameObject().ActiveInHierarchy() || IsDestroying() || !(displaySpeed > 0)) {
        if (canvasGroup) canvasGroup->SetAlpha(show ? 1.0f : 0.0f);
        FinishDisplay(show, callback);
        return;
    }
    m_Fading = StartRoutine(CR_DisplayMenu(show, std::move(callback)));
}

Engine::Routine UpgradeMenu::CR_DisplayMenu(bool show, std::function<void()> callback) {
    float t = 0;
    while (t < 1) {
        t += displaySpeed * scene().GetTime().DeltaTime();
        if (canvasGroup) canvasGroup->SetAlpha(show ? t : 1 - t);  // held within 0..1 by the group
        co_await Engine::NextFrame{};
    }
    m_Fading = {};
    FinishDisplay(show, callback);
}

void UpgradeMenu::FinishDisplay(bool show, const std::function<void()>& callback) {
    // Only a fully shown panel takes clicks; a closed one lets the pointer through to the game.
    if (canvasGroup) {
        canvasGroup->SetInteractable(show);
        canvasGroup->SetBlocksRaycasts(show);
    }
    if (callback) callback();
}

void UpgradeMenu::PurchaseItem(int price) {
    m_LastPurchaseTaken = 0;
    if (MoneyStorage) {
        // Wide arithmetic, held within the stored range: a bad price must not wrap the money round.
        const std::int64_t left = static_cast<std::int64_t>(MoneyStorage->Get()) - price;
        const std::int64_t lo = std::numeric_limits<std::int32_t>::min();
        const std::int64_t hi = std::numeric_limits<std::int32_t>::max();
        const std::int64_t before = MoneyStorage->Get();
        MoneyStorage->Set(static_cast<std::int32_t>(left < lo ? lo : (left > hi ? hi : left)));
        // Between 0 and the price: within the int range.
        m_LastPurchaseTaken = static_cast<int>(before - MoneyStorage->Get());
    }
    Play(audioSource.Get(), purchaseSound);
    OnPurchaseItem.Invoke();
}
