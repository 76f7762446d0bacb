// Built-in primitives (sized as level designers expect: a unit cube, a unit-diameter sphere, a two-unit
// capsule and cylinder, a ten-unit floor plane, a unit quad) and the mesh file reader.
#include "Mesh.h"

#include "Data.h"
#include "Files.h"
#include "World.h"

#include <functional>
#include <map>

namespace vt {
namespace {

// Fills a MeshData either from a shape generator picked by name or from the JSON text of a mesh
// file. The generators append vertices and indices through MeshBuilder and need not care about
// winding, while the file reader checks every count and index before the data is used. Both routes
// settle the triangle winding against the normals, or derive the normals from the winding, and
// then pass through the same last step, which fills in missing vertex attributes and measures the
// bounds. Positions, indices and normals must therefore be in place before triangles are oriented.
class MeshBuilder {
public:
    explicit MeshBuilder(MeshData& m) : m_(m) {}
    uint32_t vertex(Vec3 p, Vec3 n, Vec2 uv) {
        m_.positions.push_back(p);
        m_.normals.push_back(n);
        m_.uvs.push_back(uv);
        return static_cast<uint32_t>(m_.positions.size() - 1);
    }
    // Triangles squeezed to nothing (at a sphere's poles) are left out.
    void tri(uint32_t a, uint32_t b, uint32_t c) {
        const auto& p = m_.positions;
        // The cross product is twice the triangle's area, so this squared test drops areas below
        // about half a millionth. All three vertices must have been added first.
        if (cross(p[b] - p[a], p[c] - p[a]).sqrLength() < 1e-12f) return;
        m_.indices.insert(m_.indices.end(), {a, b, c});
    }
    // Two triangles over a grid cell given corner by corner around it.
    void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        // The cell is split along a-c. In a row that touches a sphere's pole one of the two
        // triangles has no area and is dropped, leaving the other.
        tri(a, b, c);
        tri(a, c, d);
    }

private:
    MeshData& m_;
};

void cube(MeshData& m) {
    MeshBuilder b(m);
    const Vec3 normals[6] = {Vec3::right(), Vec3::left(),    Vec3::up(),
                             Vec3::down(),  Vec3::forward(), Vec3::back()};
    // Corners are not shared between faces, since each face needs its own flat normal: 6 faces of
    // 4 vertices make 24.
    for (Vec3 n : normals) {
        // Two axes spanning the face.
        Vec3 u = std::abs(n.y) > 0.5f ? Vec3::right() : Vec3::up();
        // With n and u perpendicular unit vectors, v is a unit vector too, so half steps reach the
        // corners. For the right face n = (1,0,0), u = (0,1,0), v = (0,0,1), and the first corner
        // is (0.5,-0.5,-0.5).
        Vec3 v = cross(n, u);
        Vec3 c = n * 0.5f;
        uint32_t i0 = b.vertex(c - u * 0.5f - v * 0.5f, n, {0, 1});
        uint32_t i1 = b.vertex(c + u * 0.5f - v * 0.5f, n, {1, 1});
        uint32_t i2 = b.vertex(c + u * 0.5f + v * 0.5f, n, {1, 0});
        uint32_t i3 = b.vertex(c - u * 0.5f + v * 0.5f, n, {0, 0});
        b.quad(i0, i1, i2, i3);
    }
}

// A surface of revolution about y: `profile(t)` gives (radius, height) and `normalAt(t)` the profile's
// outward normal in (radial, up) terms, for t from 0 (bottom) to 1 (top).
void lathe(MeshData& m, int rings, const std::function<Vec2(float)>& profile,
           const std::function<Vec2(float)>& normalAt) {
    MeshBuilder b(m);
    constexpr int kSegments = 24;
    // Indices are counted from here, so a surface can be added to a mesh that already holds
    // vertices.
    uint32_t first = static_cast<uint32_t>(m.positions.size());
    for (int r = 0; r <= rings; ++r) {
        // `rings` must be at least 1, or this divides zero by zero.
        float t = static_cast<float>(r) / static_cast<float>(rings);
        Vec2 p = profile(t);
        Vec2 n = normalAt(t);
        // Each ring has 25 vertices for 24 segments: the last repeats the first's position but
        // carries u = 1 instead of 0, so the texture does not run backwards across the seam.
        for (int s = 0; s <= kSegments; ++s) {
            float a = 2 * kPi * static_cast<float>(s) / kSegments;
            Vec3 radial{std::sin(a), 0, std::cos(a)};
            b.vertex(radial * p.x + Vec3{0, p.y, 0}, (radial * n.x + Vec3{0, n.y, 0}).normalized(),
                     {static_cast<float>(s) / kSegments, 1 - t});
        }
    }
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < kSegments; ++s) {
            // A ring is 25 vertices long, so the vertex above i is i + 25. For r = 1, s = 2 and
            // first = 0 the cell is 27, 28, 53, 52.
            uint32_t i = first + static_cast<uint32_t>(r * (kSegments + 1) + s);
            b.quad(i, i + 1, i + kSegments + 2, i + kSegments + 1);
        }
}

