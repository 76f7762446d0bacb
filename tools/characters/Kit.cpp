// The generator's shared pieces: number formatting, the skeleton, mesh building and the mesh file writers.
#include "Kit.h"

#include <cstdio>
#include <sstream>
#include <tuple>

namespace kit {

// Four significant digits keep the files small: 1.23456 becomes 1.235. Tiny values are written as
// a plain 0, which also avoids "-0" and rounding noise such as 1e-09.
std::string num(float v) {
    if (std::fabs(v) < 5e-5f) return "0";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4g", v);
    return buf;
}

std::string vec(V3 v) {
    return num(v.x) + ", " + num(v.y) + ", " + num(v.z);
}

// A parent is given by its position in this table, and the same positions are written as joints,
// so inserting a bone in the middle renumbers those after it. The hips stand at 2 * 0.44 + 0.07 =
// 0.95, which leaves the ankles at 0.03.
const std::vector<Bone>& skeleton() {
    const float shoulders = 0.2f, legLen = 0.44f, hipY = 2 * legLen + 0.07f;
    static const std::vector<Bone> bones = {
        {"hips", -1, {0, hipY, 0}},
        {"spine", 0, {0, 0.12f, 0}},
        {"chest", 1, {0, 0.18f, 0}},
        {"neck", 2, {0, 0.22f, 0}},
        {"head", 3, {0, 0.08f, 0}},
        {"upperArm.L", 2, {-shoulders, 0.19f, 0}},
        {"lowerArm.L", 5, {0, -0.28f, 0}},
        {"hand.L", 6, {0, -0.25f, 0}},
        {"upperArm.R", 2, {shoulders, 0.19f, 0}},
        {"lowerArm.R", 8, {0, -0.28f, 0}},
        {"hand.R", 9, {0, -0.25f, 0}},
        {"upperLeg.L", 0, {-0.1f, -0.04f, 0}},
        {"lowerLeg.L", 11, {0, -legLen, 0}},
        {"foot.L", 12, {0, -legLen, 0}},
        {"upperLeg.R", 0, {0.1f, -0.04f, 0}},
        {"lowerLeg.R", 14, {0, -legLen, 0}},
        {"foot.R", 15, {0, -legLen, 0}},
    };
    return bones;
}

// An unknown name gives -1, the same value that marks the root's missing parent, so restPosition()
// then adds no offset at all.
int boneIndex(const std::string& name) {
    const auto& bones = skeleton();
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == name) return static_cast<int>(i);
    return -1;
}

// Walks up to the root and sums the offsets. Plain addition is enough because bones carry no
// rotation at rest.
V3 restPosition(int i) {
    V3 p;
    for (; i >= 0; i = skeleton()[i].parent) p = p + skeleton()[i].offset;
    return p;
}

