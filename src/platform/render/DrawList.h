#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFactory.h"
#include "platform/render/ShapeType.h"

namespace Engine {

class Scene;
class Camera;
class RenderComponent;
class ShapeRenderer;
class MeshRenderer;
class LineRenderer;
class ParticleSystem;
class BlobShadow;

// Per-instance data of a shape or mesh as the lit shader reads it.
struct ShapeInstance {
    glm::mat4 model{1};
    glm::vec4 color{1};     // sRGB, straight alpha
    glm::vec4 shape{1, 1, 1, 0};  // core xyz, radius (see ShapeTemplate)
    glm::vec4 params{1, 0, 0, 0};  // fill amount, unlit share, edge softness, unused
    glm::vec4 bend{0};      // object-space direction xyz, amplitude
};

// A run of instances drawn with one template (or one custom mesh) and one blend mode.
struct DrawBatch {
    ShapeType shape = ShapeType::Box;
    int detail = 0;              // level of detail of the template (MeshFactory::Template)
    const Mesh* mesh = nullptr;  // set for custom meshes
    BlendMode blend = BlendMode::Opaque;
    bool shaped = false;  // some instance is cut to a fill amount or faded at its rim (the lit shader's costlier build)
    std::uint32_t first = 0;
    std::uint32_t count = 0;
};

struct LineVertex {
    glm::vec3 position{0};
    glm::vec4 color{1};
    glm::vec2 coord{0};  // distance along the line, -1..1 across it
    glm::vec4 dash{0};   // dash length, gap, scroll offset, width here
};

struct ParticleVertex {
    glm::vec3 position{0};
    glm::vec4 color{1};
    glm::vec2 corner{0};  // -1..1 across the sprite
    float shape = 0;      // ParticleShape
};

struct ParticleBatch {
    bool additive = false;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

struct ViewInfo {
    glm::mat4 view{1};
    glm::mat4 projection{1};
    glm::mat4 viewProjection{1};
    glm::vec3 position{0};
    glm::vec3 forward{0, 0, 1};
    glm::vec3 right{1, 0, 0};
    glm::vec3 up{0, 1, 0};
    glm::vec4 background{0, 0, 0, 1};
    glm::vec4 pixelRect{0, 0, 1, 1};
    float time = 0;
};

// Light in linear units, ready for the shader.
struct SceneLighting {
    glm::vec3 direction{0, -1, 0};  // the way the light travels
    glm::vec3 color{1};
    glm::vec3 sky{0.5f};
    glm::vec3 ground{0.3f};
    bool shadows = false;
    float shadowStrength = 0;
    glm::mat4 shadowViewProjection{1};
    float shadowTexel = 0;  // world size of a shadow-map texel
};

// What one camera sees of a scene this frame, sorted and batched for drawing: instances of shapes
// and meshes (opaque by template, transparent far to near), shadow casters, line ribbons and
// particle sprites. Pure CPU work, so it can be tested and measured without a window.
class DrawList {
public:
    int shadowMapSize = 768;  // texels along a side of the map the renderer draws (RendererOptions)

    void Build(const Scene& scene, const Camera& camera);
    void Clear();

    ViewInfo view;
    SceneLighting lighting;

    std::vector<ShapeInstance> instances;      // indexed by the batches below
    std::vector<DrawBatch> opaqueBatches;
    std::vector<DrawBatch> blobBatches;        // contact shadows, drawn after the opaque pass
    std::vector<DrawBatch> transparentBatches;
    std::vector<ShapeInstance> shadowInstances;
    std::vector<DrawBatch> shadowBatches;
    std::vector<std::shared_ptr<const Mesh>> meshes;  // custom meshes kept alive for the frame

    std::vector<LineVertex> lineVertices;
    std::vector<std::uint32_t> lineIndices;
    std::vector<ParticleVertex> particleVertices;
    std::vector<std::uint32_t> particleIndices;
    std::vector<ParticleBatch> particleBatches;

    int culled = 0;
    int lineRenderers = 0;
    int particleCount = 0;

private:
    static constexpr float kShadowedTop = 3.5f;  // metres above the floor that the shadow map covers in view
    static constexpr float kLargeRadius = 3;  // metres of bounding radius: drawn after the smaller opaque things
    struct Item {
        ShapeInstance instance;
        ShapeType shape;
        int detail;
        const Mesh* mesh;
        BlendMode blend;
        bool shaped;
        glm::vec3 center;
        float radius;
        bool castShadows;
    };
    void SetUpLighting(const Scene& scene, const Camera& camera);
    void AddLine(const class LineRenderer& line);
    void AddParticles(const class ParticleSystem& system);

    int DetailFor(ShapeType shape, const ShapeParams& params, float scale, const glm::vec3& center) const;

    struct Drawn {
        RenderComponent* component = nullptr;
        ShapeRenderer* shape = nullptr;
        MeshRenderer* mesh = nullptr;
        LineRenderer* line = nullptr;
        ParticleSystem* particles = nullptr;
    };
    std::uint64_t m_SceneId = 0, m_ComponentSerial = 0;  // of the scene m_Drawn and m_Blobs were found in
    std::vector<Drawn> m_Drawn;
    std::vector<BlobShadow*> m_Blobs;

    std::vector<Item> m_Items;
    std::vector<std::uint32_t> m_Order;
    std::vector<float> m_Depth;
    std::vector<std::uint32_t> m_Opaque, m_Transparent, m_Casters;  // kept so frames reuse their room
    std::vector<std::pair<float, const ParticleSystem*>> m_Systems;
    glm::vec4 m_Planes[6];
    bool m_Orthographic = false;
    float m_PixelsPerUnit = 1;  // at distance 1 (perspective) or anywhere (orthographic)
};

}  // namespace Engine
