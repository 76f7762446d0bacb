// Recast's voxel pipeline run per tile (rasterise, filter, erode by the agent radius, regions, contours,
// polygons, height detail), each tile handed to Detour.
#include "NavMeshBuilder.h"

#include "NavMeshData.h"
#include "platform/core/Log.h"

#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace vt {

namespace {

// Turns world-space triangles and settings into a tiled Detour mesh. The build first forces the
// settings into usable ranges and drops broken triangles, then fits a grid of square tiles over
// what is left and has one TileBuilder make the tiles in turn. Detour owns a tile's bytes once it
// accepts them, while an empty or failed tile leaves a gap and the rest goes on. The result
// carries a hash of the same input, so that a stored mesh can be matched to its level.
constexpr unsigned short kWalkFlag = 1;

// Settings from a level file may be nonsense; these keep Recast inside what it can do.
NavSettings sane(const NavSettings& in) {
    NavSettings s = in;
    // Zero counts as unusable here and gives the default. The finite test runs before any clamp,
    // so a NaN never reaches one: a cellSize of NaN takes the default, while 9 is cut to 5.
    auto pos = [](float v, float fallback) { return std::isfinite(v) && v > 0 ? v : fallback; };
    const NavSettings d;
    s.cellSize = clamp(pos(s.cellSize, d.cellSize), 0.02f, 5.0f);
    s.cellHeight = clamp(pos(s.cellHeight, d.cellHeight), 0.01f, 5.0f);
    s.agentRadius = pos(s.agentRadius, d.agentRadius);
    s.agentHeight = pos(s.agentHeight, d.agentHeight);
    // Climb and slope accept 0, unlike the values that go through pos: an agent may be unable to
    // step up at all.
    s.agentMaxClimb =
        std::isfinite(s.agentMaxClimb) && s.agentMaxClimb >= 0 ? s.agentMaxClimb : d.agentMaxClimb;
    s.agentMaxSlope = std::isfinite(s.agentMaxSlope) ? clamp(s.agentMaxSlope, 0, 89) : d.agentMaxSlope;
    s.regionMinSize = clamp(pos(s.regionMinSize, d.regionMinSize), 0, 1000);
    s.regionMergeSize = clamp(pos(s.regionMergeSize, d.regionMergeSize), 0, 1000);
    s.edgeMaxLength = clamp(pos(s.edgeMaxLength, d.edgeMaxLength), 0, 1000);
    s.edgeMaxError = clamp(pos(s.edgeMaxError, d.edgeMaxError), 0.1f, 100);
    s.detailSampleDistance = clamp(pos(s.detailSampleDistance, d.detailSampleDistance), 0, 100);
    s.detailSampleMaxError = clamp(pos(s.detailSampleMaxError, d.detailSampleMaxError), 0, 100);
    s.tileSize = std::clamp(s.tileSize, 16, 512);
    return s;
}

struct Tiling {
    float bmin[3], bmax[3];
    int tilesX = 0, tilesZ = 0;
    float tileWorld = 0;
};

// Keeps references to the vertices and triangles, so both must outlive it, and indexes them
// unchecked, so the triangles must already have passed validTriangles. Sizes and limits in cells
// are worked out once in the constructor; build adds only the bounds of its tile. The scratch
// vectors are reused from tile to tile, so one instance can't build two tiles at the same time.
class TileBuilder {
public:
    TileBuilder(const std::vector<Vec3>& verts, const std::vector<int>& tris, const NavSettings& s,
                const Tiling& tiling)
        : verts_(verts), tris_(tris), s_(s), tiling_(tiling) {
        // Each triangle's box in x and z, so that a tile rasterises only what overlaps it.
        const size_t nt = tris.size() / 3;
        triBoxes_.resize(nt * 4);
        for (size_t i = 0; i < nt; ++i) {
            const Vec3& a = verts[static_cast<size_t>(tris[i * 3])];
            const Vec3& b = verts[static_cast<size_t>(tris[i * 3 + 1])];
            const Vec3& c = verts[static_cast<size_t>(tris[i * 3 + 2])];
            triBoxes_[i * 4] = std::min({a.x, b.x, c.x});
            triBoxes_[i * 4 + 1] = std::min({a.z, b.z, c.z});
            triBoxes_[i * 4 + 2] = std::max({a.x, b.x, c.x});
            triBoxes_[i * 4 + 3] = std::max({a.z, b.z, c.z});
        }
        cfg_.cs = s.cellSize;
        cfg_.ch = s.cellHeight;
        cfg_.walkableSlopeAngle = s.agentMaxSlope;
        // Height and radius round up and climb rounds down, so the agent in cells is never smaller
        // or more able than the real one. With cells 0.2 wide and 0.25 high, a radius of 0.5
        // becomes 3 cells and a climb of 0.4 becomes 1.
        cfg_.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
        cfg_.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
        cfg_.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
        cfg_.maxEdgeLen = static_cast<int>(s.edgeMaxLength / s.cellSize);
        cfg_.maxSimplificationError = s.edgeMaxError;
        // The setting is the side of a square region, while Recast wants its area in cells: 8
        // becomes 64.
        cfg_.minRegionArea = static_cast<int>(s.regionMinSize * s.regionMinSize);
        cfg_.mergeRegionArea = static_cast<int>(s.regionMergeSize * s.regionMergeSize);
        cfg_.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
        cfg_.tileSize = s.tileSize;
        // The border lets erosion and regions see past the tile's edge, so that tiles join seamlessly.
        cfg_.borderSize = cfg_.walkableRadius + 3;
        cfg_.width = cfg_.tileSize + cfg_.borderSize * 2;
        cfg_.height = cfg_.tileSize + cfg_.borderSize * 2;
        // A distance below 0.9 cells switches height sampling off with 0; otherwise it is
        // converted from cells to world units.
        cfg_.detailSampleDist = s.detailSampleDistance < 0.9f ? 0 : s.cellSize * s.detailSampleDistance;
        cfg_.detailSampleMaxError = s.cellHeight * s.detailSampleMaxError;
    }

