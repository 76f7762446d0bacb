// The navigation mesh: Detour's tiled mesh and query behind our own small interface, and its bake file.
#include "NavMeshData.h"

#include "platform/core/Files.h"
#include "platform/core/Log.h"

#include <recastnavigation/DebugDraw.h>
#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourDebugDraw.h>

#include <cmath>
#include <cstring>

namespace vt {

// Answers nearest-point and walking-distance queries on a Detour mesh, turns the mesh into
// coloured triangles and lines for display, and stores it in a bake file. save writes a
// BakeHeader, then a size and the raw bytes for each tile; load reads the same order back and
// gives Detour a tile only after the checksum and the tile's layout hold. NavMeshData owns the
// mesh and query, and init must succeed before they are used. hashBytes takes its running value as
// a parameter, so hashing tiles in turn equals hashing them joined.
uint64_t hashBytes(const void* bytes, size_t size, uint64_t h) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < size; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

// The query points into the mesh, so it goes first. Detour's free functions accept null, which
// covers an init that stopped halfway.
NavMeshData::~NavMeshData() {
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
}

// On false the object may still hold one or both allocations; the destructor frees them. The query
// is tied to this mesh, so the mesh must be initialised first.
bool NavMeshData::init(const dtNavMeshParams& params) {
    mesh = dtAllocNavMesh();
    query = dtAllocNavMeshQuery();
    if (!mesh || !query || dtStatusFailed(mesh->init(&params))) return false;
    return dtStatusSucceed(query->init(mesh, kNavQueryNodes));
}

NavMesh::NavMesh(std::unique_ptr<NavMeshData> data) : data_(std::move(data)) {}
NavMesh::~NavMesh() = default;

int NavMesh::polygonCount() const {
    return data_->polygons;
}

int NavMesh::tileCount() const {
    int n = 0;
    const dtNavMesh& m = *data_->mesh;
    for (int i = 0; i < m.getMaxTiles(); ++i)
        if (const dtMeshTile* t = m.getTile(i); t->header) ++n;
    return n;
}

uint64_t NavMesh::sourceHash() const {
    return data_->hash;
}

// halfExtents reaches out from p on both sides of each axis. onMesh is written only on success.
bool NavMesh::samplePosition(Vec3 p, Vec3 halfExtents, Vec3& onMesh) const {
    if (!isFinite(p) || empty()) return false;
    dtPolyRef ref = 0;
    float nearest[3];
    // Detour reads three floats from the address of x, so Vec3 must keep x, y and z next to each
    // other. Finding nothing in the box still counts as success but leaves the ref zero, so the
    // ref is tested as well.
    if (dtStatusFailed(data_->query->findNearestPoly(&p.x, &halfExtents.x, &data_->filter, &ref, nearest)) ||
        !ref)
        return false;
    onMesh = {nearest[0], nearest[1], nearest[2]};
    return true;
}

// Returns -1 when no complete walk is found; 0 is a real answer, for equal points, so test for a
// negative value. The length runs between the points as snapped to the mesh, not as given.
float NavMesh::pathLength(Vec3 from, Vec3 to) const {
    if (empty()) return -1;
    const float ext[3] = {2, 4, 2};
    dtPolyRef a = 0, b = 0;
    float pa[3], pb[3];
    const dtNavMeshQuery& q = *data_->query;
    q.findNearestPoly(&from.x, ext, &data_->filter, &a, pa);
    q.findNearestPoly(&to.x, ext, &data_->filter, &b, pb);
    if (!a || !b) return -1;
    constexpr int kMax = 2048;
    std::vector<dtPolyRef> polys(kMax);
    int n = 0;
    // polys receives the corridor of polygons from a towards b. A corridor longer than kMax is cut
    // off before b, so the test below turns it into -1 too.
    if (dtStatusFailed(q.findPath(a, b, pa, pb, &data_->filter, polys.data(), &n, kMax)) || n == 0) return -1;
    // A path that ends short of the goal is no walk to it.
    if (polys[static_cast<size_t>(n - 1)] != b) return -1;
    std::vector<float> pts(kMax * 3);
    int np = 0;
    // Pulls the corridor tight into corner points; for corners (0,0,0), (3,0,0) and (3,0,4) the
    // loop adds 3 and 4 to give 7.
    q.findStraightPath(pa, pb, polys.data(), n, pts.data(), nullptr, nullptr, &np, kMax);
    float len = 0;
    for (int i = 1; i < np; ++i)
        len += dtVdist(&pts[static_cast<size_t>(i - 1) * 3], &pts[static_cast<size_t>(i) * 3]);
    return len;
}

namespace {

// Collects what Detour's debug drawing emits as plain triangles and lines.
class DebugCollector : public duDebugDraw {
public:
    explicit DebugCollector(NavDebugGeometry& out) : out_(out) {}
    void depthMask(bool) override {}
    void texture(bool) override {}
    // Detour announces the primitive once and then sends its vertices one at a time, so prim_ must
    // be kept between calls. Clearing pending_ keeps corners of one batch out of the next.
    void begin(duDebugDrawPrimitives prim, float) override {
        prim_ = prim;
        pending_.clear();
    }
    void vertex(const float* pos, unsigned int color) override { add(pos[0], pos[1], pos[2], color); }
    void vertex(const float x, const float y, const float z, unsigned int color) override {
        add(x, y, z, color);
    }
    void vertex(const float* pos, unsigned int color, const float*) override {
        add(pos[0], pos[1], pos[2], color);
    }
    void vertex(const float x, const float y, const float z, unsigned int color, const float,
                const float) override {
        add(x, y, z, color);
    }
    void end() override {}

private:
    // Detour packs a colour with red in the lowest byte and alpha in the highest: 0xff0080ff
    // becomes red 1, green about 0.5, blue 0, alpha 1.
    void add(float x, float y, float z, unsigned int c) {
        NavDebugVertex v{{x, y, z},
                         {static_cast<float>(c & 0xff) / 255.0f, static_cast<float>((c >> 8) & 0xff) / 255.0f,
                          static_cast<float>((c >> 16) & 0xff) / 255.0f,
                          static_cast<float>((c >> 24) & 0xff) / 255.0f}};
        switch (prim_) {
        case DU_DRAW_TRIS:
            out_.triangles.push_back(v);
            break;
        case DU_DRAW_LINES:
            out_.lines.push_back(v);
            break;
        case DU_DRAW_QUADS:
            // Quads arrive as four corners; the view wants two triangles.
            pending_.push_back(v);
            if (pending_.size() == 4) {
                for (int i : {0, 1, 2, 0, 2, 3}) out_.triangles.push_back(pending_[static_cast<size_t>(i)]);
                pending_.clear();
            }
            break;
        case DU_DRAW_POINTS:
            break;
        }
    }
    NavDebugGeometry& out_;
    duDebugDrawPrimitives prim_ = DU_DRAW_TRIS;
    std::vector<NavDebugVertex> pending_;
};

// Written to disk as raw memory, so a change to the fields or to dtNavMeshParams changes the file
// format and needs a new version. load compares with its own literal magic and version, which must
// change along with these.
struct BakeHeader {
    char magic[4] = {'V', 'T', 'N', 'V'};
    uint32_t version = 1;
    uint64_t sourceHash = 0;
    uint64_t checksum = 0;
    dtNavMeshParams params{};
    uint32_t tileCount = 0;
    int32_t polygons = 0;
};

size_t align4(size_t s) {
    return (s + 3) & ~size_t(3);
}

// The size Detour's own layout gives a tile with these counts; a tile whose size differs is damaged. Counts
// are checked against the file's size first, so that no sum can wrap around.
bool sizeMatches(const dtMeshHeader& h, size_t size) {
    for (int c : {h.vertCount, h.polyCount, h.maxLinkCount, h.detailMeshCount, h.detailVertCount,
                  h.detailTriCount, h.bvNodeCount, h.offMeshConCount})
        if (c < 0 || static_cast<size_t>(c) > size) return false;
    auto n = [](int c) { return static_cast<size_t>(c); };
    return align4(sizeof(dtMeshHeader)) + align4(sizeof(float) * 3 * n(h.vertCount)) +
               align4(sizeof(dtPoly) * n(h.polyCount)) + align4(sizeof(dtLink) * n(h.maxLinkCount)) +
               align4(sizeof(dtPolyDetail) * n(h.detailMeshCount)) +
               align4(sizeof(float) * 3 * n(h.detailVertCount)) + align4(4 * n(h.detailTriCount)) +
               align4(sizeof(dtBVNode) * n(h.bvNodeCount)) +
               align4(sizeof(dtOffMeshConnection) * n(h.offMeshConCount)) ==
           size;
}

// Every index in the tile points inside it, so that queries can trust what they read. Bake files ship with
// the game, but a damaged one must cost a rebuild, not a crash.
bool tileLooksSound(const std::vector<unsigned char>& bytes, int maxPolys) {
    if (bytes.size() < sizeof(dtMeshHeader)) return false;
    dtMeshHeader h;
    std::memcpy(&h, bytes.data(), sizeof h);
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) return false;
    if (h.polyCount < 0 || h.polyCount > maxPolys || h.offMeshConCount != 0) return false;
    if (!sizeMatches(h, bytes.size())) return false;
    size_t at = align4(sizeof(dtMeshHeader));
    // Returns the start of the next section and moves the position past it. Calls must follow
    // Detour's section order, and those whose result is dropped are there only to advance.
    // sizeMatches has already shown that the sections fill the buffer exactly.
    auto section = [&](size_t size) {
        const unsigned char* p = bytes.data() + at;
        at += align4(size);
        return p;
    };
    section(sizeof(float) * 3 * static_cast<size_t>(h.vertCount));
    const unsigned char* polys = section(sizeof(dtPoly) * static_cast<size_t>(h.polyCount));
    section(sizeof(dtLink) * static_cast<size_t>(h.maxLinkCount));
    const unsigned char* details = section(sizeof(dtPolyDetail) * static_cast<size_t>(h.detailMeshCount));
    section(sizeof(float) * 3 * static_cast<size_t>(h.detailVertCount));
    const unsigned char* detailTris = section(4 * static_cast<size_t>(h.detailTriCount));
    const unsigned char* nodes = section(sizeof(dtBVNode) * static_cast<size_t>(h.bvNodeCount));
    if (h.detailMeshCount != h.polyCount) return false;
    for (int i = 0; i < h.polyCount; ++i) {
        dtPoly p;
        std::memcpy(&p, polys + sizeof(dtPoly) * static_cast<size_t>(i), sizeof p);
        if (p.vertCount < 3 || p.vertCount > DT_VERTS_PER_POLYGON || p.getType() != DT_POLYTYPE_GROUND)
            return false;
        for (int k = 0; k < p.vertCount; ++k) {
            if (p.verts[k] >= h.vertCount) return false;
            const unsigned short nei = p.neis[k];
            // Neighbours are stored as index plus one, with 0 for none, so with 10 polygons the
            // value 10 is valid and means polygon 9. DT_EXT_LINK marks an edge on the tile's
            // border, which holds no such index.
            if (!(nei & DT_EXT_LINK) && nei > h.polyCount) return false;
        }
        dtPolyDetail d;
        std::memcpy(&d, details + sizeof(dtPolyDetail) * static_cast<size_t>(i), sizeof d);
        if (d.vertBase + d.vertCount > static_cast<unsigned>(h.detailVertCount) ||
            d.triBase + d.triCount > static_cast<unsigned>(h.detailTriCount))
            return false;
        // Detour walks a polygon's boundary edges to find the closest point on it; a polygon whose detail
        // triangles mark none would leave it with no edge at all.
        bool boundary = false;
        for (unsigned t = d.triBase; t < d.triBase + d.triCount; ++t) {
            const unsigned char* tri = detailTris + t * 4;
            // Corner numbers count the polygon's own vertices first, then its detail vertices:
            // with 5 and 3, 0 to 7 are valid and 8 is refused.
            for (int k = 0; k < 3; ++k)
                if (tri[k] >= p.vertCount + d.vertCount) return false;
            // The fourth byte has two flag bits for each of three edges, six in all, so the top
            // two must be clear.
            if (tri[3] & 0xc0) return false;
            for (int e = 0; e < 3; ++e)
                boundary = boundary || (dtGetDetailTriEdgeFlags(tri[3], e) & DT_DETAIL_EDGE_BOUNDARY);
        }
        if (!boundary) return false;
    }
    for (int i = 0; i < h.bvNodeCount; ++i) {
        dtBVNode n;
        std::memcpy(&n, nodes + sizeof(dtBVNode) * static_cast<size_t>(i), sizeof n);
        if (n.i >= h.polyCount) return false;
    }
    return true;
}

} // namespace

