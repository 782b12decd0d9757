#pragma once
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/event/Event.h"

namespace Engine {
class Text;
}
namespace Quillon {
class PPrefInt;
}

namespace IdleArcade {

// Shows two persistent integers as "numerator/denominator", refreshed when either changes; it reads
// "0/0" until the first change.
class FractionText : public Engine::Component {
public:
    // Editor-set.
    std::shared_ptr<Quillon::PPrefInt> numerator;
    std::shared_ptr<Quillon::PPrefInt> denominator;
    Engine::Ref<Engine::Text> text;

    void Awake() override;
    void OnDestroy() override;
    bool WantsFrameCalls() const override { return false; }

private:
    void Refresh();

    Engine::Event<int>::Token m_NumeratorToken = 0, m_DenominatorToken = 0;
};

}  // namespace IdleArcade
