#pragma once
#include <functional>
#include <memory>

#include "idle_arcade/IPurchaseNotifier.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/event/Event.h"
#include "platform/routine/Routine.h"

namespace Engine {
class AudioClip;
class AudioSource;
class Button;
class CanvasGroup;
}  // namespace Engine
namespace Quillon {
class PPrefBool;
class PPrefInt;
}  // namespace Quillon
namespace Lodgecraft {
struct GameConfigs;
}

// The upgrade desk's full-screen panel: fades in and out, blocks steering while open, and takes the
// price of every purchase from the player's money. The items check the money; this does not.
class UpgradeMenu : public Engine::Component, public IdleArcade::IPurchaseNotifier {
public:
    // Raised after every purchase, once the price has left the money (the carried stack rebuilds).
    Engine::Event<> OnPurchaseItem;

    // Editor-set.
    Engine::Ref<Engine::CanvasGroup> canvasGroup;  // the panel's opacity and input settings
    Engine::Ref<Engine::Button> closeButton;
    float displaySpeed = 4.0f;  // per second: a fade takes 1 / displaySpeed s; 0 or less: at once
    std::shared_ptr<Quillon::PPrefBool> isBlockInputPlayer;
    std::shared_ptr<const Lodgecraft::GameConfigs> gameConfigs;  // read by the items
    std::shared_ptr<Quillon::PPrefInt> MoneyStorage;
    // Sounds: a purchase (every item), the close button. Played through `audioSource` (found beside
    // the menu when unset); no source or no clip, no sound.
    Engine::Ref<Engine::AudioSource> audioSource;
    std::shared_ptr<const Engine::AudioClip> purchaseSound;
    std::shared_ptr<const Engine::AudioClip> buttonSound;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Fades the panel in (show) or out, replacing a fade still running; the panel takes input only
    // once fully shown. `callback` (may be empty) runs when the fade ends.
    void DisplayMenu(bool show, std::function<void()> callback);
    // MoneyStorage -= price, then OnPurchaseItem. The caller has checked the money.
    void PurchaseItem(int price);
    // What the latest purchase took from the money: its price (0 for a free one), less whatever
    // the money's range could not give. Read it in OnPurchaseItem.
    int LastPurchaseTaken() const { return m_LastPurchaseTaken; }
    // Nothing to load: every item reads its persistent values each frame.
    void LoadData() {}

    Engine::Event<>& PurchaseNotification() override { return OnPurchaseItem; }
    bool IsFading() const;
    // Opened (or opening) and not yet asked to close.
    bool IsShown() const { return m_Shown; }
    // What the close button does: its sound, then the fade out.
    void Close();

private:
    Engine::Routine CR_DisplayMenu(bool show, std::function<void()> callback);
    void FinishDisplay(bool show, const std::function<void()>& callback);
    void OnCloseClicked();

    Engine::RoutineHandle m_Fading;
    Engine::Event<>::Token m_CloseToken = 0;
    bool m_CloseWired = false;
    int m_LastPurchaseTaken = 0;
    bool m_Shown = false;
};
