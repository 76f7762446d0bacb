// Skinned mesh data: vertices with up to four bone influences each, the bones by name and their bind poses.
// The renderer uploads the vertices once and draws them with the palette the animation system computes.
#pragma once

#include "platform/core/Registry.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vt {

class SkinnedMesh;
using SkinnedMeshPtr = std::shared_ptr<const SkinnedMesh>;

class SkinnedMesh {
public:
    // The mesh file at `assetPath`, loaded once and shared. Throws LoadError naming the file and the item.
    static SkinnedMeshPtr load(const std::string& assetPath);

    std::string path;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    // Four per vertex; the weights of a vertex add up to 1.
    std::vector<std::array<uint16_t, 4>> boneIndices;
    std::vector<std::array<float, 4>> boneWeights;
    std::vector<uint32_t> triangles;
    // Bones by name, as they are named under the character's object.
    std::vector<std::string> boneNames;
    // Mesh space to each bone's space in the bind pose.
    std::vector<Mat4> inverseBindPoses;
    // A sphere around the bind pose in mesh space, for telling whether the character is in view.
    Vec3 boundsCentre;
    float boundsRadius = 0;
};

// A mesh field is written as its asset path, or null.
void readValue(const Data& d, SkinnedMeshPtr& v, ReadContext& c);
void writeValue(DataOut o, const SkinnedMeshPtr& v, WriteContext& c);

// The inverse of a placement: the matrix taking points from the placed frame back.
Mat4 inverseTrs(Vec3 t, Quat r, Vec3 s);

} // namespace vt
