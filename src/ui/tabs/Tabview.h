#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/routine/Routine.h"

namespace Engine {
class RectTransform;
}

namespace Quillon {

// The pages of a tabbed screen. Changing the page slides the old page out and the new one in
// horizontally over snappingTime, by the width of the view's own rectangle: to a higher index both
// move left, to a lower one right.
class Tabview : public Engine::Component {
public:
    std::vector<Engine::Ref<Engine::RectTransform>> rectTransforms;  // the pages
    float snappingTime = 0.2f;                                       // seconds of game time

    bool WantsFrameCalls() const override { return false; }

    // Changes to `tab` held within the pages. A change starts even while another runs: callers that
    // must not overlap test AnimatonIsRunning() first.
    void ChangeTab(int tab);
    int GetTabCount() const { return static_cast<int>(rectTransforms.size()); }
    bool AnimatonIsRunning() const { return animaitonIsRunning; }
    int CurrentTab() const { return currentTab; }

private:
    Engine::Routine CR_ChangePage(int from, int to);
    Engine::RectTransform* SelfRect();
    void OnChangeEnded() { animaitonIsRunning = false; }

    Engine::Ref<Engine::RectTransform> selfRect;
    int currentTab = 0;
    bool animaitonIsRunning = false;
};

}  // namespace Quillon
