// "bezier": a looped Bézier curve drawn as a line and lofted into a tube; its points bob up and
// down, and both the line and the tube follow (autoUpdate).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "app/samples/SampleBuilders.h"
#include "app/samples/SampleKit.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/math/Math.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "utils/Bezier.h"
#include "utils/BezierLineRenderer.h"
#include "utils/BezierLoft.h"

namespace Lodgecraft::App::Samples {
namespace {

// The sample is built from these counts and CurveWave checks against them, so a change here alters
// the curve and the expected numbers together.
constexpr int kPoints = 4;
constexpr int kSegmentsPerSpan = 24;
constexpr int kRingsPerSpan = 16;
constexpr int kProfilePoints = 12;
constexpr float kRadius = 5;

// For i = 1 the angle is a quarter turn: the point is (0, 1.5, 5), its tangent (-1, 0, 0) and its
// handles lie at x = 2.75 and x = -2.75.
Quillon::Bezier::Point RingPoint(int i) {
    // Points round a circle with handles along its tangent, so the loop is round.
    const float angle = 2.0f * Engine::Math::Pi * static_cast<float>(i) / kPoints;
    const glm::vec3 p(std::cos(angle) * kRadius, 1.5f, std::sin(angle) * kRadius);
    const glm::vec3 tangent(-std::sin(angle), 0, std::cos(angle));
    // A cubic curve follows a quarter circle closely when its handles are about 0.5523 of the
    // radius long. The factor therefore fits four points; another kPoints needs another one.
    const float handle = kRadius * 0.55f;
    Quillon::Bezier::Point point;
    point.position = p;
    point.inTangentHandle = p - tangent * handle;
    // One unit straight above the tangent handle, here and for the outgoing side, so the twist
    // direction starts out the same at every point.
    point.inTangentTwistHandle = point.inTangentHandle + glm::vec3(0, 1, 0);
    point.outTangentHandle = p + tangent * handle;
    point.outTangentTwistHandle = point.outTangentHandle + glm::vec3(0, 1, 0);
    return point;
}

// Bobs the control points (with their handles) up and down, and watches what the drawing does.
class CurveWave : public Engine::Component {
public:
    Engine::Ref<Quillon::Bezier> curve;
    Engine::Ref<Quillon::BezierLoft> loft;
    Engine::Ref<Engine::LineRenderer> line;

    int meshUpdates = 0;
    // Counted frame by frame instead of reported at once; the check at the end reads them.
    int badMeshes = 0;
    int badLines = 0;
    // Starts higher than any real length, and `longest` at 0, so that the first measurement
    // replaces both.
    float shortest = 1e9f;
    float longest = 0;

