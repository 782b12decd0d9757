#pragma once
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Engine {
class BoxCollider;
class GameObject;
class Scene;
class ShapeRenderer;
class Transform;
}  // namespace Engine

namespace Lodgecraft::Content {

struct FloorLayout;
struct LevelLayout;

// How a closed wing looks, holds and opens: a rope barrier across its way in (and along its edges
// to other floors) and a shade over its floor. The barrier stops the player's body, not the
// navigation mesh: nobody else has a reason to go into a closed wing. When the zone is shown the
// barrier stops holding at once, lifts away and the floor lights up, then both are gone.
class ZoneOpening : public Engine::Component {
public:
    Engine::Ref<Engine::GameObject> barrier;      // editor-set
    Engine::Ref<Engine::ShapeRenderer> shade;     // editor-set: the floor's cover (none on a shared barrier)
    std::vector<Engine::Ref<Engine::GameObject>> blocks;  // body-only colliders below the barrier
    // A barrier on the edge between two closed wings holds until both have opened.
    std::vector<Engine::Ref<ZoneOpening>> sides;
    float seconds = 1.2f;

    void Open();
    // Opened at once (a zone bought in an earlier game, shown as the level loads).
    void OpenAtOnce();
    bool Opened() const { return m_State != State::Closed; }
    void Update() override;

    // Whether a body of `radius` walking straight from `a` to `b` (x, z) runs into this barrier
    // while it holds.
    bool Blocks(glm::vec2 a, glm::vec2 b, float radius) const;
    // The barriers this one shares with neighbouring closed wings.
    const std::vector<Engine::Ref<ZoneOpening>>& Shared() const { return m_Shared; }

    // The barrier across `floor`'s edge towards the lobby and along its edges to floors that are
    // always open, clear of rooms, and the shade over it. `closedFloors`: the floors of every closed
    // zone (their shared edges get a barrier of their own, BuildShared).
    static ZoneOpening& Build(Engine::Scene& scene, Engine::Transform& parent, const FloorLayout& floor, const LevelLayout& level,
                              const std::vector<std::string>& closedFloors);
    // The barrier on the open edge between two closed wings, or null when they share none.
    static ZoneOpening* BuildShared(Engine::Scene& scene, Engine::Transform& parent, ZoneOpening& a, const FloorLayout& floorA,
                                    ZoneOpening& b, const FloorLayout& floorB, const LevelLayout& level);

private:
    struct Rect {
        glm::vec2 min{0}, max{0};
    };
    enum class State { Closed, Opening, Open };
    void LeaveClosed();

    State m_State = State::Closed;
    float m_T = 0;
    std::vector<Rect> m_Held;  // the blocks' ground rectangles
    std::vector<Engine::Ref<ZoneOpening>> m_Shared;
};

}  // namespace Lodgecraft::Content
