#pragma once
#include <array>
#include <optional>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace Engine {
class Camera;
class VirtualCamera;
}  // namespace Engine

namespace Lodgecraft {

// Frames the hotel from above for the screen's shape and keeps the view inside the level: every
// virtual camera it drives looks at an anchor that follows its source (the player, the free
// camera's focus point) on the ground, held back where the view's ground footprint would cross the
// level's bounds. The distance is chosen per aspect: the screen's shorter side shows
// `rig.shortSideMetres` of ground at the anchor (the desk and the rooms beside it on an upright
// phone), and never so much that the footprint is wider or deeper than the bounds (a wide or very
// tall window comes nearer instead of showing the void beyond the walls). Where the bounds hold
// the anchor back so far that its source would leave the screen (a corner on the camera's side, where
// the view is narrowest), that camera comes nearer until the source is in sight again. Visual only:
// nothing of the game reads the cameras.
class CameraFraming final : public Engine::Component {
public:
    struct Rig {
        float pitchDegrees = 65;     // down from the horizon
        float fieldOfView = 38;      // vertical, degrees
        float shortSideMetres = 15;  // ground across the screen's shorter side at the anchor
        // Ground across the screen at the anchor at most, for windows wider than 16:9 (a 16:9 one
        // shows its 15 m short side, as much ground as an upright phone; held to 21 m it saw little
        // more than half of that, and the side rooms are still followed at 27).
        float widthMetres = 27;
        // The nearest a camera comes to keep its source in sight, as a fraction of the distance.
        float nearestFraction = 0.7f;
        // The safe area holds the source's feet and this far above them (a player's head, which
        // leans out of the screen by a side edge of a wide view).
        float sourceHeight = 1.8f;
        // Of the screen's height, at the top and at the bottom, under the interface (the window's
        // money counter, its advertising banner): the safe area ends clear of them, so that a player
        // by the far or the near wall is not hidden under them.
        float topCovered = 0;
        float bottomCovered = 0;
    };
    // One driven camera: `anchor` follows `source` on the ground and `camera` follows and looks at it.
    struct Follow {
        Engine::Ref<Engine::Transform> source;
        Engine::Ref<Engine::Transform> anchor;
        Engine::Ref<Engine::VirtualCamera> camera;
    };
    // Where the anchors may go for one aspect, and the cameras' offset from them.
    struct Solution {
        float distance = 0;
        glm::vec3 offset{0};
        glm::vec2 anchorMin{0};  // ground x, z
        glm::vec2 anchorMax{0};
    };

    Rig rig;                             // editor-set
    glm::vec2 boundsMin{-20, -20};       // editor-set: ground x, z the view stays within
    glm::vec2 boundsMax{20, 20};
    glm::vec2 restMin{-20, -20};         // editor-set: where the view rests (held within the bounds)
    glm::vec2 restMax{20, 20};
    Engine::Ref<Engine::Camera> screen;  // editor-set: the camera whose screen gives the aspect
    float zoomLag = 0.5f;  // seconds for a change of distance (a corner, a resize) to settle
    std::vector<Follow> follows;         // editor-set

    void LateUpdate() override;
    // Moves the anchors and sets the cameras now (a level start, a resize in a test).
    void Apply(float deltaTime = -1);  // deltaTime < 0: at once
    const Solution& Current() const { return m_Solution; }
    float Aspect() const { return m_Aspect; }

    // The framing for a screen shape; `distance` > 0 asks for that distance instead of the rig's.
    static Solution Solve(const Rig& rig, float aspect, glm::vec2 boundsMin, glm::vec2 boundsMax, float distance = 0);
    // Where the anchor goes for `target` at the distance of `rest` (the framing within the rest
    // area): clamped to `rest`'s anchors, then slid towards the target, within `hard`'s (the same
    // distance within the bounds), until the target is inside the screen's safe area (viewport
    // 0.04..0.96 across, 0.04..0.95 up, narrower where rig.topCovered and bottomCovered ask), if it can be.
    static glm::vec3 Place(const Rig& rig, float aspect, const Solution& rest, const Solution& hard, const glm::vec3& target);
    // The distance, at most `base`'s and at least rig.nearestFraction of it, that keeps `target` in
    // the safe area with the anchor placed as above: the farthest that does, or the nearest allowed.
    static float Keeping(const Rig& rig, float aspect, glm::vec2 restMin, glm::vec2 restMax, glm::vec2 boundsMin, glm::vec2 boundsMax,
                         const Solution& base, const glm::vec3& target);
    static glm::vec3 Clamp(const Solution& s, const glm::vec3& target);
    // Whether `point` shows inside the safe area of a camera at `anchor` + s.offset.
    static bool InSafeArea(const Rig& rig, float aspect, const Solution& s, const glm::vec3& anchor, const glm::vec3& point);
    // Where the four corner rays of a view meet the ground (y = 0): bottom left, bottom right, top
    // right, top left; none when a corner looks at or above the horizon (the view has no end).
    static std::optional<std::array<glm::vec2, 4>> GroundFootprint(const glm::vec3& position, const glm::quat& rotation,
                                                                   float fieldOfView, float aspect);

private:
    Solution m_Solution;  // the rig's framing within the rest area for the current aspect
    float m_SolvedAspect = -1;
    float m_Aspect = 9.0f / 16.0f;
    std::vector<float> m_Distances;  // per follow, as eased
    // Per follow: what the last placement was made from (compared bit for bit) and what it gave.
    struct Placed {
        struct Key {
            glm::vec3 source{0};
            float distance = 0;
            float ease = 0;
            float aspect = 0;
            glm::vec2 restLo{0}, restHi{0}, boundsLo{0}, boundsHi{0};
            Rig rig;
        };
        Key key;
        bool valid = false;
        float distance = 0;
        Solution framing;
        glm::vec3 anchor{0};
    };
    std::vector<Placed> m_Placed;
};

}  // namespace Lodgecraft
