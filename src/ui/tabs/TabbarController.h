#pragma once
#include <functional>
#include <vector>

#include "platform/core/Callback.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/event/Event.h"

namespace Engine {
class Button;
class Image;
}  // namespace Engine

namespace Quillon {

// A row of tab buttons. A click asks the owner's gate whether the tab may change; if so the clicked
// button's background is shown (and every other one hidden) and TabIndexChanged is raised.
class TabbarController : public Engine::Component {
public:
    struct TabButton {
        Engine::Ref<Engine::Button> btn;
        Engine::Ref<Engine::Image> bg;  // shown only on the selected button
    };

    // Raised after a successful change.
    Engine::Event<> TabIndexChanged;
    // The buttons; a button's index is its place here. Set before the component wakes.
    std::vector<TabButton> tabButtons;
    // Called after every click with the button's index, whether or not the tab changed. It may
    // replace itself while it runs.
    Engine::Callback<void(int)> TabButtonClicked = [](int) {};

    bool WantsFrameCalls() const override { return false; }
    void Awake() override;
    void OnDestroy() override;

    // The owner's gate: asked with the new index, true lets the change happen. Without a gate no
    // change happens. The gate may replace itself (Init again) while it runs.
    void Init(std::function<bool(int)> changeTabIndex) { ChangeTabIndex = std::move(changeTabIndex); }
    void ChangeTab(int newIndex);

    int CurrentIndex() const { return currentIndex; }

private:
    void OnButtonClicked(int index);

    Engine::Callback<bool(int)> ChangeTabIndex;
    int currentIndex = 0;
    std::vector<Engine::Event<>::Token> clickTokens;  // one per button, for leaving them on destroy
};

}  // namespace Quillon
