// Mesh data on the CPU side: the built-in primitives and the game's own mesh files, with optional vertex
// colours and bone weights for skinning. A mesh file (JSON under assets/meshes) holds flat number arrays,
// one group per vertex: "positions" (x y z), and optionally "normals" (x y z), "uvs" (u v), "colors"
// (r g b a), "joints" and "weights" (four bone indices and four weights); "indices" lists the triangles.
#pragma once

#include "Math.h"
#include "Object.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vt {

// Bones a skinned mesh may use: the renderer keeps the bone palette in vertex uniforms, which mobile parts
// keep small, and a mesh file naming a bone past it is refused.
constexpr int kMaxBones = 48;

struct MeshData {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs; // (0,0) is the image's top-left corner
    std::vector<Color> colors;
    // Four bone indices and weights per vertex; both empty for a rigid mesh.
    std::vector<std::array<float, 4>> joints;
    std::vector<std::array<float, 4>> weights;
    // Triangles wind counter-clockwise as seen from their front.
    std::vector<uint32_t> indices;
    Vec3 boundsMin, boundsMax;

    bool skinned() const { return !joints.empty(); }
    size_t triangleCount() const { return indices.size() / 3; }
};

// True for the names of the built-in shapes: cube, sphere, capsule, cylinder, plane, quad.
bool isPrimitiveMesh(const std::string& name);
// A built-in shape ("cube", ...) or a mesh file path under the asset folder ("meshes/ninja.json").
// On failure returns false and says why in `error`.
bool loadMesh(const std::string& name, MeshData& out, std::string& error);
// Parses the text of a mesh file.
bool parseMesh(const std::string& text, MeshData& out, std::string& error);

} // namespace vt
