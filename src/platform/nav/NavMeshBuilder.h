// Builds a navigation mesh from world-space triangles with Recast, tile by tile.
#pragma once

#include "NavMesh.h"
#include "NavSettings.h"

#include <memory>
#include <vector>

namespace vt {

class NavMeshBuilder {
public:
    // Never null: geometry with nothing walkable (or no geometry at all) gives an empty mesh.
    static std::unique_ptr<NavMesh> build(const std::vector<Vec3>& verts, const std::vector<int>& tris,
                                          const NavSettings& settings);
    // The key of a bake file: changes with any vertex, triangle or setting.
    static uint64_t hashInput(const std::vector<Vec3>& verts, const std::vector<int>& tris,
                              const NavSettings& settings);
};

} // namespace vt
