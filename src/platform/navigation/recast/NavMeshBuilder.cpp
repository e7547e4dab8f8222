/*
 * Turns walkable triangles and obstacles into a tiled Detour navigation mesh. Build validates the
 * input, lays one voxel grid over it and prepares per-triangle and per-obstacle data in a
 * TileInput, which BuildTile then reads for each tile. A tile is voxelised, has its obstacles
 * filled in, is shrunk by the agent radius and is traced into polygons that Detour packs and the
 * mesh takes over. Failures come back as false or a null mesh, with the first Recast error carried
 * in the ErrorContext and worded by Refuse.
 */
#include "platform/navigation/recast/NavMeshBuilder.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>

#include <DetourCommon.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Format.h"

namespace platform::recast {

namespace {

// Recast gets the address of the first vertex's x and steps three floats at a time, so padding in
// the vector type would shift every later vertex.
static_assert(sizeof(glm::vec3) == 3 * sizeof(float), "Recast reads vertices as packed floats");

// Equal to Detour's own limit per polygon; dtCreateNavMeshData rejects a larger value.
constexpr int kMaxVertsPerPoly = 6;
// With tileSize 0, a grid of up to 512 cells on its longer side becomes one tile; a larger one is
// cut into tiles of 256 cells.
constexpr int kAutoSingleTileCells = 512;
constexpr int kAutoTileCells = 256;
// At most 16384 tiles, which still leaves 22 - 14 = 8 bits, or 256 polygons, for each tile.
constexpr int kMaxTileBits = 14;
// Polygon references are 32 bits: tile bits + polygon bits leave 10 for the salt.
constexpr int kTileAndPolyBits = 22;
constexpr float kMaxEdgeLength = 12.0f;  // m
constexpr float kEdgeMaxError = 1.3f;    // cells
constexpr int kMergeRegionCells = 400;   // regions under this merge into a neighbour
constexpr float kDetailSampleCells = 6.0f;
constexpr float kDetailMaxErrorCells = 1.0f;  // in cell heights

// Keeps the first error Recast reports, for the build's error text.
class ErrorContext : public rcContext {
public:
    // Passing true switches logging on, without which doLog is not called; it switches timers on
    // too, so they are turned off again.
    ErrorContext() : rcContext(true) { enableTimer(false); }
    std::string firstError;

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_ERROR && firstError.empty()) firstError.assign(msg, len);
    }
};

