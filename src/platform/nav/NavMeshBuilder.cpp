/*
 * Turns a level's triangles and obstacle footprints into Detour tile data, with an optional disk
 * cache in front. Build answers from the cache when it can and otherwise calls Bake, which checks
 * the input, fixes one grid for the whole level, marks the triangles flat enough to stand on and
 * then runs BuildTile for each tile. BuildTile takes its tile through Recast's voxel, region,
 * contour and polygon stages and hands the finished buffer back in a NavMeshTileBlob, which owns
 * it from then on. One failing tile fails the whole bake. The cache folder is the only state kept
 * between calls, so it has to be set before the first Build that should use it.
 */
#include "platform/nav/NavMeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <utility>

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>
#include <fmt/format.h>

#include "platform/nav/NavMeshBakeCache.h"
#include "platform/nav/NavMeshGeometry.h"

namespace Engine {

// Nulling the source's pointer keeps its destructor from freeing the buffer that moved here. The
// source keeps its old size and counts, so a null Data() is the sign of an empty blob.
NavMeshTileBlob::NavMeshTileBlob(NavMeshTileBlob&& other) noexcept
    : m_Data(std::exchange(other.m_Data, nullptr)), m_Size(other.m_Size), m_X(other.m_X), m_Y(other.m_Y),
      m_Polygons(other.m_Polygons) {}

NavMeshTileBlob& NavMeshTileBlob::operator=(NavMeshTileBlob&& other) noexcept {
    // Without this test a self-move would free the buffer and then keep the dangling pointer.
    if (this != &other) {
        if (m_Data) dtFree(m_Data);
        m_Data = std::exchange(other.m_Data, nullptr);
        m_Size = other.m_Size;
        m_X = other.m_X;
        m_Y = other.m_Y;
        m_Polygons = other.m_Polygons;
    }
    return *this;
}

NavMeshTileBlob::~NavMeshTileBlob() {
    if (m_Data) dtFree(m_Data);
}

// The caller owns the buffer afterwards and must free it with dtFree or pass it to something that
// does. Size and position stay readable.
unsigned char* NavMeshTileBlob::Release() { return std::exchange(m_Data, nullptr); }

namespace {

constexpr unsigned char kWalkArea = 0;
constexpr unsigned short kWalkFlag = 1;
// Six is the most vertices per polygon that Detour accepts (DT_VERTS_PER_POLYGON); a higher value
// makes dtCreateNavMeshData fail.
constexpr int kVertsPerPoly = 6;
constexpr int kAutoSingleTileCells = 512;
constexpr int kAutoTileCells = 256;
// Limits the tile grid as a whole, tiles that turn out empty included, and is checked before any
// tile is built.
constexpr int kMaxTiles = 4096;

// Keeps Recast's error lines so that a failed bake can say why.
class BakeContext final : public rcContext {
public:
    // Logging has to stay enabled, since rcContext calls doLog only then; just the timers are
    // switched off.
    BakeContext() : rcContext(true) { enableTimer(false); }
    std::string lastError;

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        // A later error replaces an earlier one, so the text is the last thing Recast reported for
        // this tile. The clamp keeps a negative length from becoming a huge size_t.
        if (category == RC_LOG_ERROR) lastError.assign(msg, static_cast<std::size_t>(std::max(0, len)));
    }
};

// Recast objects must go back through their own rcFree function; the overloads let one deleter
// pick the right one by type.
struct RcDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using RcPtr = std::unique_ptr<T, RcDeleter>;

// Has three outcomes: an error, a blob with data, or neither, which means the tile simply has no
// floor and is not a failure.
struct TileBuild {
    std::string error;  // a failure that stops the whole bake
    NavMeshTileBlob blob;
};

// What the tiles of one bake share. It refers to the caller's geometry and settings, so it must
// not outlive them. `base` lacks the bounds and grid size, which BuildTile fills in on its own
// copy; bmin and bmax span the whole level without any tile border.
struct Job {
    const NavMeshGeometry& geometry;
    const NavMeshBakeSettings& settings;
    rcConfig base;
    std::vector<unsigned char> areas;  // per triangle
    float bmin[3];
    float bmax[3];
};

// The comparisons are inclusive, so boxes that merely touch count as overlapping.
bool Overlaps(float aMinX, float aMinZ, float aMaxX, float aMaxZ, float bMinX, float bMinZ, float bMaxX, float bMaxZ) {
    return aMinX <= bMaxX && aMaxX >= bMinX && aMinZ <= bMaxZ && aMaxZ >= bMinZ;
}

// Builds the tile in column tx and row ty, where rows run along world z. The stages depend on each
// other's output and must keep their order. Running out of triangles, contours or polygons returns
// an empty result without an error.
TileBuild BuildTile(Job& job, int tx, int ty) {
    TileBuild result;
    BakeContext ctx;
    rcConfig cfg = job.base;
    const float tileWorld = static_cast<float>(cfg.tileSize) * cfg.cs;
    const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
    // The tile is widened by the border on its four sides, while its height is the level's. With
    // 0.2 m cells, 256-cell tiles and a border of 5 cells, tile 1 spans 51.2 to 102.4 m from the
    // level's edge and is voxelised from 50.2 to 103.4 m, 266 cells.
    cfg.bmin[0] = job.bmin[0] + static_cast<float>(tx) * tileWorld - border;
    cfg.bmin[1] = job.bmin[1];
    cfg.bmin[2] = job.bmin[2] + static_cast<float>(ty) * tileWorld - border;
    cfg.bmax[0] = job.bmin[0] + static_cast<float>(tx + 1) * tileWorld + border;
    cfg.bmax[1] = job.bmax[1];
    cfg.bmax[2] = job.bmin[2] + static_cast<float>(ty + 1) * tileWorld + border;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;

    // Only the triangles that reach into this tile (with its border).
    const auto& verts = job.geometry.Vertices();
    const auto& tris = job.geometry.Triangles();
    std::vector<int> localTris;
    std::vector<unsigned char> localAreas;
    for (int t = 0; t < job.geometry.TriangleCount(); ++t) {
        float minX = 1e30f, minZ = 1e30f, maxX = -1e30f, maxZ = -1e30f;
        for (int k = 0; k < 3; ++k) {
            const float* v = &verts[static_cast<std::size_t>(tris[t * 3 + k]) * 3];
            minX = std::min(minX, v[0]);
            maxX = std::max(maxX, v[0]);
            minZ = std::min(minZ, v[2]);
            maxZ = std::max(maxZ, v[2]);
        }
        // Compares bounding boxes only, so a triangle that misses the tile may get through;
        // rasterising clips it. The kept indices still point into the full vertex array, which is
        // why that whole array goes to Recast below.
        if (!Overlaps(minX, minZ, maxX, maxZ, cfg.bmin[0], cfg.bmin[2], cfg.bmax[0], cfg.bmax[2])) continue;
        localTris.insert(localTris.end(), {tris[t * 3], tris[t * 3 + 1], tris[t * 3 + 2]});
        localAreas.push_back(job.areas[static_cast<std::size_t>(t)]);
    }
    if (localAreas.empty()) return result;

    RcPtr<rcHeightfield> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        result.error = "out of memory for the voxel grid: raise cellSize or lower tileSize";
        return result;
    }
    // The last argument lets the walkable mark win when two merged spans have tops within
    // walkableClimb of each other.
    if (!rcRasterizeTriangles(&ctx, verts.data(), static_cast<int>(verts.size() / 3), localTris.data(),
                              localAreas.data(), static_cast<int>(localAreas.size()), *solid, cfg.walkableClimb)) {
        result.error = "the geometry could not be voxelised: " + ctx.lastError;
        return result;
    }
    // This filter makes low obstacles walkable again and would undo the ledge filter's work, so it
    // has to run first.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    RcPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
        result.error = "out of memory for the compact voxel grid: raise cellSize";
        return result;
    }
    // The compact grid holds what the later stages need; freeing the solid one now lowers peak
    // memory.
    solid.reset();

    // Obstacles carve their footprint whatever their height (a low box would otherwise merge into
    // the floor depending on rasterisation order), down to an agent height below them. Carving
    // before erosion keeps the agent radius away from them.
    const float cellXMin = cfg.bmin[0], cellXMax = cfg.bmax[0], cellZMin = cfg.bmin[2], cellZMax = cfg.bmax[2];
    for (const auto& o : job.geometry.Obstacles()) {
        float minX = 1e30f, minZ = 1e30f, maxX = -1e30f, maxZ = -1e30f;
        std::vector<float> poly;
        for (const auto& p : o.footprint) {
            // The footprint is two-dimensional: its y is world z.
            poly.insert(poly.end(), {p.x, o.minY, p.y});
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minZ = std::min(minZ, p.y);
            maxZ = std::max(maxZ, p.y);
        }
        if (!Overlaps(minX, minZ, maxX, maxZ, cellXMin, cellZMin, cellXMax, cellZMax)) continue;
        // Recast truncates the top to a whole cell below the span that holds it: add one cell.
        rcMarkConvexPolyArea(&ctx, poly.data(), static_cast<int>(o.footprint.size()),
                             o.minY - job.settings.agentHeight, o.maxY + cfg.ch, RC_NULL_AREA, *chf);
    }

    // Erosion must come before the distance field, and the regions are grown from that field. The
    // border cells are kept out of the regions, so neighbouring tiles meet at the tile edge
    // instead of overlapping.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) {
        result.error = "building the walkable regions failed: " + ctx.lastError;
        return result;
    }
    RcPtr<rcContourSet> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) {
        result.error = "tracing the walkable outlines failed: " + ctx.lastError;
        return result;
    }
    if (cset->nconts == 0) return result;
    RcPtr<rcPolyMesh> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) {
        result.error = "building the polygons failed: " + ctx.lastError;
        return result;
    }
    if (pmesh->npolys == 0) return result;
    // Polygons refer to vertices by 16-bit index and 0xffff marks an unused slot. Checking here
    // gives a message with the count, before Detour would refuse the tile.
    if (pmesh->nverts >= 0xffff) {
        result.error = fmt::format("a tile has {} vertices, more than a tile can hold: set a smaller tileSize",
                                   pmesh->nverts);
        return result;
    }
    RcPtr<rcPolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) {
        result.error = "building the height detail failed: " + ctx.lastError;
        return result;
    }
    // The height detail samples the compact grid, so it cannot be freed any earlier.
    chf.reset();
    cset.reset();

    // Polygon flags default to 0, which the query filter rejects: every walkable polygon walks.
    for (int i = 0; i < pmesh->npolys; ++i) {
        if (pmesh->areas[i] == RC_WALKABLE_AREA) {
            // Detour filters look up travel cost by area id, so Recast's walkable id is swapped
            // for the plain area 0.
            pmesh->areas[i] = kWalkArea;
            pmesh->flags[i] = kWalkFlag;
        } else {
            pmesh->flags[i] = 0;
        }
    }

    dtNavMeshCreateParams params;
    // Zeroing leaves the fields not set below, such as the off-mesh connections, at none.
    std::memset(&params, 0, sizeof(params));
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    params.walkableHeight = job.settings.agentHeight;  // world units here, voxels in rcConfig
    params.walkableRadius = job.settings.agentRadius;
    params.walkableClimb = job.settings.agentMaxClimb;
    params.tileX = tx;
    params.tileY = ty;
    params.tileLayer = 0;
    // The mesh's own bounds have the border already taken off; cfg.bmin would shift the tile by
    // the border width.
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int size = 0;
    // Copies the arrays into one new buffer from Detour's allocator, so pmesh and dmesh may be
    // freed on return.
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        result.error = "Detour refused the tile data (too many polygons or vertices in a tile): set a smaller tileSize";
        return result;
    }
    result.blob = NavMeshTileBlob(data, size, tx, ty, pmesh->npolys);
    return result;
}

}  // namespace