NavDebugGeometry NavMesh::debugGeometry() const {
    NavDebugGeometry out;
    DebugCollector dd(out);
    duDebugDrawNavMesh(&dd, *data_->mesh, 0);
    return out;
}

bool NavMesh::save(const std::string& path) const {
    const dtNavMesh& m = *data_->mesh;
    BakeHeader h;
    h.sourceHash = data_->hash;
    h.params = *m.getParams();
    h.polygons = data_->polygons;
    std::vector<const dtMeshTile*> tiles;
    for (int i = 0; i < m.getMaxTiles(); ++i)
        if (const dtMeshTile* t = m.getTile(i); t->header && t->dataSize > 0) tiles.push_back(t);
    h.tileCount = static_cast<uint32_t>(tiles.size());
    uint64_t sum = kHashSeed;
    // load must hash the same bytes in the same order: tile data alone, without the header or the
    // size words.
    for (const dtMeshTile* t : tiles) sum = hashBytes(t->data, static_cast<size_t>(t->dataSize), sum);
    h.checksum = sum;

    std::string bytes(reinterpret_cast<const char*>(&h), sizeof h);
    for (const dtMeshTile* t : tiles) {
        auto size = static_cast<uint32_t>(t->dataSize);
        bytes.append(reinterpret_cast<const char*>(&size), sizeof size);
        bytes.append(reinterpret_cast<const char*>(t->data), static_cast<size_t>(t->dataSize));
    }
    std::string error;
    if (!writeFile(path, bytes, error)) {
        Log::write("Navigation bake file '" + path + "' couldn't be written: " + error);
        return false;
    }
    return true;
}

