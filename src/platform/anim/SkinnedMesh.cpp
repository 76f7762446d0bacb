// The skinned mesh file reader behind SkinnedMesh.h.
#include "SkinnedMesh.h"

#include "AnimFile.h"
#include "platform/core/World.h"

#include <algorithm>
#include <cmath>

namespace vt {

// Turns a mesh asset into checked arrays and carries mesh fields to and from saved data as asset
// paths. A load runs through the shared asset cache: bones are read first, since each vertex's
// joints are checked against the bone count, then the vertex arrays, then the triangles, which are
// checked against the vertex count. Each bone's bind placement goes through the matrix inversion
// here, which divides by the scale and so needs one with no zero component. Bad input ends the
// load through the file reader's fail call, and the code after each check relies on that.
Mat4 inverseTrs(Vec3 t, Quat r, Vec3 s) {
    // (T R S)^-1 = S^-1 R^-1 T^-1: the rotation's transpose with its rows divided by the scale.
    Mat4 m = Mat4::trs(Vec3{}, r.inverse(), Vec3::one());
    const float inv[3] = {1 / s.x, 1 / s.y, 1 / s.z};
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row) m.m[c * 4 + row] *= inv[row];
    // Taken while the translation column is still zero, so only the rotation and scale act on -t.
    // With t = (2, 0, 0), no rotation and scale (2, 1, 1) this gives (-1, 0, 0), and the point (2,
    // 0, 0) maps back to the origin.
    Vec3 back = m.transformPoint(-t);
    m.m[12] = back.x;
    m.m[13] = back.y;
    m.m[14] = back.z;
    return m;
}

namespace {

// A missing key gives an empty list rather than an error; the caller decides which arrays it can
// do without.
std::vector<float> numbers(const anim::FileReader& f, const Data& root, const char* key, size_t group) {
    std::vector<float> out;
    Data d = root.get(key);
    if (!d.valid()) return out;
    f.array(d, key);
    if (d.size() % group) f.fail(key, "the count must be a multiple of " + std::to_string(group));
    out.reserve(d.size());
    for (size_t i = 0; i < d.size(); ++i)
        out.push_back(f.number(d.at(i), [&] { return std::string(key) + "[" + std::to_string(i) + "]"; }));
    return out;
}

Vec3 vec3(const anim::FileReader& f, const Data& d, Vec3 fallback, const std::string& item) {
    if (!d.valid()) return fallback;
    f.array(d, item);
    if (d.size() != 3) f.fail(item, "expected [x, y, z]");
    return {f.number(d.at(0), item), f.number(d.at(1), item), f.number(d.at(2), item)};
}

} // namespace