// Reports only the first setting out of range. The checks on cellSize and cellHeight also keep
// Bake's divisions away from zero.
std::string NavMeshBuilder::ValidateSettings(const NavMeshBakeSettings& s) {
    auto bad = [](const char* name, float value, const char* range) {
        return fmt::format("the bake settings are invalid: {} is {}; use {}", name, value, range);
    };
    // Both ends are allowed; NaN and infinities fail.
    auto in = [](float v, float lo, float hi) { return std::isfinite(v) && v >= lo && v <= hi; };
    if (!in(s.cellSize, 0.02f, 5.0f)) return bad("cellSize", s.cellSize, "0.02 to 5 m (0.2 to 0.25 suits people)");
    if (!in(s.cellHeight, 0.01f, 5.0f)) return bad("cellHeight", s.cellHeight, "0.01 to 5 m");
    if (!in(s.agentRadius, 0.0f, 50.0f)) return bad("agentRadius", s.agentRadius, "0 to 50 m");
    if (!in(s.agentHeight, 0.01f, 100.0f)) return bad("agentHeight", s.agentHeight, "more than 0 and up to 100 m");
    if (!in(s.agentMaxClimb, 0.0f, 100.0f)) return bad("agentMaxClimb", s.agentMaxClimb, "0 to 100 m");
    if (!in(s.agentMaxSlope, 0.0f, 89.9f)) return bad("agentMaxSlope", s.agentMaxSlope, "0 to 89.9 degrees");
    if (!in(s.minRegionArea, 0.0f, 1e6f)) return bad("minRegionArea", s.minRegionArea, "0 or more m²");
    if (!in(s.mergeRegionArea, 0.0f, 1e6f)) return bad("mergeRegionArea", s.mergeRegionArea, "0 or more m²");
    if (!in(s.edgeMaxLength, 0.0f, 1e4f)) return bad("edgeMaxLength", s.edgeMaxLength, "0 or more m");
    if (!in(s.edgeMaxError, 0.1f, 100.0f)) return bad("edgeMaxError", s.edgeMaxError, "0.1 to 100 cells");
    if (!in(s.detailSampleDistance, 0.0f, 1000.0f))
        return bad("detailSampleDistance", s.detailSampleDistance, "0 to 1000 cells");
    if (!in(s.detailSampleMaxError, 0.0f, 1000.0f))
        return bad("detailSampleMaxError", s.detailSampleMaxError, "0 to 1000 cell heights");
    if (!in(s.snapDistance, 0.001f, 1000.0f)) return bad("snapDistance", s.snapDistance, "more than 0 and up to 1000 m");
    if (s.tileSize != 0 && (s.tileSize < 16 || s.tileSize > 4096))
        return bad("tileSize", static_cast<float>(s.tileSize), "0 (automatic) or 16 to 4096 cells");
    if (s.maxAgents < 1 || s.maxAgents > 4096) return bad("maxAgents", static_cast<float>(s.maxAgents), "1 to 4096");
    if (!in(s.maxAgentRadius, 0.01f, 50.0f)) return bad("maxAgentRadius", s.maxAgentRadius, "0.01 to 50 m");
    // Rounds as Bake does, height up and climb down. An agent of 2 m with cellHeight 0.1 takes 20
    // cells; one of 3 m with cellHeight 0.01 takes 300 and is refused.
    const float walkHeightCells = std::ceil(s.agentHeight / s.cellHeight);
    if (walkHeightCells > 255 || std::floor(s.agentMaxClimb / s.cellHeight) > 255)
        return "the bake settings are invalid: agentHeight and agentMaxClimb must be at most 255 cell heights; raise cellHeight";
    return {};
}