void disc(MeshData& m, float y, Vec3 n) {
    MeshBuilder b(m);
    constexpr int kSegments = 24;
    // The centre comes first and the 25 rim vertices directly after it, which is what the indices
    // centre + 1 + s and centre + 2 + s rely on.
    uint32_t centre = b.vertex({0, y, 0}, n, {0.5f, 0.5f});
    for (int s = 0; s <= kSegments; ++s) {
        float a = 2 * kPi * static_cast<float>(s) / kSegments;
        b.vertex({0.5f * std::sin(a), y, 0.5f * std::cos(a)}, n,
                 {0.5f + 0.5f * std::sin(a), 0.5f - 0.5f * std::cos(a)});
    }
    // The winding is the same whichever way n points. Orienting the triangles afterwards turns
    // those of an upward disc over and leaves a downward one as it is.
    for (uint32_t s = 0; s < kSegments; ++s) b.tri(centre, centre + 1 + s, centre + 2 + s);
}

void sphere(MeshData& m) {
    auto unit = [](float t) {
        // The angle runs from -90 to 90 degrees: t = 0 gives (0,-1), t = 0.5 gives (1,0) and t = 1
        // gives (0,1). On a unit circle the point is also its own outward normal, so one function
        // serves for both.
        float a = kPi * (t - 0.5f);
        return Vec2{std::cos(a), std::sin(a)};
    };
    lathe(
        m, 16, [&](float t) { return unit(t) * 0.5f; }, unit);
}

void capsule(MeshData& m) {
    // Hemispheres of radius 0.5 joined by a unit cylinder: two units tall in all.
    auto normalAt = [](float t) {
        // The lower quarter of t sweeps a quarter circle from straight down to straight out: t =
        // 0.125 is 45 degrees, giving about (0.71,-0.71). The next line mirrors it for the top.
        if (t < 0.25f) return Vec2{std::sin(kPi * t * 2), -std::cos(kPi * t * 2)};
        if (t > 0.75f) return Vec2{std::sin(kPi * (1 - t) * 2), std::cos(kPi * (1 - t) * 2)};
        return Vec2{1, 0};
    };
    // With 24 rings, t = 0.25 and t = 0.75 fall exactly on rings 6 and 18, so there is a ring at
    // each join between hemisphere and cylinder. A count not divisible by 4 would cut across the
    // joins.
    lathe(
        m, 24,
        [&](float t) {
            Vec2 n = normalAt(t);
            // The centre of the circle stays at -0.5 or 0.5 for the caps and slides between them
            // along the side: t = 0.5 gives 0. With the radius added, heights run from -1 to 1.
            float centre = t < 0.25f ? -0.5f : (t > 0.75f ? 0.5f : (t - 0.5f) * 2);
            return Vec2{n.x * 0.5f, centre + n.y * 0.5f};
        },
        normalAt);
}

void cylinder(MeshData& m) {
    // A straight side needs a single step from bottom to top. The caps are separate discs with
    // their own rim vertices, so the edge stays sharp instead of blending side and cap normals.
    lathe(
        m, 1,
        [](float t) {
            return Vec2{0.5f, t * 2 - 1};
        },
        [](float) {
            return Vec2{1, 0};
        });
    disc(m, 1, Vec3::up());
    disc(m, -1, Vec3::down());
}

void plane(MeshData& m) {
    MeshBuilder b(m);
    constexpr int kCells = 10;
    for (int z = 0; z <= kCells; ++z)
        for (int x = 0; x <= kCells; ++x)
            b.vertex({static_cast<float>(x) - 5, 0, static_cast<float>(z) - 5}, Vec3::up(),
                     {static_cast<float>(x) / kCells, 1 - static_cast<float>(z) / kCells});
    for (uint32_t z = 0; z < kCells; ++z)
        for (uint32_t x = 0; x < kCells; ++x) {
            // Rows are 11 vertices long. For z = 2, x = 3 the cell is 25, 26, 37, 36.
            uint32_t i = z * (kCells + 1) + x;
            b.quad(i, i + 1, i + kCells + 2, i + kCells + 1);
        }
}

