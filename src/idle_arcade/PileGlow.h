#pragma once
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Engine {
class ParticleSystem;
class Scene;
class ShapeRenderer;
class Transform;
}  // namespace Engine

namespace IdleArcade {

class StuffBundleController;

// The warm glow under a money pile, so that money waiting to be picked up is seen from afar: a
// soft disc on the floor that breathes while the pile holds money and fades away when it is
// empty, with sparkles over it.
class PileGlow final : public Engine::Component {
public:
    Engine::Ref<StuffBundleController> bundle;    // editor-set; the nearest one above when empty
    Engine::Ref<Engine::ShapeRenderer> disc;      // editor-set
    Engine::Ref<Engine::ParticleSystem> sparkles;  // editor-set, may be empty
    float opacity = 0.55f;
    float fadeSeconds = 0.4f;

    // Builds the disc and the sparkles under `pile` (a child named "Glow") with the glow on it.
    static PileGlow& Build(Engine::Scene& scene, Engine::Transform& pile, float radius = 1.1f);

    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

    // 0 when the pile is empty, up to 1 while it holds money (before breathing).
    float Level() const { return m_Level; }

private:
    float m_Level = 0;
    float m_Time = 0;
    // Faded out over an empty pile, the glow leaves the frame passes until the pile's value
    // changes; its breathing clock is carried over the time it slept.
    bool m_Asleep = false;
    double m_SleptAt = 0;
    Engine::Ref<StuffBundleController> m_Watched;
    std::uint64_t m_WakeToken = 0;
};

}  // namespace IdleArcade