    struct Tile {
        unsigned char* bytes = nullptr;
        int size = 0;
        int polygons = 0;
    };
    // Detour data for one tile, or none when nothing in it is walkable.
    Tile build(int tx, int tz) {
        rcConfig cfg = cfg_;
        const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
        // The tile's own square is widened by the border on each side, so neighbours overlap. With
        // a grid origin of 0, tiles 12.8 wide and a border of 6 cells of 0.2, tile 1 spans 11.6 to
        // 26.8, which is exactly the 76 cells of cfg.width. Height is not tiled: each tile takes
        // the full range.
        cfg.bmin[0] = tiling_.bmin[0] + static_cast<float>(tx) * tiling_.tileWorld - border;
        cfg.bmin[1] = tiling_.bmin[1];
        cfg.bmin[2] = tiling_.bmin[2] + static_cast<float>(tz) * tiling_.tileWorld - border;
        cfg.bmax[0] = tiling_.bmin[0] + static_cast<float>(tx + 1) * tiling_.tileWorld + border;
        cfg.bmax[1] = tiling_.bmax[1];
        cfg.bmax[2] = tiling_.bmin[2] + static_cast<float>(tz + 1) * tiling_.tileWorld + border;

        tileTris_.clear();
        const size_t nt = tris_.size() / 3;
        for (size_t i = 0; i < nt; ++i) {
            const float* b = &triBoxes_[i * 4];
            // The box holds min x, min z, max x, max z, so its entries 1 and 3 are compared with
            // z, which is index 2 in the bounds.
            if (b[0] > cfg.bmax[0] || b[2] < cfg.bmin[0] || b[1] > cfg.bmax[2] || b[3] < cfg.bmin[2])
                continue;
            tileTris_.insert(tileTris_.end(), {tris_[i * 3], tris_[i * 3 + 1], tris_[i * 3 + 2]});
        }
        if (tileTris_.empty()) return {};
        const int ntt = static_cast<int>(tileTris_.size() / 3);
        const int nv = static_cast<int>(verts_.size());
        // Recast reads the vertices as a flat float array, which relies on Vec3 being exactly
        // three packed floats. Element 0 exists because at least one validated triangle got this
        // far.
        const float* v = &verts_[0].x;

        Owned<rcHeightfield, rcFreeHeightField> hf(rcAllocHeightfield());
        if (!rcCreateHeightfield(&ctx_, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
            return fail(tx, tz, "heightfield");
        // Cleared for each tile because the marking step only sets the walkable triangles and
        // leaves the other entries as they were.
        areas_.assign(static_cast<size_t>(ntt), 0);
        rcMarkWalkableTriangles(&ctx_, cfg.walkableSlopeAngle, v, nv, tileTris_.data(), ntt, areas_.data());
        if (!rcRasterizeTriangles(&ctx_, v, nv, tileTris_.data(), areas_.data(), ntt, *hf, cfg.walkableClimb))
            return fail(tx, tz, "rasterising");
        // The order matters: this filter can make spans walkable again, so the ledge and headroom
        // filters must run after it or their work would be partly undone.
        rcFilterLowHangingWalkableObstacles(&ctx_, cfg.walkableClimb, *hf);
        rcFilterLedgeSpans(&ctx_, cfg.walkableHeight, cfg.walkableClimb, *hf);
        rcFilterWalkableLowHeightSpans(&ctx_, cfg.walkableHeight, *hf);

        Owned<rcCompactHeightfield, rcFreeCompactHeightfield> chf(rcAllocCompactHeightfield());
        if (!rcBuildCompactHeightfield(&ctx_, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf))
            return fail(tx, tz, "compact heightfield");
        if (chf->spanCount == 0) return {};
        if (!rcErodeWalkableArea(&ctx_, cfg.walkableRadius, *chf)) return fail(tx, tz, "erosion");
        // Watershed regions give the cleanest polygons on open castle floors.
        if (!rcBuildDistanceField(&ctx_, *chf) ||
            !rcBuildRegions(&ctx_, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
            return fail(tx, tz, "regions");
        Owned<rcContourSet, rcFreeContourSet> cset(rcAllocContourSet());
        if (!rcBuildContours(&ctx_, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
            return fail(tx, tz, "contours");
        if (cset->nconts == 0) return {};
        Owned<rcPolyMesh, rcFreePolyMesh> pmesh(rcAllocPolyMesh());
        if (!rcBuildPolyMesh(&ctx_, *cset, cfg.maxVertsPerPoly, *pmesh)) return fail(tx, tz, "polygons");
        Owned<rcPolyMeshDetail, rcFreePolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
        if (!rcBuildPolyMeshDetail(&ctx_, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError,
                                   *dmesh))
            return fail(tx, tz, "height detail");
        if (pmesh->npolys == 0) return {};
        // Detour's polygons index vertices with 16 bits; testing here lets the log name the cause
        // instead of a general tile data failure.
        if (pmesh->nverts >= 0xffff) return fail(tx, tz, "too many vertices for one tile");

        // A Detour query filter passes only polygons that have one of its included flags, so a
        // polygon left at 0 could never be walked on.
        for (int i = 0; i < pmesh->npolys; ++i)
            pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

        dtNavMeshCreateParams p{};
        p.verts = pmesh->verts;
        p.vertCount = pmesh->nverts;
        p.polys = pmesh->polys;
        p.polyAreas = pmesh->areas;
        p.polyFlags = pmesh->flags;
        p.polyCount = pmesh->npolys;
        p.nvp = pmesh->nvp;
        p.detailMeshes = dmesh->meshes;
        p.detailVerts = dmesh->verts;
        p.detailVertsCount = dmesh->nverts;
        p.detailTris = dmesh->tris;
        p.detailTriCount = dmesh->ntris;
        // These three are in world units, unlike their namesakes in cfg, which are in cells.
        p.walkableHeight = s_.agentHeight;
        p.walkableRadius = s_.agentRadius;
        p.walkableClimb = s_.agentMaxClimb;
        p.tileX = tx;
        p.tileY = tz;
        p.tileLayer = 0;
        // The bounds come from the polygon mesh, not from cfg: Recast has already taken the border
        // off them, and the vertices are stored relative to this corner. Using cfg.bmin would
        // shift the tile by the border width.
        rcVcopy(p.bmin, pmesh->bmin);
        rcVcopy(p.bmax, pmesh->bmax);
        p.cs = cfg.cs;
        p.ch = cfg.ch;
        p.buildBvTree = true;
        unsigned char* data = nullptr;
        int size = 0;
        if (!dtCreateNavMeshData(&p, &data, &size)) return fail(tx, tz, "tile data");
        // The caller now owns the bytes and must give them to a mesh or release them with dtFree.
        return {data, size, pmesh->npolys};
    }

private:
    // Frees a Recast object through its matching free function on every way out of build, early
    // returns included. Copying is deleted because two owners would free the same object twice.
    template <class T, void (*Free)(T*)> struct Owned {
        explicit Owned(T* p) : ptr(p) {}
        ~Owned() { Free(ptr); }
        Owned(const Owned&) = delete;
        Owned& operator=(const Owned&) = delete;
        T* operator->() const { return ptr; }
        T& operator*() const { return *ptr; }
        T* ptr;
    };
    // Returns the same empty tile as a spot with nothing walkable; only the log line tells the two
    // apart.
    Tile fail(int tx, int tz, const char* step) {
        Log::write("Navigation mesh: tile " + std::to_string(tx) + "," + std::to_string(tz) + " failed at " +
                   step + "; it is left out");
        return {};
    }

    const std::vector<Vec3>& verts_;
    const std::vector<int>& tris_;
    NavSettings s_;
    Tiling tiling_;
    rcConfig cfg_{};
    // False turns off Recast's own logging and timers, so failures are reported through fail
    // alone.
    rcContext ctx_{false};
    std::vector<float> triBoxes_;
    std::vector<int> tileTris_;
    std::vector<unsigned char> areas_;
};

// Only triangles whose corners are all finite and in range take part; a broken mesh asset must not take
// the level down with it.
std::vector<int> validTriangles(const std::vector<Vec3>& verts, const std::vector<int>& tris) {
    std::vector<int> out;
    out.reserve(tris.size());
    const auto n = static_cast<int>(verts.size());
    // One or two indices left over at the end form no triangle and are ignored. The range test
    // comes before the finite test so that a bad index is never used to read a vertex.
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        bool ok = true;
        for (size_t k = 0; k < 3; ++k) {
            int idx = tris[i + k];
            ok = ok && idx >= 0 && idx < n && isFinite(verts[static_cast<size_t>(idx)]);
        }
        if (ok) out.insert(out.end(), {tris[i], tris[i + 1], tris[i + 2]});
    }
    return out;
}

} // namespace

// Hashes the settings after sane, so two sets that are corrected to the same values share a bake
// file. Vertices and triangles go in as given, broken ones included, each hash continuing from the
// one before. Empty arrays are skipped.
uint64_t NavMeshBuilder::hashInput(const std::vector<Vec3>& verts, const std::vector<int>& tris,
                                   const NavSettings& settings) {
    const NavSettings s = sane(settings);
    uint64_t h = hashBytes(&s, sizeof s);
    if (!verts.empty()) h = hashBytes(verts.data(), verts.size() * sizeof(Vec3), h);
    if (!tris.empty()) h = hashBytes(tris.data(), tris.size() * sizeof(int), h);
    return h;
}

std::unique_ptr<NavMesh> NavMeshBuilder::build(const std::vector<Vec3>& verts, const std::vector<int>& trisIn,
                                               const NavSettings& settingsIn) {
    const NavSettings s = sane(settingsIn);
    const std::vector<int> tris = validTriangles(verts, trisIn);
    // The leftover indices are taken off first so that they don't count as a bad triangle. With 11
    // indices and one bad triangle, 6 remain against 9, and (11 - 6) / 3 reports 1.
    if (tris.size() != trisIn.size() - trisIn.size() % 3)
        Log::write("Navigation mesh: " + std::to_string((trisIn.size() - tris.size()) / 3) +
                   " triangles with bad corners were left out");

    Tiling tiling{};
    tiling.tileWorld = static_cast<float>(s.tileSize) * s.cellSize;
    if (!tris.empty()) {
        tiling.bmin[0] = tiling.bmin[1] = tiling.bmin[2] = std::numeric_limits<float>::max();
        tiling.bmax[0] = tiling.bmax[1] = tiling.bmax[2] = std::numeric_limits<float>::lowest();
        // Walks the indices rather than the vertices, so that stray or non-finite vertices no
        // valid triangle uses can't stretch the grid.
        for (int i : tris) {
            const Vec3& p = verts[static_cast<size_t>(i)];
            const float c[3] = {p.x, p.y, p.z};
            for (int k = 0; k < 3; ++k) {
                tiling.bmin[k] = std::min(tiling.bmin[k], c[k]);
                tiling.bmax[k] = std::max(tiling.bmax[k], c[k]);
            }
        }
        int gw = 0, gh = 0;
        rcCalcGridSize(tiling.bmin, tiling.bmax, s.cellSize, &gw, &gh);
        // Rounds up so that a partly filled last tile is kept: 130 cells with tiles of 64 give 3
        // tiles.
        tiling.tilesX = (gw + s.tileSize - 1) / s.tileSize;
        tiling.tilesZ = (gh + s.tileSize - 1) / s.tileSize;
    }

    // Tile and polygon bits share the 22 bits of a polygon reference that the salt leaves free.
    const auto tiles = static_cast<unsigned>(std::max(1, tiling.tilesX * tiling.tilesZ));
    // The bits needed to number the tiles, at most 14. A grid of 5 by 7 has 35 tiles, rounded up
    // to 64, so 6 bits go to tiles and 16 to polygons, or 65536 per tile. A single tile needs 0
    // bits and leaves all 22.
    const int tileBits = std::min(static_cast<int>(std::bit_width(std::bit_ceil(tiles) - 1)), 14);
    const int polyBits = 22 - tileBits;
    dtNavMeshParams params{};
    // The origin and tile size must be the ones TileBuilder uses, or tiles would not lie where
    // Detour looks for them. Without triangles the origin is zero from the braces above.
    rcVcopy(params.orig, tiling.bmin);
    params.tileWidth = tiling.tileWorld;
    params.tileHeight = tiling.tileWorld;
    params.maxTiles = 1 << tileBits;
    params.maxPolys = 1 << polyBits;

    auto data = std::make_unique<NavMeshData>();
    // Made from the raw arguments, not the cleaned copies, so that it equals what a caller gets
    // from hashInput for the same input when looking for a bake file.
    data->hash = hashInput(verts, trisIn, settingsIn);
    if (!data->init(params)) {
        Log::write("Navigation mesh: Detour refused the mesh parameters; the level has no walkable area");
        return std::make_unique<NavMesh>(std::move(data));
    }
    if (!tris.empty()) {
        TileBuilder tb(verts, tris, s, tiling);
        for (int tz = 0; tz < tiling.tilesZ; ++tz)
            for (int tx = 0; tx < tiling.tilesX; ++tx) {
                TileBuilder::Tile t = tb.build(tx, tz);
                if (!t.bytes) continue;
                // With DT_TILE_FREE_DATA the mesh frees the bytes itself, but only once it has
                // accepted the tile; after a refusal they are still ours to free.
                if (dtStatusFailed(data->mesh->addTile(t.bytes, t.size, DT_TILE_FREE_DATA, 0, nullptr))) {
                    dtFree(t.bytes);
                    Log::write("Navigation mesh: tile " + std::to_string(tx) + "," + std::to_string(tz) +
                               " was refused; it is left out");
                    continue;
                }
                data->polygons += t.polygons;
            }
    }
    return std::make_unique<NavMesh>(std::move(data));
}

} // namespace vt