namespace {
std::filesystem::path& CacheFolderSetting() {
    // Created on first use, so the order in which other files' statics are initialised does not
    // matter. CacheFolder() returns a reference to this object, so a later SetCacheFolder shows
    // through references already held.
    static std::filesystem::path folder;
    return folder;
}
}  // namespace

void NavMeshBuilder::SetCacheFolder(std::filesystem::path folder) { CacheFolderSetting() = std::move(folder); }

const std::filesystem::path& NavMeshBuilder::CacheFolder() { return CacheFolderSetting(); }

NavMeshBuilder::Output NavMeshBuilder::Build(const NavMeshGeometry& geometry, const NavMeshBakeSettings& settings) {
    // Input that cannot be baked goes straight to Bake, which repeats these checks and words the
    // error, so no key is computed for it.
    if (CacheFolder().empty() || !ValidateSettings(settings).empty() || geometry.WalkableTriangleCount() == 0) {
        return Bake(geometry, settings);
    }
    const NavMeshBakeCache cache(CacheFolder());
    const std::string key = NavMeshBakeCache::InputKey(geometry, settings);
    // The tiles can be moved but not copied, so the output has to be moved out of the optional.
    if (std::optional<Output> kept = cache.Load(key)) return std::move(*kept);
    Output baked = Bake(geometry, settings);
    // Failures are not stored, so they are worked out afresh each time. Store's result is ignored
    // because a failed write only costs another bake later.
    if (baked.error.empty()) cache.Store(key, baked);
    return baked;
}