// Recast objects come from its own allocator, so each type needs its matching rcFree function; a
// plain delete would be wrong. This goes for the deleters below as well.
struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDeleter {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
using HeightfieldPtr = std::unique_ptr<rcHeightfield, HeightfieldDeleter>;

bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Both ends are included; NaN and infinities fail.
bool InRange(float v, float lo, float hi) {
    return std::isfinite(v) && v >= lo && v <= hi;
}

// Returns an empty string when the triangles can be used, otherwise a description of the first
// problem. The index check matters because Recast and the bounds code in Build read vertices by
// index without checking: with 4 vertices, index 4 is the first one refused.
std::string ValidateTriangles(const NavTriangles& t, std::string_view what, bool allowEmpty) {
    if (!allowEmpty && (t.vertices.empty() || t.indices.empty()))
        return Format("{0} has no triangles", what);
    if (t.indices.size() % 3 != 0)
        return Format("{0} has {1} indices, not a whole number of triangles", what,
                      t.indices.size());
    for (size_t i = 0; i < t.vertices.size(); ++i)
        if (!Finite(t.vertices[i])) return Format("{0} vertex {1} is not finite", what, i);
    for (size_t i = 0; i < t.indices.size(); ++i)
        if (t.indices[i] >= t.vertices.size())
            return Format("{0} index {1} is {2}, past its {3} vertices", what, i, t.indices[i],
                          t.vertices.size());
    return {};
}

struct Box {
    glm::vec3 min{0.0f}, max{0.0f};
};

// Starts from the first vertex and not from zero, so a mesh far from the origin does not get the
// origin included. Vertices that no triangle uses still count, and an empty mesh gives a zero-size
// box at the origin.
Box BoundsOf(const NavTriangles& t) {
    Box b{t.vertices.empty() ? glm::vec3(0.0f) : t.vertices[0],
          t.vertices.empty() ? glm::vec3(0.0f) : t.vertices[0]};
    for (const auto& v : t.vertices) {
        b.min = glm::min(b.min, v);
        b.max = glm::max(b.max, v);
    }
    return b;
}

// The box's own X and Z directions in the world after its yaw, with the axis-aligned bounds around
// the turned box. The bounds pick candidate cells; the axes decide which of them are covered.
struct BoxFootprint {
    glm::vec3 axisX{1, 0, 0}, axisZ{0, 0, 1};
    Box bounds;
};

BoxFootprint FootprintOf(const NavBoxObstacle& o) {
    const glm::quat q = glm::angleAxis(glm::radians(o.yawDegrees), glm::vec3(0, 1, 0));
    BoxFootprint f;
    f.axisX = q * glm::vec3(1, 0, 0);
    f.axisZ = q * glm::vec3(0, 0, 1);
    // Each world axis gets the share of both half extents that points along it. With half extents
    // 2 and 1 in X and Z and a yaw of 90 degrees, the reach becomes 1 in X and 2 in Z. A yaw does
    // not change the height.
    const glm::vec3 reach(
        std::abs(f.axisX.x) * o.halfExtents.x + std::abs(f.axisZ.x) * o.halfExtents.z,
        o.halfExtents.y,
        std::abs(f.axisX.z) * o.halfExtents.x + std::abs(f.axisZ.z) * o.halfExtents.z);
    f.bounds = {o.centre - reach, o.centre + reach};
    return f;
}

// Borrows the vertices through `source`, so the build input must outlive it; only the indices are
// copied, because Recast takes them as int.
struct ObstacleMesh {
    const NavTriangles* source = nullptr;
    std::vector<int> indices;
    Box bounds;
};

// The voxel grid shared by all tiles; counts are in cells.
struct Grid {
    glm::vec3 min{0.0f}, max{0.0f};
    int cellsX = 0, cellsZ = 0;
    int tileCellsX = 0, tileCellsZ = 0;
    int tilesX = 0, tilesZ = 0;
    int border = 0;
    rcConfig config{};
};

// Fills a column of `hf` from smin to smax (voxels) as unwalkable. The surface the fill ends up
// under loses its walkable mark too: rcAddSpan keeps the walkable mark of a merged span whose
// top is level with the new one, which would leave a zero-height obstacle walkable.
bool AddSolid(rcContext* ctx, rcHeightfield& hf, int x, int z, int smin, int smax) {
    if (!rcAddSpan(ctx, hf, x, z, static_cast<unsigned short>(smin),
                   static_cast<unsigned short>(smax), RC_NULL_AREA, 0))
        return false;
    // Clears spans that touch the filled range and end no higher than its top. A walkable floor of
    // voxels 0 to 5 with an obstacle from 3 to 5 merges into one span ending at 5, and this is
    // what stops it from staying walkable. The loop leaves spans ending above smax alone.
    for (rcSpan* s = hf.spans[x + z * hf.width]; s; s = s->next)
        if (static_cast<int>(s->smin) <= smax && static_cast<int>(s->smax) >= smin &&
            static_cast<int>(s->smax) <= smax)
            s->area = RC_NULL_AREA;
    return true;
}

// Voxel span of [ymin, ymax] in the field; false when it lies wholly outside.
bool SpanRange(const rcHeightfield& hf, float ymin, float ymax, int* smin, int* smax) {
    if (ymax < hf.bmin[1] || ymin > hf.bmax[1]) return false;
    // Rounds outwards and keeps the span at least one voxel thick. With a field bottom of 0 and ch
    // 0.25, the range [1.0, 1.0] gives 4 and 4, and the second clamp raises the top to 5. Capping
    // smin one below the maximum leaves room for that extra voxel.
    const int lo = static_cast<int>(std::floor((ymin - hf.bmin[1]) / hf.ch));
    const int hi = static_cast<int>(std::ceil((ymax - hf.bmin[1]) / hf.ch));
    *smin = std::clamp(lo, 0, RC_SPAN_MAX_HEIGHT - 1);
    *smax = std::clamp(hi, *smin + 1, RC_SPAN_MAX_HEIGHT);
    return true;
}

// False means that a span could not be added. A box outside this field returns true without
// changing anything, either through SpanRange or because the cell ranges below come out empty.
bool AddBox(rcContext* ctx, rcHeightfield& hf, const NavBoxObstacle& box, const BoxFootprint& f) {
    int smin = 0, smax = 0;
    if (!SpanRange(hf, f.bounds.min.y, f.bounds.max.y, &smin, &smax)) return true;
    const float cs = hf.cs;
    const int x0 = std::max(0, static_cast<int>(std::floor((f.bounds.min.x - hf.bmin[0]) / cs)));
    const int z0 = std::max(0, static_cast<int>(std::floor((f.bounds.min.z - hf.bmin[2]) / cs)));
    const int x1 =
        std::min(hf.width - 1, static_cast<int>(std::floor((f.bounds.max.x - hf.bmin[0]) / cs)));
    const int z1 =
        std::min(hf.height - 1, static_cast<int>(std::floor((f.bounds.max.z - hf.bmin[2]) / cs)));
    // A cell is covered when its centre is within half a cell of the box's footprint, so an
    // axis-aligned box takes every cell it touches.
    const float limitX = box.halfExtents.x + cs * 0.5f;
    const float limitZ = box.halfExtents.z + cs * 0.5f;
    for (int z = z0; z <= z1; ++z) {
        for (int x = x0; x <= x1; ++x) {
            const glm::vec3 d(hf.bmin[0] + (x + 0.5f) * cs - box.centre.x, 0.0f,
                              hf.bmin[2] + (z + 0.5f) * cs - box.centre.z);
            // Measures the cell centre along the box's own axes, so a turned box does not fill the
            // corners of its bounds. With cs 0.5 and a half extent of 1 the limit is 1.25: a
            // centre 1.2 away is covered, one 1.3 away is not.
            if (std::abs(glm::dot(d, f.axisX)) > limitX || std::abs(glm::dot(d, f.axisZ)) > limitZ)
                continue;
            if (!AddSolid(ctx, hf, x, z, smin, smax)) return false;
        }
    }
    return true;
}

// A mesh is only a surface to the rasteriser, so a closed mesh would leave walkable ground
// inside it. Rasterising it on its own first gives, per column, its lowest and highest voxel;
// everything between is filled solid.
bool AddMesh(ErrorContext* ctx, rcHeightfield& hf, const ObstacleMesh& mesh,
             std::vector<unsigned char>& zeroAreas) {
    const float cs = hf.cs;
    const int x0 = std::max(0, static_cast<int>(std::floor((mesh.bounds.min.x - hf.bmin[0]) / cs)));
    const int z0 = std::max(0, static_cast<int>(std::floor((mesh.bounds.min.z - hf.bmin[2]) / cs)));
    const int x1 =
        std::min(hf.width - 1, static_cast<int>(std::floor((mesh.bounds.max.x - hf.bmin[0]) / cs)));
    const int z1 = std::min(hf.height - 1,
                            static_cast<int>(std::floor((mesh.bounds.max.z - hf.bmin[2]) / cs)));
    // A mesh beside, above or below this field adds nothing, and that counts as success.
    if (x0 > x1 || z0 > z1) return true;
    if (mesh.bounds.max.y < hf.bmin[1] || mesh.bounds.min.y > hf.bmax[1]) return true;

    HeightfieldPtr mask(rcAllocHeightfield());
    if (!mask) return false;
    const int w = x1 - x0 + 1, h = z1 - z0 + 1;
    // The mask is a cut-out of `hf` on the same cell lines, with the same bottom and voxel height.
    // Cell (x, z) in it is therefore cell (x0 + x, z0 + z) in `hf`, and its span heights can be
    // used there unchanged.
    const float bmin[3] = {hf.bmin[0] + x0 * cs, hf.bmin[1], hf.bmin[2] + z0 * cs};
    const float bmax[3] = {bmin[0] + w * cs, hf.bmax[1], bmin[2] + h * cs};
    if (!rcCreateHeightfield(ctx, *mask, w, h, bmin, bmax, cs, hf.ch)) return false;
    const int triangles = static_cast<int>(mesh.indices.size() / 3);
    // One zero, meaning unwalkable, per triangle. The buffer only grows and is shared by all
    // meshes and tiles, so it must never hold anything but zeros.
    if (zeroAreas.size() < static_cast<size_t>(triangles)) zeroAreas.resize(triangles, 0);
    if (!rcRasterizeTriangles(ctx, &mesh.source->vertices[0].x,
                              static_cast<int>(mesh.source->vertices.size()), mesh.indices.data(),
                              zeroAreas.data(), triangles, *mask, 0))
        return false;
    for (int z = 0; z < h; ++z) {
        for (int x = 0; x < w; ++x) {
            // Spans in a column are sorted from the bottom up, so the first gives the lowest voxel
            // and the last the highest. Spans 2 to 3 and 10 to 11 are filled as 2 to 11. That also
            // closes real gaps within a column, such as the space between a table top and a base
            // plate.
            const rcSpan* s = mask->spans[x + z * w];
            if (!s) continue;
            const int smin = s->smin;
            while (s->next) s = s->next;
            if (!AddSolid(ctx, hf, x0 + x, z0 + z, smin, std::max<int>(s->smax, smin + 1)))
                return false;
        }
    }
    return true;
}

// What Build prepares once and BuildTile reads for each tile. `input` and `grid` are borrowed and
// must outlive it. Triangle t owns walkableIndices from t * 3 and entry t of the areas and bounds.
// boxes[i] belongs to input->obstacleBoxes[i], so no box may be left out; meshes carry their own
// source pointer and may skip empty ones.
struct TileInput {
    const NavBuildInput* input = nullptr;
    const Grid* grid = nullptr;
    std::vector<int> walkableIndices;  // int copies, as Recast wants them
    std::vector<unsigned char> walkableAreas;
    std::vector<Box> walkableBounds;  // per triangle
    std::vector<BoxFootprint> boxes;
    std::vector<ObstacleMesh> meshes;
    // Scratch reused across tiles.
    std::vector<int> tileIndices;
    std::vector<unsigned char> tileAreas;
    std::vector<unsigned char> zeroAreas;
};

// Compares X and Z only, and edges that just touch count as overlapping.
bool Overlaps(const Box& b, const float* bmin, const float* bmax) {
    return b.max.x >= bmin[0] && b.min.x <= bmax[0] && b.max.z >= bmin[2] && b.min.z <= bmax[2];
}

// Builds one tile's Detour data; *data stays null when the tile holds no walkable polygon.
bool BuildTile(ErrorContext* ctx, TileInput& in, int tx, int tz, unsigned char** data,
               int* dataSize, int* polygons) {
    *data = nullptr;
    *dataSize = 0;
    *polygons = 0;
    const Grid& grid = *in.grid;
    const NavBuildSettings& s = in.input->settings;
    rcConfig cfg = grid.config;
    const float tileW = grid.tileCellsX * cfg.cs, tileH = grid.tileCellsZ * cfg.cs;
    // Widens the tile by the border on every side. With 256 cells of 0.5, a tile is 128 wide; with
    // a border of 5 cells, tile 1 covers 125.5 to 258.5 from the grid's minimum, which is the 266
    // cells of cfg.width.
    cfg.bmin[0] = grid.min.x + tx * tileW - cfg.borderSize * cfg.cs;
    cfg.bmin[1] = grid.min.y;
    cfg.bmin[2] = grid.min.z + tz * tileH - cfg.borderSize * cfg.cs;
    cfg.bmax[0] = grid.min.x + (tx + 1) * tileW + cfg.borderSize * cfg.cs;
    cfg.bmax[1] = grid.max.y;
    cfg.bmax[2] = grid.min.z + (tz + 1) * tileH + cfg.borderSize * cfg.cs;
    cfg.width = grid.tileCellsX + 2 * cfg.borderSize;
    cfg.height = grid.tileCellsZ + 2 * cfg.borderSize;

    HeightfieldPtr hf(rcAllocHeightfield());
    if (!hf ||
        !rcCreateHeightfield(ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return false;

    in.tileIndices.clear();
    in.tileAreas.clear();
    for (size_t t = 0; t < in.walkableBounds.size(); ++t) {
        if (!Overlaps(in.walkableBounds[t], cfg.bmin, cfg.bmax)) continue;
        in.tileIndices.insert(in.tileIndices.end(), &in.walkableIndices[t * 3],
                              &in.walkableIndices[t * 3] + 3);
        in.tileAreas.push_back(in.walkableAreas[t]);
    }
    // Returning true with null data marks an empty tile, which Build skips; false is kept for real
    // failures. The checks for no contours and no polygons below do the same.
    if (in.tileAreas.empty()) return true;
    const auto& verts = in.input->walkable.vertices;
    if (!rcRasterizeTriangles(ctx, &verts[0].x, static_cast<int>(verts.size()),
                              in.tileIndices.data(), in.tileAreas.data(),
                              static_cast<int>(in.tileAreas.size()), *hf, cfg.walkableClimb))
        return false;

    // Order matters: this filter may turn low unwalkable spans walkable, so it runs before the
    // obstacles go in; the other two only ever take walkability away.
    rcFilterLowHangingWalkableObstacles(ctx, cfg.walkableClimb, *hf);
    for (size_t i = 0; i < in.boxes.size(); ++i)
        if (Overlaps(in.boxes[i].bounds, cfg.bmin, cfg.bmax) &&
            !AddBox(ctx, *hf, in.input->obstacleBoxes[i], in.boxes[i]))
            return false;
    for (const auto& mesh : in.meshes)
        if (Overlaps(mesh.bounds, cfg.bmin, cfg.bmax) && !AddMesh(ctx, *hf, mesh, in.zeroAreas))
            return false;
    rcFilterLedgeSpans(ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(ctx, cfg.walkableHeight, *hf);

    std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf))
        return false;
    // The compact field holds all that the later steps need, so the voxel spans are freed before
    // more memory is taken.
    hf.reset();
    // Takes the agent's radius off every edge, so that later paths can treat the agent as a point.
    if (!rcErodeWalkableArea(ctx, cfg.walkableRadius, *chf)) return false;
    // rcBuildRegions grows its regions from this distance field, so the field has to be there
    // first.
    if (!rcBuildDistanceField(ctx, *chf)) return false;
    if (!rcBuildRegions(ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
        return false;

    std::unique_ptr<rcContourSet, ContourDeleter> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset,
                                  RC_CONTOUR_TESS_WALL_EDGES))
        return false;
    if (cset->nconts == 0) return true;
    std::unique_ptr<rcPolyMesh, PolyMeshDeleter> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return false;
    std::unique_ptr<rcPolyMeshDetail, DetailDeleter> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(ctx, *pmesh, *chf, cfg.detailSampleDist,
                                         cfg.detailSampleMaxError, *dmesh))
        return false;
    if (pmesh->npolys == 0) return true;
    // Recast and Detour store vertex indices in 16 bits and reserve 0xffff for "none". Checking
    // here gives a readable reason in place of a plain refusal from Detour.
    if (pmesh->nverts >= 0xffff) {
        ctx->firstError = Format("{0} vertices are too many; use smaller tiles", pmesh->nverts);
        return false;
    }
    // Recast leaves the flags at zero, and Detour's standard query filter passes over polygons
    // without a matching flag, so without this step no path would be found.
    for (int i = 0; i < pmesh->npolys; ++i)
        pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

    dtNavMeshCreateParams params;
    // Fields not set below, such as the off-mesh connections, must read as zero or null.
    std::memset(&params, 0, sizeof params);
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
    // Detour wants these three in world units, so they come from the settings and not from the
    // voxel counts in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.maxClimb;
    params.tileX = tx;
    params.tileY = tz;
    params.tileLayer = 0;
    // The polygon mesh's bounds no longer include the border, unlike those in cfg, so the packed
    // tile lines up with its neighbours.
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    // On success the buffer comes from Detour's allocator and belongs to the caller, which must
    // pass it to a mesh or release it with dtFree.
    if (!dtCreateNavMeshData(&params, data, dataSize)) {
        ctx->firstError = "Detour could not pack it";
        return false;
    }
    *polygons = pmesh->npolys;
    return true;
}

// Returns null so that a caller can report and leave in one statement. `error` may be null, in
// which case the text is dropped.
NavMeshPtr Refuse(std::string* error, std::string text) {
    if (error) *error = "Navigation build: " + std::move(text);
    return nullptr;
}

}  // namespace

