// The Detour objects behind a NavMesh; only this folder's sources include this header.
#pragma once

#include "NavMesh.h"

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

namespace vt {

struct NavMeshData {
    NavMeshData() = default;
    ~NavMeshData();
    NavMeshData(const NavMeshData&) = delete;
    NavMeshData& operator=(const NavMeshData&) = delete;

    // Makes the empty tiled mesh and its query; false when Detour refuses the parameters.
    bool init(const dtNavMeshParams& params);

    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    uint64_t hash = 0;
    int polygons = 0;
};

// Search nodes for path queries; enough for the longest walks across a 180 m level.
constexpr int kNavQueryNodes = 4096;

} // namespace vt

namespace vt {

constexpr uint64_t kHashSeed = 1469598103934665603ull;
// 64-bit FNV-1a, continued from `h`: keys bake files to their source and checks their contents.
uint64_t hashBytes(const void* bytes, size_t size, uint64_t h = kHashSeed);

} // namespace vt