void quad(MeshData& m) {
    MeshBuilder b(m);
    // The order in which C++ evaluates these four calls is not fixed, so the vertices may be
    // stored in another order. Each call returns its own vertex's index, so the corners still
    // reach the quad in the right sequence.
    b.quad(b.vertex({-0.5f, -0.5f, 0}, Vec3::back(), {0, 1}),
           b.vertex({0.5f, -0.5f, 0}, Vec3::back(), {1, 1}), b.vertex({0.5f, 0.5f, 0}, Vec3::back(), {1, 0}),
           b.vertex({-0.5f, 0.5f, 0}, Vec3::back(), {0, 0}));
}

const std::map<std::string, void (*)(MeshData&), std::less<>>& primitives() {
    // Being local to the function, the table is built on first use, whatever the start-up order of
    // other files. Names must match exactly, case included.
    static const std::map<std::string, void (*)(MeshData&), std::less<>> table{
        {"cube", cube},         {"sphere", sphere}, {"capsule", capsule},
        {"cylinder", cylinder}, {"plane", plane},   {"quad", quad}};
    return table;
}

// In this left-handed, y-up space a triangle that looks counter-clockwise from its front has
// cross(b - a, c - a) pointing away from the viewer, behind the face.
Vec3 faceNormal(const MeshData& m, size_t t) {
    // `t` is the position of the triangle's first index, a multiple of 3, not the triangle's
    // number.
    Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], c = m.positions[m.indices[t + 2]];
    // The length is twice the area, which gives computeNormals its weighting. The built-in quad's
    // first triangle has edges (1,0,0) and (1,1,0), whose cross is (0,0,1); negated it is
    // (0,0,-1), matching the quad's normal.
    return -cross(b - a, c - a);
}

// Turns every triangle to face where its vertex normals point, so that back faces can be culled whatever
// winding the shape was written with.
void orientTriangles(MeshData& m) {
    // Written as t + 2 < size, since size - 2 would wrap round for an empty list.
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        Vec3 n = m.normals[m.indices[t]] + m.normals[m.indices[t + 1]] + m.normals[m.indices[t + 2]];
        // Only the sign matters, so the summed normal needs no scaling. Swapping two corners
        // reverses the winding; a zero normal gives no direction and leaves the triangle alone.
        if (dot(faceNormal(m, t), n) < 0) std::swap(m.indices[t + 1], m.indices[t + 2]);
    }
}

// Smooth normals weighted by face area, for files that give none.
void computeNormals(MeshData& m) {
    // Vertices that no triangle uses keep this zero normal. The file's own winding decides which
    // way the others point.
    m.normals.assign(m.positions.size(), Vec3{});
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        Vec3 n = faceNormal(m, t);
        for (int k = 0; k < 3; ++k) m.normals[m.indices[t + k]] += n;
    }
    for (Vec3& n : m.normals) n = n.normalized();
}

void finish(MeshData& m) {
    // Afterwards there is one uv and one colour for each vertex even where the source gave none;
    // the default colour is opaque white.
    if (m.uvs.empty()) m.uvs.assign(m.positions.size(), Vec2{});
    if (m.colors.empty()) m.colors.assign(m.positions.size(), Color{});
    // Starting from the first vertex rather than from zero keeps the origin out of the box: a mesh
    // spanning x from 2 to 5 gets 2 as its minimum, not 0.
    m.boundsMin = m.boundsMax = m.positions.empty() ? Vec3{} : m.positions[0];
    for (Vec3 p : m.positions) {
        m.boundsMin = {std::min(m.boundsMin.x, p.x), std::min(m.boundsMin.y, p.y),
                       std::min(m.boundsMin.z, p.z)};
        m.boundsMax = {std::max(m.boundsMax.x, p.x), std::max(m.boundsMax.y, p.y),
                       std::max(m.boundsMax.z, p.z)};
    }
}

// Reads a flat array of numbers in groups of `width`, one group per vertex.
bool readGroups(const Data& root, const char* key, size_t width, size_t vertices, std::vector<float>& out,
                std::string& error) {
    Data d = root.get(key);
    out.clear();
    // An absent key is not an error. It leaves `out` empty, and the caller takes emptiness to mean
    // that the attribute was not given.
    if (!d.valid()) return true;
    // The exact count is what lets the caller index the groups later without further bounds
    // checks.
    if (!d.isArray() || d.size() != width * vertices) {
        error = std::string("\"") + key + "\" must be an array of " + std::to_string(width * vertices) +
                " numbers";
        return false;
    }
    out.reserve(d.size());
    for (size_t i = 0; i < d.size(); ++i) {
        if (!d.at(i).isNumber()) {
            error = std::string("\"") + key + "\"[" + std::to_string(i) + "] is not a number";
            return false;
        }
        out.push_back(static_cast<float>(d.at(i).number()));
    }
    return true;
}

} // namespace