// Returns an empty string for usable input, otherwise the first problem found. Settings come first
// because the later limits are computed from the cell sizes.
std::string NavMeshBuilder::Validate(const NavBuildInput& input) {
    const NavBuildSettings& s = input.settings;
    struct Range {
        const char* name;
        float value, lo, hi;
    };
    const Range ranges[] = {
        {"cellSize", s.cellSize, 0.05f, 5.0f},
        {"cellHeight", s.cellHeight, 0.01f, 5.0f},
        {"agentRadius", s.agentRadius, 0.0f, 20.0f},
        {"agentHeight", s.agentHeight, 1e-6f, 100.0f},
        {"maxClimb", s.maxClimb, 0.0f, 20.0f},
        {"maxSlope", s.maxSlope, 0.0f, 89.999f},
        {"boundsPadding", s.boundsPadding, 0.0f, 100.0f},
        {"minIslandArea", s.minIslandArea, 0.0f, 10000.0f},
    };
    for (const auto& r : ranges)
        if (!InRange(r.value, r.lo, r.hi))
            return Format("setting {0} is {1}, outside [{2}, {3}]", r.name, FormatValue(r.value),
                          FormatValue(r.lo), FormatValue(r.hi));
    // Recast needs a walkable height of at least 3 voxels. A cellHeight of 0.2 thus asks for an
    // agent of at least 0.6.
    if (s.agentHeight < 3.0f * s.cellHeight)
        return Format("agentHeight {0} is under three cell heights ({1})",
                      FormatValue(s.agentHeight), FormatValue(3.0f * s.cellHeight));
    // Zero means automatic tiles. Otherwise the limits follow the cell size: with cells of 0.25
    // the size may run from 2 to 1024.
    if (!std::isfinite(s.tileSize) || (s.tileSize != 0.0f && (s.tileSize < 8.0f * s.cellSize ||
                                                              s.tileSize > 4096.0f * s.cellSize)))
        return Format("setting tileSize is {0}: use 0 or 8 to 4096 cells", FormatValue(s.tileSize));

    if (auto e = ValidateTriangles(input.walkable, "walkable geometry", false); !e.empty())
        return e;
    // An obstacle mesh may be empty, since Build leaves it out; the walkable geometry may not.
    for (size_t i = 0; i < input.obstacleMeshes.size(); ++i)
        if (auto e =
                ValidateTriangles(input.obstacleMeshes[i], Format("obstacle mesh {0}", i), true);
            !e.empty())
            return e;
    for (size_t i = 0; i < input.obstacleBoxes.size(); ++i) {
        const auto& b = input.obstacleBoxes[i];
        // The finite test is needed besides the sign test, because NaN <= 0 is false and would
        // slip through.
        if (!Finite(b.centre) || !std::isfinite(b.yawDegrees) || !Finite(b.halfExtents) ||
            b.halfExtents.x <= 0 || b.halfExtents.y <= 0 || b.halfExtents.z <= 0)
            return Format("obstacle box {0} needs a finite centre and yaw and half extents > 0", i);
    }
    return {};
}

