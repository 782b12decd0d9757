#pragma once
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/routine/Routine.h"

namespace Quillon {
class PPrefBool;
}
namespace Engine {
class Transform;
}

namespace Lodgecraft::Content {

// The arrival in a hotel after the first: once per hotel, the camera leaves the player, flies over
// the new hotel's points (holding a moment over each) and comes back; steering is held meanwhile
// through the shared block flag. Without a camera manager it only marks itself seen.
class ArrivalFlight : public Engine::Component {
public:
    std::vector<glm::vec3> flyOver;
    float secondsPerPoint = 1.5f;  // held over each point
    float moveSeconds = 1.2f;      // from one point to the next
    float blendSeconds = 1.0f;     // to the free camera and back
    std::shared_ptr<Quillon::PPrefBool> isBlockPlayerControl;
    std::shared_ptr<Quillon::PPrefBool> seen;  // set once the flight is over
    Engine::Ref<Engine::Transform> player;     // where the flight starts

    void Start() override;
    bool Flying() const { return m_Flying; }

private:
    Engine::Routine CR_Fly();
    bool m_Flying = false;
};

}  // namespace Lodgecraft::Content