bool isPrimitiveMesh(const std::string& name) {
    return primitives().count(name) != 0;
}

bool parseMesh(const std::string& text, MeshData& out, std::string& error) {
    // On failure `out` may be left partly filled, so it is only usable when the result is true.
    out = MeshData{};
    try {
        Document doc = Document::parse(text);
        Data root = doc.root();
        Data pos = root.get("positions");
        if (!pos.isArray() || pos.size() % 3 != 0 || pos.size() == 0) {
            error = "\"positions\" must be a non-empty array of x, y, z numbers";
            return false;
        }
        const size_t n = pos.size() / 3;
        std::vector<float> p, nn, uv, col, joints, weights;
        if (!readGroups(root, "positions", 3, n, p, error) || !readGroups(root, "normals", 3, n, nn, error) ||
            !readGroups(root, "uvs", 2, n, uv, error) || !readGroups(root, "colors", 4, n, col, error) ||
            !readGroups(root, "joints", 4, n, joints, error) ||
            !readGroups(root, "weights", 4, n, weights, error))
            return false;
        // There is at least one vertex, so an empty list here can only mean a missing key.
        if (joints.empty() != weights.empty()) {
            error = "\"joints\" and \"weights\" must be given together";
            return false;
        }
        Data idx = root.get("indices");
        if (!idx.isArray() || idx.size() % 3 != 0 || idx.size() == 0) {
            error = "\"indices\" must be a non-empty array of vertex triples";
            return false;
        }
        for (size_t i = 0; i < idx.size(); ++i) {
            Data v = idx.at(i);
            // The value is read only once it is known to be an integer, and tested for being
            // negative before the cast to an unsigned type. With 4 vertices, 0 to 3 pass.
            if (!v.isInteger() || v.integer() < 0 || static_cast<size_t>(v.integer()) >= n) {
                error =
                    "\"indices\"[" + std::to_string(i) + "] is not a vertex index below " + std::to_string(n);
                return false;
            }
            out.indices.push_back(static_cast<uint32_t>(v.integer()));
        }
        for (size_t i = 0; i < n; ++i) {
            out.positions.push_back({p[3 * i], p[3 * i + 1], p[3 * i + 2]});
            // Unit length gives each corner an equal say when orientTriangles sums the normals.
            if (!nn.empty())
                out.normals.push_back(Vec3{nn[3 * i], nn[3 * i + 1], nn[3 * i + 2]}.normalized());
            if (!uv.empty()) out.uvs.push_back({uv[2 * i], uv[2 * i + 1]});
            if (!col.empty())
                out.colors.push_back({col[4 * i], col[4 * i + 1], col[4 * i + 2], col[4 * i + 3]});
            if (!joints.empty()) {
                std::array<float, 4> j{}, w{};
                for (int k = 0; k < 4; ++k) {
                    j[k] = joints[4 * i + k];
                    w[k] = weights[4 * i + k];
                    // Bone indices are held as floats, so whole numbers have to be checked for: 47
                    // passes, 48 and 1.5 are refused.
                    if (j[k] < 0 || j[k] >= kMaxBones || j[k] != std::floor(j[k])) {
                        error = "\"joints\"[" + std::to_string(4 * i + k) + "] is not a bone index below " +
                                std::to_string(kMaxBones);
                        return false;
                    }
                }
                out.joints.push_back(j);
                out.weights.push_back(w);
            }
        }
    } catch (const DataError& e) {
        error = e.what();
        return false;
    }
    // Computed normals agree with the winding they came from. Given normals take precedence over
    // the winding, so there the triangles are turned instead.
    if (out.normals.empty())
        computeNormals(out);
    else
        orientTriangles(out);
    finish(out);
    return true;
}

bool loadMesh(const std::string& name, MeshData& out, std::string& error) {
    // Built-in names are tried first, so a file with the same name as a shape is not reached.
    auto it = primitives().find(name);
    if (it != primitives().end()) {
        // The generators append, so whatever the caller's mesh held must be cleared first.
        out = MeshData{};
        it->second(out);
        orientTriangles(out);
        finish(out);
        return true;
    }
    std::string text;
    if (!readFile(Assets::path(name), text, error)) {
        // This depends on the exact text that readFile reports; changing the wording there would
        // bring the plain file message back here.
        if (error == "no such file") error = "no such mesh file or primitive";
        return false;
    }
    return parseMesh(text, out, error);
}

} // namespace vt