    void Update() override {
        Quillon::Bezier* c = curve.Get();
        if (!c) return;
        const float t = scene().GetTime().GameTime();
        for (int i = 0; i < static_cast<int>(c->controlPoints.size()); ++i) {
            Quillon::Bezier::Point& p = c->controlPoints[static_cast<std::size_t>(i)];
            // Swings between 0.5 and 2.5. The shift of 1.7 per point keeps them from rising
            // together, so the loop bends and does not just move up and down.
            const float y = 1.5f + std::sin(t * 2.0f + static_cast<float>(i) * 1.7f);
            // The change since the last frame, added to the point and its four handles alike: the
            // handles keep their offsets, and the tangents stay level.
            const float dy = y - p.position.y;
            for (glm::vec3* v : {&p.position, &p.inTangentHandle, &p.inTangentTwistHandle, &p.outTangentHandle, &p.outTangentTwistHandle}) {
                v->y += dy;
            }
        }
        const float length = c->GetApproximateLength(16);
        shortest = std::min(shortest, length);
        longest = std::max(longest, length);
    }
    // Looks at the results after Update has moved the points. A mesh not yet built is skipped here
    // and left to the final check.
    void LateUpdate() override {
        const Quillon::BezierLoft* l = loft.Get();
        const auto& mesh = l ? l->GetMesh() : nullptr;
        if (mesh) {
            if (mesh->Version() != lastVersion) ++meshUpdates;
            lastVersion = mesh->Version();
            // One ring more than the spans need, to close the loop: 4 * 16 + 1 = 65. With 13
            // vertices a ring, the first profile point being repeated, that makes 845 vertices and
            // 64 * 12 * 2 = 1536 triangles.
            const int rings = kPoints * kRingsPerSpan + 1;
            if (mesh->VertexCount() != rings * (kProfilePoints + 1) || mesh->TriangleCount() != (rings - 1) * kProfilePoints * 2) {
                ++badMeshes;
            }
        }
        // A span of 24 segments has 25 positions, and neighbouring spans both include the point
        // they share: 4 * 25 = 100.
        if (line && line->PositionCount() != kPoints * (kSegmentsPerSpan + 1)) ++badLines;
    }

private:
    std::uint64_t lastVersion = 0;
};

}  // namespace

// Builds the scene and returns the check, which runs after this function has ended; an empty
// string from it means that the sample passed.
SampleCheck BuildBezierSample(SampleStage& stage) {
    Engine::Scene& scene = stage.scene;
    CurveWave* wave = nullptr;
    {
        auto build = scene.Build();
        SampleKit::MainCamera(scene, {0, 9, -12}, {0, 1, 0});
        SampleKit::Block(scene, "Floor", {0, -0.25f, 0}, {20, 0.5f, 20}, true, {0.80f, 0.82f, 0.86f, 1});

        auto& go = scene.CreateGameObject("Curve");
        auto& curve = go.AddComponent<Quillon::Bezier>();
        // Removes whatever points the component starts with, so that there are exactly kPoints.
        curve.controlPoints.clear();
        for (int i = 0; i < kPoints; ++i) curve.controlPoints.push_back(RingPoint(i));
        curve.loop = true;

        auto& line = go.AddComponent<Engine::LineRenderer>();
        line.SetWidth(0.06f);
        line.SetColor({0.1f, 0.1f, 0.15f, 1});
        auto& drawer = go.AddComponent<Quillon::BezierLineRenderer>();
        drawer.segmentCount = kSegmentsPerSpan;
        drawer.autoUpdate = true;

        go.AddComponent<Engine::MeshFilter>();
        go.AddComponent<Engine::MeshRenderer>().GetMaterial().SetColor({0.95f, 0.55f, 0.25f, 1});
        auto& loft = go.AddComponent<Quillon::BezierLoft>();
        loft.profile.clear();
        for (int k = 0; k < kProfilePoints; ++k) {
            // Stops one step before the full turn, so no point is doubled; `close` joins the last
            // one to the first.
            const float a = 2.0f * Engine::Math::Pi * static_cast<float>(k) / kProfilePoints;
            loft.profile.emplace_back(std::cos(a) * 0.35f, std::sin(a) * 0.35f);
        }
        loft.close = true;
        loft.subCount = kRingsPerSpan;
        loft.autoUpdate = true;

        wave = &go.AddComponent<CurveWave>();
        wave->curve = &curve;
        wave->loft = &loft;
        wave->line = &line;
    }

    // The check holds a Ref and not the raw pointer, so it can tell when the component is gone.
    Engine::Ref<CurveWave> ref = wave;
    return [ref](float seconds) -> std::string {
        const CurveWave* w = ref.Get();
        if (!w || !w->loft) return "the curve is gone";
        if (!w->loft->GetMesh()) return "the tube was never built";
        if (w->badMeshes > 0) return "the tube had the wrong number of rings or triangles";
        if (w->badLines > 0) return "the line had the wrong number of positions";
        // A round loop of radius 5 is about 31 long; bobbing makes it a little longer.
        if (seconds > 0 && (w->shortest < 28 || w->longest > 40)) return "the curve's length is off";
        // Asked only after a full second, when the tube has had time to be rebuilt 30 times.
        if (seconds >= 1 && w->meshUpdates < 30) return "the tube did not follow the moving curve";
        Engine::Log::Info("bezier: a tube of {} vertices and {} triangles rebuilt {} times; the curve's length went from {:.2f} to {:.2f}",
                          w->loft->GetMesh()->VertexCount(), w->loft->GetMesh()->TriangleCount(), w->meshUpdates, w->shortest,
                          w->longest);
        return {};
    };
}

}  // namespace Lodgecraft::App::Samples
