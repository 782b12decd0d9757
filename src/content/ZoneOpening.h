#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Engine {
class GameObject;
class Scene;
class ShapeRenderer;
class Transform;
}  // namespace Engine

namespace Lodgecraft::Content {

struct FloorLayout;
struct LevelLayout;

// How a closed wing looks and how it opens: a rope barrier across its way in and a shade over its
// floor; when the zone is shown the barrier lifts away and the floor lights up, then both are
// gone. Only draws: the wing's way and its rules are the zone's.
class ZoneOpening : public Engine::Component {
public:
    Engine::Ref<Engine::GameObject> barrier;      // editor-set
    Engine::Ref<Engine::ShapeRenderer> shade;     // editor-set: the floor's cover
    float seconds = 1.2f;

    void Open();
    // Opened at once (a zone bought in an earlier game, shown as the level loads).
    void OpenAtOnce();
    bool Opened() const { return m_State != State::Closed; }
    void Update() override;

    // The barrier across `floor`'s edge towards the lobby and the shade over it, clear of rooms.
    static ZoneOpening& Build(Engine::Scene& scene, Engine::Transform& parent, const FloorLayout& floor, const LevelLayout& level);

private:
    enum class State { Closed, Opening, Open };
    State m_State = State::Closed;
    float m_T = 0;
};

}  // namespace Lodgecraft::Content