SkinnedMeshPtr SkinnedMesh::load(const std::string& assetPath) {
    return AssetCache::shared().get<SkinnedMesh>(assetPath, kMaxDataFileBytes, [&](AssetFile&& file) {
        anim::FileReader f(assetPath);
        Document doc = f.parse(file);
        Data root = f.object(doc.root(), "");
        // The renderer reads the same file for its vertices (and their colours); the bones are ours.
        f.onlyKeys(root, "",
                   {"bones", "positions", "normals", "uvs", "colors", "joints", "weights", "indices"});
        auto mesh = std::make_shared<SkinnedMesh>();
        mesh->path = assetPath;

        Data bones = f.array(root.get("bones"), "bones");
        for (size_t i = 0; i < bones.size(); ++i) {
            std::string item = "bone " + std::to_string(i);
            Data b = f.object(bones.at(i), item);
            f.onlyKeys(b, item, {"name", "bindPosition", "bindRotation", "bindScale"});
            std::string name = f.string(b.get("name"), item + ".name");
            // Errors name the bone by index until its name is known, and by name from here on.
            item = "bone \"" + name + "\"";
            Vec3 p = vec3(f, b.get("bindPosition"), Vec3{}, item + ".bindPosition");
            Vec3 e = vec3(f, b.get("bindRotation"), Vec3{}, item + ".bindRotation");
            Vec3 s = vec3(f, b.get("bindScale"), Vec3::one(), item + ".bindScale");
            // Must come before inverseTrs, which divides by each component.
            if (s.x == 0 || s.y == 0 || s.z == 0) f.fail(item + ".bindScale", "a bind scale cannot be 0");
            // Names and inverse bind poses grow together, so one bone index serves both.
            mesh->boneNames.push_back(name);
            mesh->inverseBindPoses.push_back(inverseTrs(p, Quat::euler(e), s));
        }
        // Keeps every bone index within the uint16_t that boneIndices stores.
        if (mesh->boneNames.empty() || mesh->boneNames.size() > 65535)
            f.fail("bones", "a mesh needs 1 to 65535 bones");

        auto pos = numbers(f, root, "positions", 3);
        auto nor = numbers(f, root, "normals", 3);
        auto uv = numbers(f, root, "uvs", 2);
        // Colours are checked but not kept in the mesh.
        auto col = numbers(f, root, "colors", 4);
        auto idx = numbers(f, root, "joints", 4);
        auto wts = numbers(f, root, "weights", 4);
        auto tri = numbers(f, root, "indices", 3);
        // The divisions here and below are exact because numbers() refuses partial groups;
        // otherwise 13 joints would pass as three vertices.
        size_t n = pos.size() / 3;
        if (n == 0) f.fail("positions", "a mesh needs vertices");
        if (!nor.empty() && nor.size() / 3 != n) f.fail("normals", "one normal per vertex");
        if (!uv.empty() && uv.size() / 2 != n) f.fail("uvs", "one texture coordinate per vertex");
        if (!col.empty() && col.size() / 4 != n) f.fail("colors", "one colour per vertex");
        if (idx.size() / 4 != n) f.fail("joints", "four bone indices per vertex");
        if (wts.size() / 4 != n) f.fail("weights", "four bone weights per vertex");
        for (size_t v = 0; v < n; ++v) {
            mesh->positions.push_back({pos[v * 3], pos[v * 3 + 1], pos[v * 3 + 2]});
            if (!nor.empty()) mesh->normals.push_back({nor[v * 3], nor[v * 3 + 1], nor[v * 3 + 2]});
            if (!uv.empty()) mesh->uvs.push_back({uv[v * 2], uv[v * 2 + 1]});
            std::array<uint16_t, 4> bi{};
            std::array<float, 4> bw{};
            float sum = 0;
            for (int k = 0; k < 4; ++k) {
                float i = idx[v * 4 + k];
                bw[k] = wts[v * 4 + k];
                // Tested as a float before the cast, since converting a negative or too large
                // value to uint16_t is undefined. An influence of weight 0 still needs a valid
                // index.
                if (i < 0 || i >= static_cast<float>(mesh->boneNames.size()) || i != std::floor(i))
                    f.fail("joints", "vertex " + std::to_string(v) + " names no bone of the mesh");
                // The sum alone would let 1.5 and -0.5 through.
                if (bw[k] < 0) f.fail("weights", "vertex " + std::to_string(v) + " has a negative weight");
                bi[k] = static_cast<uint16_t>(i);
                sum += bw[k];
            }
            // Allows for rounding in the file: three weights of 0.3333 pass, three of 0.33 do not.
            // The weights are stored as read, not rescaled.
            if (std::abs(sum - 1) > 1e-3f)
                f.fail("weights",
                       "the weights of vertex " + std::to_string(v) + " add up to " + std::to_string(sum));
            mesh->boneIndices.push_back(bi);
            mesh->boneWeights.push_back(bw);
        }
        for (size_t i = 0; i < tri.size(); ++i) {
            if (tri[i] < 0 || tri[i] >= static_cast<float>(n) || tri[i] != std::floor(tri[i]))
                f.fail("indices", "index " + std::to_string(i) + " names no vertex");
            mesh->triangles.push_back(static_cast<uint32_t>(tri[i]));
        }
        // Safe to read the first position, as a mesh without vertices has already failed.
        Vec3 lo = mesh->positions[0], hi = lo;
        for (Vec3 q : mesh->positions) {
            lo = {std::min(lo.x, q.x), std::min(lo.y, q.y), std::min(lo.z, q.z)};
            hi = {std::max(hi.x, q.x), std::max(hi.y, q.y), std::max(hi.z, q.z)};
        }
        mesh->boundsCentre = (lo + hi) * 0.5f;
        // Half the box's diagonal, so the sphere holds the whole box: a 2 by 2 by 1 box has
        // diagonal 3 and radius 1.5.
        mesh->boundsRadius = (hi - lo).length() * 0.5f;
        return mesh;
    });
}

void readValue(const Data& d, SkinnedMeshPtr& v, ReadContext& c) {
    // Cleared first, so null data leaves no mesh instead of the previous one.
    v = nullptr;
    if (d.isNull()) return;
    if (!d.isString()) c.fail("a skinned mesh is named by its asset path, found " + d.kind());
    v = SkinnedMesh::load(d.string());
}

void writeValue(DataOut o, const SkinnedMeshPtr& v, WriteContext&) {
    if (v)
        o.setString(v->path);
    else
        o.setNull();
}

} // namespace vt
