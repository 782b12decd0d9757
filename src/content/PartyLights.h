#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Engine {
class ShapeRenderer;
class Transform;
}  // namespace Engine

namespace Lodgecraft::Content {

// A party room's dance floor and mirror ball: the tiles step through their colours and the ball
// turns, in scaled game time (a paused game holds them). Only draws: in frames nothing draws
// (headless) only the clock runs, and the first drawn frame shows what it would have shown.
class PartyLights : public Engine::Component {
public:
    std::vector<Engine::Ref<Engine::ShapeRenderer>> tiles;  // editor-set
    Engine::Ref<Engine::Transform> ball;                    // editor-set
    float stepSeconds = 0.45f;

    void LateUpdate() override;

private:
    float m_Time = 0;
    int m_Step = -1;
};

}  // namespace Lodgecraft::Content
