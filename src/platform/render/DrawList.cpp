/*
 * Turns a scene and a camera into flat arrays of instances, vertices, indices and batches that a
 * renderer can draw in order. Build first fills the view, then the lighting and the culling
 * planes, because the later steps read them. It next turns shapes and meshes into items, while
 * lines go straight to vertices and particle systems wait to be sorted by depth. Items are culled,
 * sorted and merged into batches, and blob shadows, shadow casters and particles follow. The
 * scratch vectors are members so that their memory is reused, and the list of drawn components
 * survives from one Build to the next until the scene changes.
 */
#include "platform/render/DrawList.h"

#include <algorithm>
#include <cmath>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

#include "platform/camera/Camera.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshFactory.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/ShapeRenderer.h"

namespace Engine {

namespace {

// Approximates the sRGB curve with a power of 2.2, so 0.5 becomes about 0.22. Negative channels
// are raised to 0 first, since a fractional power of a negative number is undefined. Alpha is
// dropped.
glm::vec3 ToLinear(const glm::vec4& c) { return glm::pow(glm::max(glm::vec3(c), glm::vec3(0)), glm::vec3(2.2f)); }

// Takes the longest of the three axis columns, comparing squared lengths so that one root is
// enough. A matrix that scales by (1, 2, 3) gives 3, whatever its rotation. Build multiplies local
// radii by this so that a bounding sphere still encloses an unevenly scaled object.
float MaxScale(const glm::mat4& m) {
    return std::sqrt(std::max({glm::dot(glm::vec3(m[0]), glm::vec3(m[0])), glm::dot(glm::vec3(m[1]), glm::vec3(m[1])),
                               glm::dot(glm::vec3(m[2]), glm::vec3(m[2]))}));
}

// Reads the six clip planes out of a view-projection matrix. A point is inside when -w <= x, y, z
// <= w in clip space, and each of these inequalities is a sum or difference of the matrix's rows.
// glm stores columns, so the rows are gathered by hand. The normals point inwards.
void ExtractPlanes(const glm::mat4& m, glm::vec4 (&planes)[6]) {
    const glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const glm::vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const glm::vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const glm::vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    const glm::vec4 raw[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (int i = 0; i < 6; ++i) {
        const float len = glm::length(glm::vec3(raw[i]));
        // Dividing by the normal's length makes the plane equation give a true distance, which
        // SphereVisible compares with a radius. A plane without a normal is left as it is, to
        // avoid dividing by zero.
        planes[i] = len > 0 ? raw[i] / len : raw[i];
    }
}

// Rejects a sphere once it lies wholly behind one plane. With a centre 2 units behind a plane,
// radius 1.5 is rejected and radius 2 is kept. The test is conservative: a sphere just outside a
// corner of the volume may pass, which costs a draw but loses nothing visible.
bool SphereVisible(const glm::vec4 (&planes)[6], const glm::vec3& c, float r) {
    for (const glm::vec4& p : planes) {
        if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
    }
    return true;
}

// A missing material counts as opaque. An opaque material with a faded colour moves to the
// transparent pass, so that it is sorted far to near and casts no shadow; other blend modes are
// kept whatever the alpha.
BlendMode BlendFor(const std::shared_ptr<Material>& material, float alpha) {
    const BlendMode blend = material ? material->Blend() : BlendMode::Opaque;
    if (blend == BlendMode::Opaque && alpha < 0.999f) return BlendMode::Transparent;
    return blend;
}

// The amplitude in w also widens the culling sphere in Build, so "no bend" has to be all zeros.
glm::vec4 BendFor(const std::shared_ptr<Material>& material) {
    if (!material || !material->HasFloat("_Amplitude")) return glm::vec4(0);
    return glm::vec4(glm::vec3(material->GetVector("_DirectionVector")), material->GetFloat("_Amplitude"));
}

}  // namespace

// Clearing a vector keeps its capacity, so later frames can reuse the memory. m_Drawn and m_Blobs
// are left alone because Build refreshes them only when the scene's id or component serial
// changes.
void DrawList::Clear() {
    instances.clear();
    opaqueBatches.clear();
    blobBatches.clear();
    transparentBatches.clear();
    shadowInstances.clear();
    shadowBatches.clear();
    meshes.clear();
    lineVertices.clear();
    lineIndices.clear();
    particleVertices.clear();
    particleIndices.clear();
    particleBatches.clear();
    culled = 0;
    lineRenderers = 0;
    particleCount = 0;
    m_Items.clear();
    m_Order.clear();
    m_Systems.clear();
}

// Without a main light, a default-constructed Light supplies the colours and a fixed slanting
// direction is used. When shadows are off the function returns early and leaves the shadow matrix
// and texel size untouched, so they may be read only while lighting.shadows is true.
void DrawList::SetUpLighting(const Scene& scene, const Camera& camera) {
    const Light* light = Light::Main(scene);
    const Light defaults;
    const Light& l = light ? *light : defaults;
    lighting.direction = light ? glm::normalize(light->Direction()) : glm::normalize(glm::vec3(0.45f, -1.0f, 0.55f));
    lighting.color = ToLinear(l.color) * l.intensity;
    lighting.sky = ToLinear(l.ambientSkyColor) * l.ambientIntensity;
    lighting.ground = ToLinear(l.ambientGroundColor) * l.ambientIntensity;
    lighting.shadows = l.shadows && l.shadowStrength > 0;
    lighting.shadowStrength = std::clamp(l.shadowStrength, 0.0f, 1.0f);
    if (!lighting.shadows) return;

    // A box around what the camera sees of the ground and of what stands on it (up to
    // kShadowedTop metres), out to the shadow distance, seen along the light: the corners of the
    // screen's rays where they cross the floor and that height. Fitted to that rather than to the
    // whole view from the camera down, the map's texels are a few times smaller, so a small map
    // serves (its clear and fill are a large share of a frame on a software rasteriser). Its size
    // changes only with the camera's angle and height, and it moves in whole texels, so shadows
    // stay still while the camera follows the player.
    const float nearD = std::max(camera.nearClipPlane, 0.01f);
    // The upper bound is at least nearD + 1, which keeps the clamp's limits in order even when the
    // far plane is very close. With near 0.3 and far 100, a shadow distance of 40 stays 40; with
    // far 1 the result is 1.3.
    const float farD = std::clamp(l.shadowDistance, nearD + 1, std::max(camera.farClipPlane, nearD + 1));
    const glm::vec4 px = camera.PixelRect();
    glm::vec3 corners[8];
    for (int i = 0; i < 4; ++i) {
        // Bit 0 of i picks the left or right edge of the pixel rectangle and bit 1 picks the lower
        // or upper y, so i from 0 to 3 visits its four corners.
        const float sx = px.x + ((i & 1) ? px.z : 0), sy = px.y + ((i & 2) ? px.w : 0);
        const glm::vec3 a = camera.ScreenToWorldPoint(glm::vec3(sx, sy, nearD));
        const glm::vec3 b = camera.ScreenToWorldPoint(glm::vec3(sx, sy, farD));
        for (int k = 0; k < 2; ++k) {
            const float h = k == 0 ? 0.0f : kShadowedTop;
            // t is the fraction of the ray at which it reaches height h. For a ray falling from y
            // = 10 to y = -30, the floor is at t = 0.25 and the 3.5 m level at 0.1625. Level rays
            // use their far end, and crossings outside the ray are clamped to its ends.
            const float t = std::abs(b.y - a.y) > 1e-5f ? std::clamp((h - a.y) / (b.y - a.y), 0.0f, 1.0f) : 1.0f;
            corners[i * 2 + k] = a + (b - a) * t;
        }
    }
    glm::vec3 centre(0);
    for (const glm::vec3& c : corners) centre += c;
    centre /= 8.0f;
    float radius = 0;
    for (const glm::vec3& c : corners) radius = std::max(radius, glm::length(c - centre));
    // Rounding up to a whole unit hides small floating-point changes in the radius. Otherwise the
    // texel size would change from frame to frame and the snapping below would not hold the
    // shadows still.
    radius = std::ceil(radius);
    const glm::vec3 dir = lighting.direction;
    // A light that shines almost straight up or down is nearly parallel to the y axis, which would
    // leave lookAt without a usable sideways axis, so z takes over as up.
    const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    // The eye stays at the origin, so this matrix only rotates. The texel grid therefore keeps its
    // place in the world while the box moves over it.
    glm::mat4 lightView = glm::lookAtRH(glm::vec3(0), dir, up);
    const float texel = 2 * radius / static_cast<float>(std::max(shadowMapSize, 1));
    glm::vec3 c = glm::vec3(lightView * glm::vec4(centre, 1));
    // Snaps the box's centre to the texel grid. With radius 12 and a 768 map a texel is 0.03125
    // units, so 1.05 (33.6 texels) becomes 1.03125 (33 texels).
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    const float reach = 60;  // casters this far towards the light still shade the view
    // A right-handed view looks down -z, so the distance along the light is -c.z. The near side is
    // pulled back by reach to take in casters outside the view: c.z = -5 and radius 12 give a
    // range of -67 to 17. A negative near value is valid in an orthographic projection.
    const glm::mat4 projection = glm::ortho(c.x - radius, c.x + radius, c.y - radius, c.y + radius, -c.z - radius - reach, -c.z + radius);
    lighting.shadowViewProjection = projection * lightView;
    lighting.shadowTexel = texel;
}

// Round shapes only a few pixels across are drawn from the coarse templates: on a phone-sized
// screen most eyes, hands, bells and bills are that small. Under `coarse` pixels the middle level,
// under `coarsest` the last.
int DrawList::DetailFor(ShapeType shape, const ShapeParams& params, float scale, const glm::vec3& center) const {
    // The feature is the size whose roundness shows: the corner radius of a rounded box, but the
    // largest half-extent or radius of the other round shapes. Shapes not listed have just level
    // 0.
    float feature = 0, coarse = 0, coarsest = 0;
    switch (shape) {
        case ShapeType::RoundedBox: feature = params.radius; coarse = 4; coarsest = 1; break;
        case ShapeType::Sphere: feature = std::max({params.core.x, params.core.y, params.core.z}); coarse = 12; coarsest = 5; break;
        case ShapeType::Capsule: feature = params.radius; coarse = 12; coarsest = 5; break;
        case ShapeType::Cylinder: feature = std::max(params.core.x, params.core.z); coarse = 12; coarsest = 4; break;
        case ShapeType::Disc:
        case ShapeType::Ring: feature = std::max(params.core.x, params.core.z); coarse = 24; coarsest = 6; break;
        default: return 0;
    }
    float pixels = feature * scale * m_PixelsPerUnit;
    // In perspective the size shrinks with depth along the view direction. The floor of 0.01 keeps
    // a centre at or behind the camera from dividing by zero or going negative, so such a shape
    // gets fine detail. At 935 pixels per unit, a sphere of radius 0.1 at depth 10 covers about
    // 9.4 pixels and gets level 1.
    if (!m_Orthographic) pixels /= std::max(glm::dot(center - view.position, view.forward), 0.01f);
    return pixels < coarsest ? 2 : pixels < coarse ? 1 : 0;
}

void DrawList::Build(const Scene& scene, const Camera& camera) {
    Clear();
    m_Orthographic = camera.orthographic;
    // Converts a world length to pixels for DetailFor. A 1080-pixel-high view with a 60 degree
    // field of view gives about 935 pixels per unit at distance 1. The clamps keep the divisor
    // above zero and the tangent finite.
    m_PixelsPerUnit = camera.orthographic
                          ? camera.PixelRect().w / (2 * std::max(camera.orthographicSize, 1e-4f))
                          : camera.PixelRect().w / (2 * std::tan(glm::radians(std::clamp(camera.fieldOfView, 1e-2f, 179.0f)) * 0.5f));
    view.view = camera.ViewMatrix();
    view.projection = camera.ProjectionMatrix();
    view.viewProjection = view.projection * view.view;
    const Transform& ct = camera.transform();
    view.position = ct.Position();
    view.forward = ct.Forward();
    view.right = ct.Right();
    view.up = ct.Up();
    view.background = camera.backgroundColor;
    view.pixelRect = camera.PixelRect();
    view.time = scene.GetTime().GameTime();
    SetUpLighting(scene, camera);
    ExtractPlanes(view.viewProjection, m_Planes);

    // The scene's drawn components, sorted by kind, found again only after components were added
    // or removed: the scan and its casts were the largest share of this function.
    if (m_SceneId != scene.Id() || m_ComponentSerial != scene.ComponentSerial()) {
        // The cached pointers are raw, so reusing them relies on the serial changing with each
        // added or removed component. Visibility is not part of the key; the loop below tests it
        // on each Build.
        m_SceneId = scene.Id();
        m_ComponentSerial = scene.ComponentSerial();
        m_Drawn.clear();
        for (RenderComponent* rc : scene.FindObjectsOfType<RenderComponent>(true)) {
            Drawn d;
            d.shape = dynamic_cast<ShapeRenderer*>(rc);
            // The first cast that succeeds wins and the rest are skipped, so at most one of the
            // four typed pointers is set. Components of other kinds are not stored.
            d.mesh = d.shape ? nullptr : dynamic_cast<MeshRenderer*>(rc);
            d.line = d.shape || d.mesh ? nullptr : dynamic_cast<LineRenderer*>(rc);
            d.particles = d.shape || d.mesh || d.line ? nullptr : dynamic_cast<ParticleSystem*>(rc);
            d.component = rc;
            if (d.shape || d.mesh || d.line || d.particles) m_Drawn.push_back(d);
        }
        scene.FindObjectsOfType(m_Blobs, true);
    }
    for (const Drawn& drawn : m_Drawn) {
        RenderComponent* rc = drawn.component;
        if (!Scene::Visible(rc, false) || !rc->visible || !rc->Enabled()) continue;
        if (auto* s = drawn.shape) {
            const ShapeParams params = MeshFactory::Params(s->shape, s->size, s->cornerRadius, s->ringWidth);
            Item item;
            item.shape = MeshFactory::TemplateFor(s->shape, params);
            item.mesh = nullptr;
            const glm::mat4& world = s->transform().LocalToWorldMatrix();
            item.instance.model = s->center == glm::vec3(0) ? world : glm::translate(world, s->center);
            item.instance.color = s->FinalColor();
            item.instance.shape = glm::vec4(params.core, params.radius);
            item.instance.params = glm::vec4(std::clamp(s->fillAmount, 0.0f, 1.0f), s->unlit ? 1.0f : 0.0f,
                                             std::clamp(s->edgeSoftness, 0.0f, 1.0f), 0);
            const auto& material = s->SharedMaterial();
            // For a lit shape the material's emission becomes the unlit share, while an unlit
            // shape keeps its full 1.
            if (material && !s->unlit) item.instance.params.y = std::clamp(material->GetFloat("_Emission"), 0.0f, 1.0f);
            item.instance.bend = BendFor(material);
            item.blend = BlendFor(material, item.instance.color.a);
            item.center = glm::vec3(item.instance.model[3]);
            // The sphere must enclose the shape even when it is bent, so the amplitude is added to
            // the scaled half-diagonal. Extents (1, 2, 2) at scale 2 with amplitude 0.5 give 3 * 2
            // + 0.5 = 6.5.
            item.radius = glm::length(s->LocalBounds().extents) * MaxScale(world) + std::abs(item.instance.bend.w);
            item.detail = DetailFor(item.shape, params, MaxScale(world), item.center);
            item.castShadows = s->castShadows && item.blend == BlendMode::Opaque && !s->unlit;
            // Marks instances that need the costlier shader build, so that complete, hard-edged
            // shapes can be batched apart from them.
            item.shaped = item.instance.params.x < 0.9999f || item.instance.params.z > 0;
            if (item.instance.color.a <= 0 || s->fillAmount <= 0) continue;
            m_Items.push_back(item);
        } else if (auto* m = drawn.mesh) {
            std::shared_ptr<Mesh> mesh = m->GetMesh();
            if (!mesh || mesh->TriangleCount() == 0) continue;
            Item item;
            // Custom meshes share a fixed shape and detail, so the sort and the batching tell them
            // apart by their mesh pointer.
            item.shape = ShapeType::Box;
            item.detail = 0;
            item.mesh = mesh.get();
            const glm::mat4& world = m->transform().LocalToWorldMatrix();
            item.instance.model = world;
            item.instance.color = m->FinalColor();
            item.instance.shape = glm::vec4(1, 1, 1, 0);
            const auto& material = m->SharedMaterial();
            item.instance.params = glm::vec4(1, material ? std::clamp(material->GetFloat("_Emission"), 0.0f, 1.0f) : 0.0f, 0, 0);
            item.instance.bend = BendFor(material);
            item.blend = BlendFor(material, item.instance.color.a);
            const Bounds& b = mesh->GetBounds();
            // A mesh's bounds need not be centred on its origin, so the bounds' centre is
            // transformed instead of taking the matrix's translation.
            item.center = glm::vec3(world * glm::vec4(b.center, 1));
            item.radius = glm::length(b.extents) * MaxScale(world) + std::abs(item.instance.bend.w);
            item.castShadows = m->castShadows && item.blend == BlendMode::Opaque;
            item.shaped = false;
            if (item.instance.color.a <= 0) continue;
            // Items and batches hold a raw mesh pointer; storing the shared_ptr here keeps it
            // valid until the next Clear. Moving it does not change the address already taken by
            // item.mesh.
            meshes.push_back(std::move(mesh));
            m_Items.push_back(item);
        } else if (auto* line = drawn.line) {
            AddLine(*line);
        } else if (auto* ps = drawn.particles) {
            if (ps->ParticleCount() == 0) continue;
            const Bounds b = ps->WorldBounds();
            if (!SphereVisible(m_Planes, b.center, glm::length(b.extents))) continue;
            m_Systems.emplace_back(glm::dot(b.center - view.position, view.forward), ps);
        }
    }

    // Main pass: cull, then opaque by template and transparent far to near.
    std::vector<std::uint32_t>& opaque = m_Opaque;
    std::vector<std::uint32_t>& transparent = m_Transparent;
    opaque.clear();
    transparent.clear();
    // Culled items stay in m_Items, because something off screen can still throw a shadow into
    // view; the caster pass below tests them against the light's box instead.
    for (std::uint32_t i = 0; i < m_Items.size(); ++i) {
        const Item& item = m_Items[i];
        if (!SphereVisible(m_Planes, item.center, item.radius)) {
            ++culled;
            continue;
        }
        (item.blend == BlendMode::Opaque ? opaque : transparent).push_back(i);
    }
    std::vector<float>& depth = m_Depth;
    // Indexed like m_Items, not like the sorted lists, so that the comparators can look up an
    // item's depth by its index. Entries of culled items stay 0 and are not read.
    depth.assign(m_Items.size(), 0);
    for (std::uint32_t i : opaque) depth[i] = glm::dot(m_Items[i].center - view.position, view.forward);
    for (std::uint32_t i : transparent) depth[i] = glm::dot(m_Items[i].center - view.position, view.forward);
    // Within a template near to far: a software rasteriser skips the shading of pixels that an
    // earlier, nearer instance already covers. For the same reason what is large (floors, the
    // ground, walls and merged dressing, which everything else stands on or before) comes after
    // the rest, so that the pixels hidden under furniture and people are not shaded twice.
    auto large = [&](const Item& item) { return item.radius > kLargeRadius; };
    // The order of the tests decides how well batches merge: all keys that split a batch come
    // before depth. std::less is used for meshes because a plain < on unrelated pointers has no
    // guaranteed order. Shapes have a null mesh and so stay together within their size group.
    auto byTemplate = [&](std::uint32_t a, std::uint32_t b) {
        const Item& x = m_Items[a];
        const Item& y = m_Items[b];
        if (large(x) != large(y)) return large(y);
        if (x.mesh != y.mesh) return std::less<const Mesh*>()(x.mesh, y.mesh);
        if (x.shape != y.shape) return static_cast<int>(x.shape) < static_cast<int>(y.shape);
        if (x.detail != y.detail) return x.detail < y.detail;
        if (x.shaped != y.shaped) return y.shaped;
        return depth[a] < depth[b];
    };
    std::stable_sort(opaque.begin(), opaque.end(), byTemplate);
    // Blending needs the farther surface drawn first, so depth alone decides here. Transparent
    // items therefore share a batch only where neighbours in depth happen to match.
    std::stable_sort(transparent.begin(), transparent.end(), [&](std::uint32_t a, std::uint32_t b) { return depth[a] > depth[b]; });

    // Runs of one template, detail and blend mode become one batch each.
    auto emit = [&](const std::vector<std::uint32_t>& order, std::vector<ShapeInstance>& out, std::vector<DrawBatch>& batches,
                    bool coarse) {
        for (std::uint32_t i : order) {
            const Item& item = m_Items[i];
            const int detail = coarse ? MeshFactory::kDetailLevels - 1 : item.detail;
            // A new batch starts when any drawing state differs, or when the last batch does not
            // end where the next instance goes. Two spheres and then a box, alike in the rest,
            // give batches (first 0, count 2) and (first 2, count 1). The coarse pass overrides
            // detail and shaped, so those differences do not split caster batches.
            if (batches.empty() || batches.back().shape != item.shape || batches.back().mesh != item.mesh ||
                batches.back().detail != detail || batches.back().blend != item.blend ||
                batches.back().shaped != (item.shaped && !coarse) || batches.back().first + batches.back().count != out.size()) {
                DrawBatch b;
                b.shape = item.shape;
                b.detail = detail;
                b.mesh = item.mesh;
                b.blend = item.blend;
                b.shaped = item.shaped && !coarse;
                b.first = static_cast<std::uint32_t>(out.size());
                batches.push_back(b);
            }
            out.push_back(item.instance);
            ++batches.back().count;
        }
    };
    // Both passes append to the same instance array, so after 10 opaque instances the first
    // transparent batch starts at 10.
    emit(opaque, instances, opaqueBatches, false);
    emit(transparent, instances, transparentBatches, false);

    // Contact shadows: soft discs on the floor, one batch.
    for (BlobShadow* blob : m_Blobs) {
        if (!Scene::Visible(blob, false) || !blob->Enabled() || blob->opacity <= 0 || blob->radius <= 0) continue;
        glm::vec3 p = blob->transform().Position();
        p.y += blob->heightOffset;
        if (!SphereVisible(m_Planes, p, blob->radius)) continue;
        ShapeInstance s;
        // Only the position is taken from the object, so the disc stays level and keeps its radius
        // however the object is turned or scaled.
        s.model = glm::translate(glm::mat4(1), p);
        s.color = glm::vec4(0.05f, 0.04f, 0.08f, std::min(blob->opacity, 1.0f));
        s.shape = glm::vec4(blob->radius, 0, blob->radius, 0);
        s.params = glm::vec4(1, 1, 1, 0);
        // The batch is opened by the first visible blob, so there is none when no blob shows. All
        // blobs are appended in one go, which keeps them contiguous as a batch requires.
        if (blobBatches.empty()) {
            DrawBatch b;
            b.shape = ShapeType::Disc;
            b.detail = 1;
            b.blend = BlendMode::Transparent;
            b.shaped = true;
            b.first = static_cast<std::uint32_t>(instances.size());
            blobBatches.push_back(b);
        }
        instances.push_back(s);
        ++blobBatches.back().count;
    }

    // Shadow casters: everything opaque inside the light's box, by template.
    if (lighting.shadows) {
        glm::vec4 lightPlanes[6];
        ExtractPlanes(lighting.shadowViewProjection, lightPlanes);
        std::vector<std::uint32_t>& casters = m_Casters;
        casters.clear();
        for (std::uint32_t i = 0; i < m_Items.size(); ++i) {
            const Item& item = m_Items[i];
            if (item.castShadows && SphereVisible(lightPlanes, item.center, item.radius)) casters.push_back(i);
        }
        // Shadows are soft: the coarse templates serve.
        std::stable_sort(casters.begin(), casters.end(), [&](std::uint32_t a, std::uint32_t b) {
            // Detail and shaped are the same for all casters in the coarse pass, so sorting by
            // mesh and shape is enough to form the batches.
            const Item& x = m_Items[a];
            const Item& y = m_Items[b];
            if (x.mesh != y.mesh) return std::less<const Mesh*>()(x.mesh, y.mesh);
            return static_cast<int>(x.shape) < static_cast<int>(y.shape);
        });
        emit(casters, shadowInstances, shadowBatches, true);
    }

    // Particles: systems far to near, runs of one blend mode per batch.
    std::stable_sort(m_Systems.begin(), m_Systems.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& entry : m_Systems) AddParticles(*entry.second);
}

// Builds a ribbon with two vertices per point, pushed out to either side of the line. It needs
// view.position, view.time and m_Planes, so Build must have set them first.
void DrawList::AddLine(const LineRenderer& line) {
    std::vector<glm::vec3> raw = line.WorldPositions();
    std::vector<glm::vec3> pts;
    pts.reserve(raw.size() + 1);
    for (const glm::vec3& p : raw) {
        // Repeated points are dropped because a segment of zero length has no direction to
        // normalise.
        if (pts.empty() || glm::distance(pts.back(), p) > 1e-5f) pts.push_back(p);
    }
    if (line.loop && pts.size() > 2 && glm::distance(pts.front(), pts.back()) <= 1e-5f) pts.pop_back();
    if (pts.size() < 2) return;
    const Bounds b = line.WorldBounds();
    if (!SphereVisible(m_Planes, b.center, glm::length(b.extents))) return;
    ++lineRenderers;

    // Tested again because removing a repeated end point may leave two points: a loop through A,
    // B, A becomes the open line A to B.
    const bool loop = line.loop && pts.size() > 2;
    const std::size_t n = pts.size();
    const std::size_t count = loop ? n + 1 : n;  // a loop repeats its first point at the end
    std::vector<float> along(count, 0);
    // Measures the distance from the start at each point, wrapping to the first point for a loop.
    // A closed unit square gives 0, 1, 2, 3, 4, so its first corner gets separate vertices for
    // distances 0 and 4.
    for (std::size_t i = 1; i < count; ++i) along[i] = along[i - 1] + glm::distance(pts[(i - 1) % n], pts[i % n]);
    const float total = std::max(along.back(), 1e-6f);
    const glm::vec3 flatNormal = line.transform().Up();
    const glm::vec3 dash(std::max(line.dashLength, 0.0f), std::max(line.dashGap, 0.0f), view.time * line.dashScrollSpeed);
    const auto base = static_cast<std::uint32_t>(lineVertices.size());
    for (std::size_t i = 0; i < count; ++i) {
        const glm::vec3 p = pts[i % n];
        const bool hasPrev = loop || i > 0;
        const bool hasNext = loop || i + 1 < count;
        const glm::vec3 prev = pts[(i + n - 1) % n];
        const glm::vec3 next = pts[(i + 1) % n];
        // An end of an open line has one neighbour, so its single direction serves as both. In a
        // loop the modulo supplies the neighbours across the seam.
        const glm::vec3 dirIn = hasPrev ? glm::normalize(p - prev) : glm::normalize(next - p);
        const glm::vec3 dirOut = hasNext ? glm::normalize(next - p) : dirIn;
        glm::vec3 tangent = dirIn + dirOut;
        // The two directions cancel out where the line doubles back on itself, so the outgoing one
        // is used there.
        tangent = glm::length(tangent) > 1e-5f ? glm::normalize(tangent) : dirOut;
        const glm::vec3 normal = line.alignment == LineAlignment::View ? glm::normalize(view.position - p) : flatNormal;
        glm::vec3 side = glm::cross(normal, tangent);
        // The cross product vanishes when the line runs along the normal, for instance straight at
        // the viewer. World up is tried next, then a fixed axis, so that side has unit length.
        if (glm::length(side) < 1e-6f) side = glm::cross(glm::vec3(0, 1, 0), tangent);
        side = glm::length(side) > 1e-6f ? glm::normalize(side) : glm::vec3(1, 0, 0);
        glm::vec3 edgeSide = glm::cross(normal, dirOut);
        const float edgeLen = glm::length(edgeSide);
        float miter = 1;
        // Widens the joint so that the ribbon keeps its width round a corner. A right-angle turn
        // has a cosine of 0.707 and a factor of 1.41. The floor of 0.5 limits the factor to 2,
        // reached at a 120 degree turn, so that sharp corners do not grow long spikes.
        if (edgeLen > 1e-6f) miter = 1.0f / std::max(std::abs(glm::dot(side, edgeSide / edgeLen)), 0.5f);
        const float t = along[i] / total;
        const float width = line.startWidth + (line.endWidth - line.startWidth) * t;
        const glm::vec4 color = line.startColor + (line.endColor - line.startColor) * t;
        const glm::vec3 offset = side * (width * 0.5f * miter);
        const glm::vec4 vertexDash(dash.x, dash.y, dash.z, width);
        lineVertices.push_back(LineVertex{p - offset, color, glm::vec2(along[i], -1), vertexDash});
        lineVertices.push_back(LineVertex{p + offset, color, glm::vec2(along[i], 1), vertexDash});
    }
    for (std::uint32_t i = 0; i + 1 < count; ++i) {
        const std::uint32_t a = base + i * 2;
        // Two triangles join this point's pair of vertices to the next pair; for the first segment
        // they are (0, 1, 3) and (0, 3, 2) past base.
        lineIndices.insert(lineIndices.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
    }
}

void DrawList::AddParticles(const ParticleSystem& system) {
    const bool additive = system.additive;
    // Neighbouring systems with the same blend mode share a batch. Build has already sorted them
    // far to near, so a change of mode must open a new batch rather than rejoin an earlier one. A
    // batch may end up with no indices if all its particles are skipped below.
    if (particleBatches.empty() || particleBatches.back().additive != additive) {
        ParticleBatch b;
        b.additive = additive;
        b.firstIndex = static_cast<std::uint32_t>(particleIndices.size());
        particleBatches.push_back(b);
    }
    const float shape = static_cast<float>(system.particleShape);
    for (const Particle& p : system.Particles()) {
        const glm::vec4 color = system.CurrentColor(p);
        const float size = system.CurrentSize(p);
        if (color.a <= 0.002f || size <= 0) continue;
        const glm::vec3 centre = system.WorldPosition(p);
        const float c = std::cos(p.rotation), s = std::sin(p.rotation);
        // Turns the camera's right and up axes by the particle's rotation, so the sprite faces the
        // view and spins in its plane. Each is half the size long, as the corners lie at plus and
        // minus both. A quarter turn makes r point up and u point left.
        const glm::vec3 r = (view.right * c + view.up * s) * (size * 0.5f);
        const glm::vec3 u = (view.up * c - view.right * s) * (size * 0.5f);
        const auto base = static_cast<std::uint32_t>(particleVertices.size());
        particleVertices.push_back(ParticleVertex{centre - r - u, color, glm::vec2(-1, -1), shape});
        particleVertices.push_back(ParticleVertex{centre + r - u, color, glm::vec2(1, -1), shape});
        particleVertices.push_back(ParticleVertex{centre + r + u, color, glm::vec2(1, 1), shape});
        particleVertices.push_back(ParticleVertex{centre - r + u, color, glm::vec2(-1, 1), shape});
        // The four corners are shared by two triangles, which is why each particle adds four
        // vertices but six indices.
        particleIndices.insert(particleIndices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        particleBatches.back().indexCount += 6;
        ++particleCount;
    }
}

}  // namespace Engine
