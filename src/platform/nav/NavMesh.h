// A level's navigation mesh: built from its fixed geometry, queried for nearest points, stored in bake files
// and drawn for debugging.
#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vt {

struct NavDebugVertex {
    Vec3 position;
    Color color;
};

// Plain geometry for the debug view: three vertices per triangle, two per line.
struct NavDebugGeometry {
    std::vector<NavDebugVertex> triangles;
    std::vector<NavDebugVertex> lines;
};

struct NavMeshData;

class NavMesh {
public:
    explicit NavMesh(std::unique_ptr<NavMeshData> data);
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // True when nothing in the level is walkable.
    bool empty() const { return polygonCount() == 0; }
    int polygonCount() const;
    int tileCount() const;
    // The hash of the geometry and settings it was built from.
    uint64_t sourceHash() const;

    // The closest point on the mesh within `halfExtents` of `p`; false when there is none.
    bool samplePosition(Vec3 p, Vec3 halfExtents, Vec3& onMesh) const;
    // Length of the shortest walk from `from` to `to` (both near the mesh); negative when there is no walk.
    float pathLength(Vec3 from, Vec3 to) const;
    NavDebugGeometry debugGeometry() const;

    // Writes the bake file: our header (with the source hash and a checksum) and the mesh's tiles.
    bool save(const std::string& path) const;
    // Reads a bake file; null (and a log line unless the file is simply missing or stale) when it is
    // missing, damaged or was built from different geometry or settings.
    static std::unique_ptr<NavMesh> load(const std::string& path, uint64_t expectedHash);

    // The library-side data, for the builder and the agent system of this folder.
    NavMeshData& data() const { return *data_; }

private:
    std::unique_ptr<NavMeshData> data_;
};

} // namespace vt