NavMeshPtr NavMeshBuilder::Build(const NavBuildInput& input, std::string* error,
                                 NavBuildStats* stats) {
    const auto started = std::chrono::steady_clock::now();
    if (auto e = Validate(input); !e.empty()) return Refuse(error, e);
    const NavBuildSettings& s = input.settings;

    TileInput in;
    in.input = &input;
    const Box walkBounds = BoundsOf(input.walkable);
    Grid grid;
    grid.min = walkBounds.min - glm::vec3(s.boundsPadding);
    grid.max = walkBounds.max + glm::vec3(s.boundsPadding);
    // Obstacles stretch the grid in height only. They add no walkable ground, so cells beyond the
    // padded surfaces would be wasted, but their full height has to fit the voxel range.
    for (const auto& box : input.obstacleBoxes) {
        in.boxes.push_back(FootprintOf(box));
        grid.min.y = std::min(grid.min.y, in.boxes.back().bounds.min.y);
        grid.max.y = std::max(grid.max.y, in.boxes.back().bounds.max.y);
    }
    for (const auto& mesh : input.obstacleMeshes) {
        if (mesh.indices.empty()) continue;
        ObstacleMesh m;
        m.source = &mesh;
        m.indices.assign(mesh.indices.begin(), mesh.indices.end());
        m.bounds = BoundsOf(mesh);
        grid.min.y = std::min(grid.min.y, m.bounds.min.y);
        grid.max.y = std::max(grid.max.y, m.bounds.max.y);
        in.meshes.push_back(std::move(m));
    }
    // Recast packs span heights into a few bits, so the whole height must stay below
    // RC_SPAN_MAX_HEIGHT voxels.
    if ((grid.max.y - grid.min.y) / s.cellHeight >= RC_SPAN_MAX_HEIGHT)
        return Refuse(error, Format("{0} m of height is over {1} cell heights",
                                    FormatValue(grid.max.y - grid.min.y), RC_SPAN_MAX_HEIGHT));

    const float cs = s.cellSize;
    // At least one cell, even when the geometry has no extent along an axis and the padding is 0.
    grid.cellsX = std::max(1, static_cast<int>(std::ceil((grid.max.x - grid.min.x) / cs)));
    grid.cellsZ = std::max(1, static_cast<int>(std::ceil((grid.max.z - grid.min.z) / cs)));
    if (s.tileSize > 0.0f) {
        grid.tileCellsX = grid.tileCellsZ = static_cast<int>(std::round(s.tileSize / cs));
    } else if (std::max(grid.cellsX, grid.cellsZ) <= kAutoSingleTileCells) {
        grid.tileCellsX = grid.cellsX;
        grid.tileCellsZ = grid.cellsZ;
    } else {
        grid.tileCellsX = grid.tileCellsZ = kAutoTileCells;
    }
    // Rounds up so that the last, partly used tile is kept: 600 cells in tiles of 256 give (600 +
    // 255) / 256 = 3.
    grid.tilesX = (grid.cellsX + grid.tileCellsX - 1) / grid.tileCellsX;
    grid.tilesZ = (grid.cellsZ + grid.tileCellsZ - 1) / grid.tileCellsZ;
    const unsigned tileCount = static_cast<unsigned>(grid.tilesX) * grid.tilesZ;
    // The tile count is rounded up to a power of two and the remaining bits go to polygons. A 3 x
    // 3 grid has 9 tiles, rounded to 16, so 4 bits; that leaves 18 bits, or 262144 polygons per
    // tile.
    const int tileBits = static_cast<int>(dtIlog2(dtNextPow2(tileCount)));
    if (tileBits > kMaxTileBits)
        return Refuse(error, Format("{0} x {1} tiles are too many; use larger tiles", grid.tilesX,
                                    grid.tilesZ));

    rcConfig& cfg = grid.config;
    cfg.cs = cs;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlope;
    // Each rounding goes to the cautious side: height and radius up, climb down. With cellHeight
    // 0.25, an agent 1.8 high needs 8 voxels and a climb of 0.4 allows 1.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.maxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cs));
    cfg.maxEdgeLen = static_cast<int>(kMaxEdgeLength / cs);
    cfg.maxSimplificationError = kEdgeMaxError;
    // Converts an area into a cell count: an area of 2 with cells of 0.5 gives 8 cells.
    cfg.minRegionArea = static_cast<int>(s.minIslandArea / (cs * cs));
    cfg.mergeRegionArea = kMergeRegionCells;
    cfg.maxVertsPerPoly = kMaxVertsPerPoly;
    cfg.detailSampleDist = kDetailSampleCells * cs;
    cfg.detailSampleMaxError = kDetailMaxErrorCells * cfg.ch;
    // The border lets each tile see the obstacles and drops just past its edge, so erosion
    // agrees on both sides of a seam.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.tileSize = std::max(grid.tileCellsX, grid.tileCellsZ);
    in.grid = &grid;

    ErrorContext ctx;
    const auto& walk = input.walkable;
    in.walkableIndices.assign(walk.indices.begin(), walk.indices.end());
    const int triangles = static_cast<int>(walk.indices.size() / 3);
    // Has to start out unwalkable, because rcMarkWalkableTriangles only sets the triangles it
    // accepts. It judges by the normal's upward part, so a floor wound the wrong way stays
    // unwalkable.
    in.walkableAreas.assign(triangles, RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, s.maxSlope, &walk.vertices[0].x,
                            static_cast<int>(walk.vertices.size()), in.walkableIndices.data(),
                            triangles, in.walkableAreas.data());
    // Computed once here, so each tile can pick out its triangles without reading their vertices
    // again.
    in.walkableBounds.resize(triangles);
    for (int t = 0; t < triangles; ++t) {
        const glm::vec3& a = walk.vertices[walk.indices[t * 3]];
        const glm::vec3& b = walk.vertices[walk.indices[t * 3 + 1]];
        const glm::vec3& c = walk.vertices[walk.indices[t * 3 + 2]];
        in.walkableBounds[t] = {glm::min(a, glm::min(b, c)), glm::max(a, glm::max(b, c))};
    }

    NavMeshPtr mesh(dtAllocNavMesh());
    dtNavMeshParams params;
    std::memset(&params, 0, sizeof params);
    // The origin and tile size must match those BuildTile uses to place its tiles, or Detour would
    // look for a position in the wrong tile.
    params.orig[0] = grid.min.x;
    params.orig[1] = grid.min.y;
    params.orig[2] = grid.min.z;
    params.tileWidth = grid.tileCellsX * cs;
    params.tileHeight = grid.tileCellsZ * cs;
    params.maxTiles = 1 << tileBits;
    params.maxPolys = 1 << (kTileAndPolyBits - tileBits);
    if (!mesh || dtStatusFailed(mesh->init(&params)))
        return Refuse(error, "Detour could not set up the mesh");

    NavBuildStats built;
    for (int tz = 0; tz < grid.tilesZ; ++tz) {
        for (int tx = 0; tx < grid.tilesX; ++tx) {
            unsigned char* data = nullptr;
            int size = 0, polygons = 0;
            if (!BuildTile(&ctx, in, tx, tz, &data, &size, &polygons)) {
                // When a step fails without Recast or BuildTile having recorded an error, a failed
                // allocation is taken as the reason.
                const std::string why = ctx.firstError.empty() ? "out of memory" : ctx.firstError;
                return Refuse(error, Format("tile {0},{1} failed: {2}", tx, tz, why));
            }
            if (!data) continue;
            // With DT_TILE_FREE_DATA the mesh owns the buffer, but only once addTile succeeds; on
            // failure it is still ours to free.
            if (dtStatusFailed(mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
                dtFree(data);
                return Refuse(error, Format("Detour refused tile {0},{1}", tx, tz));
            }
            ++built.tiles;
            built.polygons += polygons;
        }
    }
    // A mesh without polygons counts as an error, so a caller that gets a mesh knows it has at
    // least one polygon.
    if (built.polygons == 0)
        return Refuse(error,
                      "nothing is walkable (check the winding, slope, "
                      "agent size and obstacles)");
    built.boundsMin = grid.min;
    built.boundsMax = grid.max;
    built.milliseconds =
        std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - started)
            .count();
    // Written only on success; after a refusal the caller's stats are unchanged.
    if (stats) *stats = built;
    return mesh;
}

}  // namespace platform::recast