namespace {

V3 cross(V3 a, V3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

V3 normalized(V3 v) {
    float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A zero vector, as from a quad collapsed to a line, yields straight up instead of a division
    // by zero.
    return l > 0 ? v * (1 / l) : V3{0, 1, 0};
}

// Turns `a` toward `b` (both axes of a frame) by `degrees`.
std::pair<V3, V3> turn(V3 a, V3 b, float degrees) {
    float r = degrees * 3.14159265f / 180, c = std::cos(r), s = std::sin(r);
    // Both axes are turned by the same angle, so they stay perpendicular and keep their lengths.
    return {a * c + b * s, b * c - a * s};
}

} // namespace

// Turns about the frame's own x axis, so chained calls build on the axes already turned. A
// positive angle tips y toward z: at 90 degrees y points where z was.
Frame Frame::pitched(float degrees) const {
    Frame f = *this;
    std::tie(f.y, f.z) = turn(y, z, degrees);
    return f;
}

Frame Frame::rolled(float degrees) const {
    Frame f = *this;
    std::tie(f.x, f.y) = turn(x, y, degrees);
    return f;
}

// The per-vertex arrays grow together and share one index, so vertices must be added through here.
// Colours are capped at 1, as white 0.95 with a lift of 1.1 would reach 1.045.
void Mesh::vertex(int bone, V3 p, V3 n, float lift) {
    positions.push_back(p);
    normals.push_back(n);
    colors.push_back(
        {std::fmin(1.0f, paint.r * lift), std::fmin(1.0f, paint.g * lift), std::fmin(1.0f, paint.b * lift)});
    bones.push_back(bone);
    // The cloth texture's left half is the cloth, its right half plain white for everything else.
    auto frac = [](float f) { return f - std::floor(f); };
    // Cloth stays between u 0.04 and 0.46, clear of the plain half, and repeats three times per
    // unit. Using floor keeps negative positions in range: x + z = -0.1 gives a fraction of 0.7
    // and u 0.334.
    us.push_back(cloth ? 0.04f + 0.42f * frac((p.x + p.z) * 3) : 0.9f);
    vs.push_back(cloth ? frac(p.y * 3) : 0.5f);
}

// Corners must run counter-clockwise seen from outside, since the normal comes from the first
// three. Vertices are not shared between quads, which gives each face its own flat normal.
void Mesh::quad(int bone, V3 a, V3 b, V3 c, V3 d, float lift) {
    V3 n = normalized(cross(b - a, c - a));
    int base = static_cast<int>(positions.size());
    for (V3 p : {a, b, c, d}) vertex(bone, p, n, lift);
    triangles.insert(triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// The bits of a corner's number choose the high side in x, y and z. Taper shrinks the high-y end
// about the box's own centre before the frame is applied: -0.1 to 0.1 with 0.85 ends at -0.085 to
// 0.085. The low corner must be the smaller one, or faces turn inside out.
void Mesh::box(int bone, V3 lo, V3 hi, float taper, const Frame& f) {
    auto corner = [&](int i) {
        V3 c{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
        if (i & 2) {
            float mx = (lo.x + hi.x) / 2, mz = (lo.z + hi.z) / 2;
            c.x = mx + (c.x - mx) * taper;
            c.z = mz + (c.z - mz) * taper;
        }
        return f.point(c);
    };
    // Faces as corner quads, counter-clockwise seen from outside; the top a shade lighter so that the
    // low-poly shapes read.
    const int faces[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4},
                             {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
    for (int k = 0; k < 6; ++k)
        quad(bone, corner(faces[k][0]), corner(faces[k][1]), corner(faces[k][2]), corner(faces[k][3]),
             k == 3 ? 1.1f : 1.0f);
}

void Mesh::prism(int bone, const Frame& f, float radius, float y0, float y1, int sides, float taper) {
    auto ring = [&](int i, float y, float r) {
        // The half step puts a flat side, not an edge, toward +z. The radius reaches the edges, so
        // with eight sides the flats lie at about 0.92 of it.
        float a = 6.2831853f * (static_cast<float>(i) + 0.5f) / static_cast<float>(sides);
        return f.point({std::sin(a) * r, y, std::cos(a) * r});
    };
    for (int i = 0; i < sides; ++i)
        quad(bone, ring(i, y0, radius), ring(i + 1, y0, radius), ring(i + 1, y1, radius * taper),
             ring(i, y1, radius * taper), 1.0f);
    // Caps as fans around their centres.
    for (int cap = 0; cap < 2; ++cap) {
        float y = cap ? y1 : y0, r = cap ? radius * taper : radius;
        // A taper of 0 makes a pointed end, which has no cap to draw.
        if (r <= 0) continue;
        V3 n = f.dir({0, cap ? 1.0f : -1.0f, 0});
        int centre = static_cast<int>(positions.size());
        vertex(bone, f.point({0, y, 0}), n, cap ? 1.1f : 1.0f);
        for (int i = 0; i < sides; ++i) vertex(bone, ring(i, y, r), n, cap ? 1.1f : 1.0f);
        for (int i = 0; i < sides; ++i) {
            // The modulo joins the last rim vertex to the first. The bottom cap lists its rim in
            // reverse so that it too faces outward.
            int a = centre + 1 + i, b = centre + 1 + (i + 1) % sides;
            if (cap)
                triangles.insert(triangles.end(), {centre, a, b});
            else
                triangles.insert(triangles.end(), {centre, b, a});
        }
    }
}

// Cloth coordinates end at 0.46 and plain ones are 0.9, so 0.5 tells them apart. A mesh without
// cloth is written without uvs.
bool Mesh::textured() const {
    for (float u : us)
        if (u < 0.5f) return true;
    return false;
}

namespace {

// Ends with a comma after its last array, so further entries must follow, and writeIndices() must
// come last to close the object.
void writeCommon(std::ostringstream& o, const Mesh& m) {
    o << "  \"positions\": [";
    for (size_t i = 0; i < m.positions.size(); ++i) o << (i ? ", " : "") << vec(m.positions[i]);
    o << "],\n  \"normals\": [";
    for (size_t i = 0; i < m.normals.size(); ++i) o << (i ? ", " : "") << vec(m.normals[i]);
    o << "],\n  \"colors\": [";
    for (size_t i = 0; i < m.colors.size(); ++i)
        o << (i ? ", " : "") << num(m.colors[i].r) << ", " << num(m.colors[i].g) << ", " << num(m.colors[i].b)
          << ", 1";
    o << "],\n";
    if (m.textured()) {
        o << "  \"uvs\": [";
        for (size_t i = 0; i < m.us.size(); ++i) o << (i ? ", " : "") << num(m.us[i]) << ", " << num(m.vs[i]);
        o << "],\n";
    }
}

void writeIndices(std::ostringstream& o, const Mesh& m) {
    o << "  \"indices\": [";
    for (size_t i = 0; i < m.triangles.size(); ++i) o << (i ? ", " : "") << m.triangles[i];
    o << "]\n}\n";
}

} // namespace

// Each vertex follows a single bone with full weight; the other three slots are padding. Bind
// positions are model-space sums, not offsets from the parent.
std::string skinnedMeshJson(const Mesh& m) {
    const auto& bones = skeleton();
    std::ostringstream o;
    o << "{\n  \"bones\": [";
    for (size_t i = 0; i < bones.size(); ++i)
        o << (i ? ",\n    " : "\n    ") << "{\"name\": \"" << bones[i].name << "\", \"bindPosition\": ["
          << vec(restPosition(static_cast<int>(i))) << "]}";
    o << "],\n";
    writeCommon(o, m);
    o << "  \"joints\": [";
    for (size_t i = 0; i < m.bones.size(); ++i) o << (i ? ", " : "") << m.bones[i] << ", 0, 0, 0";
    o << "],\n  \"weights\": [";
    for (size_t i = 0; i < m.bones.size(); ++i) o << (i ? ", " : "") << "1, 0, 0, 0";
    o << "],\n";
    writeIndices(o, m);
    return o.str();
}

// Leaves out bones, joints and weights, so the bone numbers given while building have no effect
// here.
std::string rigidMeshJson(const Mesh& m) {
    std::ostringstream o;
    o << "{\n";
    writeCommon(o, m);
    writeIndices(o, m);
    return o.str();
}

} // namespace kit