// Null means there is no usable bake: a missing file and a different source hash are quiet, while
// the other failures log a line through damaged. On an early return the unique_ptr frees a
// half-filled mesh.
std::unique_ptr<NavMesh> NavMesh::load(const std::string& path, uint64_t expectedHash) {
    auto damaged = [&path](const std::string& why) -> std::unique_ptr<NavMesh> {
        Log::write("Navigation bake file '" + path + "' is damaged (" + why + "); rebuilding");
        return nullptr;
    };
    std::string file, error;
    // The quiet case depends on readFile's exact error text; a different wording there would log
    // missing files as damaged.
    if (!readFile(path, file, error, kMaxDataFileBytes))
        return error == "no such file" ? nullptr : damaged(error);
    // The file is read in one go and taken apart from memory.
    size_t at = 0;
    auto take = [&](void* out, size_t n) {
        if (file.size() - at < n) return false;
        // An empty tile has no buffer to copy into, and memcpy must not be handed a null pointer.
        if (n > 0) std::memcpy(out, file.data() + at, n);
        at += n;
        return true;
    };
    BakeHeader h;
    if (!take(&h, sizeof h)) return damaged("short header");
    if (std::memcmp(h.magic, "VTNV", 4) != 0 || h.version != 1) return damaged("not a bake file");
    // A bake made from other source data is out of date, not damaged, so nothing is logged.
    if (h.sourceHash != expectedHash) return nullptr;
    // The parameters size Detour's own allocations, so they are checked before Detour sees them.
    const dtNavMeshParams& p = h.params;
    constexpr int kMaxCount = 1 << 20;
    bool sane = p.maxTiles > 0 && p.maxTiles <= kMaxCount && p.maxPolys > 0 && p.maxPolys <= kMaxCount &&
                std::isfinite(p.tileWidth) && std::isfinite(p.tileHeight) && p.tileWidth > 0 &&
                p.tileHeight > 0 && std::isfinite(p.orig[0]) && std::isfinite(p.orig[1]) &&
                std::isfinite(p.orig[2]);
    if (!sane) return damaged("mesh parameters");
    if (h.tileCount > static_cast<uint32_t>(h.params.maxTiles)) return damaged("tile count");

    auto data = std::make_unique<NavMeshData>();
    if (!data->init(h.params)) return damaged("mesh parameters");
    data->hash = h.sourceHash;
    data->polygons = h.polygons;
    std::vector<std::vector<unsigned char>> tiles(h.tileCount);
    uint64_t sum = kHashSeed;
    // All tiles are read and hashed before the first is added, because the checksum can be
    // compared only at the end.
    for (auto& bytes : tiles) {
        uint32_t size = 0;
        constexpr uint32_t kMaxTileBytes = 64u << 20;
        // The limit of 64 MiB is tested before resize, so a corrupt size cannot ask for a huge
        // allocation.
        if (!take(&size, sizeof size) || size > kMaxTileBytes) return damaged("tile size");
        bytes.resize(size);
        if (!take(bytes.data(), size)) return damaged("short tile");
        sum = hashBytes(bytes.data(), bytes.size(), sum);
    }
    if (sum != h.checksum) return damaged("checksum");
    for (const auto& bytes : tiles) {
        if (!tileLooksSound(bytes, h.params.maxPolys)) return damaged("tile layout");
        // DT_TILE_FREE_DATA makes Detour release the tile with dtFree, so it needs a dtAlloc copy
        // rather than the vector's own memory.
        auto* copy = static_cast<unsigned char*>(dtAlloc(bytes.size(), DT_ALLOC_PERM));
        std::memcpy(copy, bytes.data(), bytes.size());
        if (dtStatusFailed(
                data->mesh->addTile(copy, static_cast<int>(bytes.size()), DT_TILE_FREE_DATA, 0, nullptr))) {
            // A rejected tile still belongs to us; ownership passes to the mesh only when addTile
            // succeeds.
            dtFree(copy);
            return damaged("tile rejected");
        }
    }
    return std::make_unique<NavMesh>(std::move(data));
}

} // namespace vt