NavMeshBuilder::Output NavMeshBuilder::Bake(const NavMeshGeometry& geometry, const NavMeshBakeSettings& s) {
    Output out;
    if (std::string invalid = ValidateSettings(s); !invalid.empty()) {
        out.error = std::move(invalid);
        return out;
    }
    // Also keeps empty geometry away from rcCalcBounds, which reads the first vertex
    // unconditionally.
    if (geometry.WalkableTriangleCount() == 0) {
        out.error = "the level has no walkable floor: no active NavWalkableBox (or other walkable source) was "
                    "found; add one under the floor before baking";
        return out;
    }

    Job job{geometry, s, {}, {}, {}, {}};
    const auto& verts = geometry.Vertices();
    rcCalcBounds(verts.data(), static_cast<int>(verts.size() / 3), job.bmin, job.bmax);
    // Heights snap to whole cells from the bottom of the grid: start it a hair under a cell boundary
    // so that surfaces at multiples of cellHeight are kept at their height instead of a cell higher.
    const float ch = s.cellHeight;
    // With cellHeight 0.1 and the lowest vertex at 0, the grid starts at -0.0999. A floor at 0
    // then lies 0.999 cells up, rounds up to 1 and comes out at 0.0001. Starting at exactly -0.1,
    // a rounding error could push it to 2 cells, a full 0.1 m too high.
    job.bmin[1] = std::floor(job.bmin[1] / ch) * ch - ch + 0.001f * ch;
    job.bmax[1] += s.agentHeight;
    // Recast keeps span heights in 13 bits, at most 8191 cells, and this limit stays below that.
    // At cellHeight 0.1 it allows 800 m, including the agent height added above.
    if ((job.bmax[1] - job.bmin[1]) / ch > 8000.0f) {
        out.error = fmt::format("the level is {:.0f} m tall, too tall for cellHeight {}: raise cellHeight",
                                job.bmax[1] - job.bmin[1], ch);
        return out;
    }

    int gridW = 0, gridH = 0;
    rcCalcGridSize(job.bmin, job.bmax, s.cellSize, &gridW, &gridH);
    // Geometry narrower than half a cell rounds to 0 cells; at least 1 keeps the automatic
    // tileSize from being 0 and dividing by it below.
    gridW = std::max(gridW, 1);
    gridH = std::max(gridH, 1);
    int tileSize = s.tileSize;
    // The single tile is a square on the longer side: 300 by 120 cells gives one tile of 300. At
    // 600 by 300 the size is 256, and rounding up gives 3 by 2 tiles.
    if (tileSize == 0) tileSize = std::max(gridW, gridH) <= kAutoSingleTileCells ? std::max(gridW, gridH) : kAutoTileCells;
    const long long tilesX = (gridW + tileSize - 1) / tileSize;
    const long long tilesY = (gridH + tileSize - 1) / tileSize;
    if (tilesX * tilesY > kMaxTiles) {
        out.error = fmt::format("the level needs {} tiles, more than {}: raise tileSize or cellSize", tilesX * tilesY,
                                kMaxTiles);
        return out;
    }

    rcConfig& cfg = job.base;
    std::memset(&cfg, 0, sizeof(cfg));
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // In voxels here; world units in the Detour tile parameters.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    // Climb rounds down while height and radius round up, so the voxel agent is no more capable
    // than the real one. A climb of 0.45 m at cellHeight 0.1 becomes 4 cells; a radius of 0.5 m at
    // cellSize 0.2 becomes 3.
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / cfg.cs);
    cfg.maxSimplificationError = s.edgeMaxError;
    // Square metres become a number of cells: with cellSize 0.25, 1 m² is 16 cells and 8 m² is
    // 128.
    cfg.minRegionArea = static_cast<int>(s.minRegionArea / (cfg.cs * cfg.cs));
    cfg.mergeRegionArea = static_cast<int>(s.mergeRegionArea / (cfg.cs * cfg.cs));
    cfg.maxVertsPerPoly = kVertsPerPoly;
    cfg.tileSize = tileSize;
    // Erosion at a tile's edge must see walls just outside it, so the border covers the agent
    // radius plus 3 spare cells. The default radius of 2 cells gives 5.
    cfg.borderSize = cfg.walkableRadius + 3;
    // Zero turns off height sampling; otherwise cells become metres, 6 cells of 0.2 m being 1.2 m.
    cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0 : cfg.cs * s.detailSampleDistance;
    cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;

    // Walkable sources give floor where they are flat enough; everything else only blocks.
    const float walkableCos = std::cos(s.agentMaxSlope / 180.0f * std::numbers::pi_v<float>);
    const auto& tris = geometry.Triangles();
    // Triangles start as blocking and stay so unless proven walkable below. They are still
    // rasterised, which is how walls and ceilings take floor away.
    job.areas.assign(static_cast<std::size_t>(geometry.TriangleCount()), RC_NULL_AREA);
    for (int t = 0; t < geometry.TriangleCount(); ++t) {
        if (!geometry.WalkableTriangles()[static_cast<std::size_t>(t)]) continue;
        const float* a = &verts[static_cast<std::size_t>(tris[t * 3]) * 3];
        const float* b = &verts[static_cast<std::size_t>(tris[t * 3 + 1]) * 3];
        const float* c = &verts[static_cast<std::size_t>(tris[t * 3 + 2]) * 3];
        float e0[3], e1[3], n[3];
        rcVsub(e0, b, a);
        rcVsub(e1, c, a);
        rcVcross(n, e0, e1);
        const float len = std::sqrt(rcVdot(n, n));
        // The normal's y is the cosine of the slope. At a 45 degree limit (0.707) a 30 degree
        // slope passes with 0.866 and a 60 degree one fails with 0.5. The sign follows the vertex
        // order, so a triangle wound to face down is not floor. One without area has no normal and
        // stays blocking.
        if (len > 0 && n[1] / len > walkableCos) job.areas[static_cast<std::size_t>(t)] = RC_WALKABLE_AREA;
    }

    for (int ty = 0; ty < tilesY; ++ty) {
        for (int tx = 0; tx < tilesX; ++tx) {
            TileBuild tile = BuildTile(job, tx, ty);
            if (!tile.error.empty()) {
                out.error = "the navigation bake failed: " + tile.error;
                // Drops the tiles already built, so a failed bake never hands out part of a level.
                out.tiles.clear();
                return out;
            }
            // Tiles without floor are left out, so the list can be shorter than tilesX times
            // tilesY; a tile's place comes from its X() and Y(), not its index.
            if (!tile.blob.Data()) continue;
            out.polygons += tile.blob.Polygons();
            out.maxPolygonsPerTile = std::max(out.maxPolygonsPerTile, tile.blob.Polygons());
            out.tiles.push_back(std::move(tile.blob));
        }
    }
    // Some triangles came from walkable sources, but no floor survived the slope test, carving,
    // filters and erosion.
    if (out.tiles.empty()) {
        out.error = fmt::format(
            "the level has no walkable floor: every NavWalkableBox is covered by obstacles, too steep, too low "
            "under something, or narrower than the agent (radius {} m, height {} m); widen the floor or lower "
            "agentRadius",
            s.agentRadius, s.agentHeight);
        return out;
    }
    // The corner of tile 0,0 without its border, with the lowered y from above. Tile tx starts at
    // origin.x + tx * tileWorldSize, the same sum BuildTile uses, so the two must stay in step.
    out.origin = glm::vec3(job.bmin[0], job.bmin[1], job.bmin[2]);
    out.tileWorldSize = static_cast<float>(tileSize) * s.cellSize;
    out.tilesX = static_cast<int>(tilesX);
    out.tilesY = static_cast<int>(tilesY);
    return out;
}

}  // namespace Engine
