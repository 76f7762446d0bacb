// Makes the level kit's own meshes (stairs, ramp, battlement, portcullis) as mesh files and its tiling
// textures (stone blocks, timber planks, cobbles) as PNGs. Fixed hashes instead of a random generator, so
// that every run writes the same bytes.
//
// Usage: make_kit ASSET_DIR   (writes ASSET_DIR/meshes/kit/*.json and ASSET_DIR/textures/kit/*.png)
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct V3 {
    float x, y, z;
};
// A mesh in the game's file layout: every piece fits the unit cube centred on the origin, like the built-in
// cube, so that a template places and scales it the same way.
struct MeshOut {
    std::vector<float> positions, normals, uvs;
    std::vector<uint32_t> indices;

    // A flat four-cornered face given counter-clockwise as seen from the side `n` points to; the texture
    // repeats `tiles` times along each edge.
    void face(V3 a, V3 b, V3 c, V3 d, V3 n, float tilesU = 1, float tilesV = 1) {
        auto first = static_cast<uint32_t>(positions.size() / 3);
        const V3 corners[4] = {a, b, c, d};
        const float uv[4][2] = {{0, tilesV}, {tilesU, tilesV}, {tilesU, 0}, {0, 0}};
        for (int i = 0; i < 4; ++i) {
            positions.insert(positions.end(), {corners[i].x, corners[i].y, corners[i].z});
            normals.insert(normals.end(), {n.x, n.y, n.z});
            uvs.insert(uvs.end(), {uv[i][0], uv[i][1]});
        }
        indices.insert(indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    }
    void triangle(V3 a, V3 b, V3 c, V3 n) {
        auto first = static_cast<uint32_t>(positions.size() / 3);
        for (V3 p : {a, b, c}) {
            positions.insert(positions.end(), {p.x, p.y, p.z});
            normals.insert(normals.end(), {n.x, n.y, n.z});
            uvs.insert(uvs.end(), {p.x + 0.5f, 0.5f - p.y});
        }
        indices.insert(indices.end(), {first, first + 1, first + 2});
    }
    // An axis-aligned box from `lo` to `hi`, with texture repeats that follow its size so that blocks keep
    // their proportions on the thin and the long faces.
    void box(V3 lo, V3 hi) {
        float sx = hi.x - lo.x, sy = hi.y - lo.y, sz = hi.z - lo.z;
        face({hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {hi.x, hi.y, lo.z}, {1, 0, 0}, sz,
             sy);
        face({lo.x, lo.y, hi.z}, {lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}, {-1, 0, 0}, sz,
             sy);
        face({lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}, {0, 1, 0}, sx,
             sz);
        face({lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, lo.y, lo.z}, {lo.x, lo.y, lo.z}, {0, -1, 0}, sx,
             sz);
        face({hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z}, {lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z}, {0, 0, 1}, sx,
             sy);
        face({lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z}, {0, 0, -1}, sx,
             sy);
    }
};

void writeList(std::ostream& out, const char* key, const auto& values, bool last = false) {
    out << "  \"" << key << "\": [";
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) out << (i % 12 == 0 ? ",\n    " : ", ");
        // Four decimals keep the files small and the corners exact at the unit sizes used here.
        double v = std::round(static_cast<double>(values[i]) * 10000.0) / 10000.0;
        out << (v == 0 ? 0.0 : v);
    }
    out << "]" << (last ? "\n" : ",\n");
}

bool saveMesh(const std::filesystem::path& file, const MeshOut& m) {
    std::ofstream out(file);
    out << "{\n";
    writeList(out, "positions", m.positions);
    writeList(out, "normals", m.normals);
    writeList(out, "uvs", m.uvs);
    writeList(out, "indices", m.indices, true);
    out << "}\n";
    return static_cast<bool>(out);
}

// Steps rising towards +z; each step's tread and riser, the stepped sides, the back and the underside.
MeshOut stairs(int steps) {
    MeshOut m;
    const float n = static_cast<float>(steps);
    for (int i = 0; i < steps; ++i) {
        float z0 = -0.5f + static_cast<float>(i) / n, z1 = -0.5f + static_cast<float>(i + 1) / n;
        float y0 = -0.5f + static_cast<float>(i) / n, y1 = -0.5f + static_cast<float>(i + 1) / n;
        m.face({-0.5f, y1, z0}, {0.5f, y1, z0}, {0.5f, y1, z1}, {-0.5f, y1, z1}, {0, 1, 0}, 1, 1 / n);
        m.face({-0.5f, y0, z0}, {0.5f, y0, z0}, {0.5f, y1, z0}, {-0.5f, y1, z0}, {0, 0, -1}, 1, 1 / n);
        m.face({0.5f, -0.5f, z0}, {0.5f, -0.5f, z1}, {0.5f, y1, z1}, {0.5f, y1, z0}, {1, 0, 0}, 1 / n,
               y1 + 0.5f);
        m.face({-0.5f, -0.5f, z1}, {-0.5f, -0.5f, z0}, {-0.5f, y1, z0}, {-0.5f, y1, z1}, {-1, 0, 0}, 1 / n,
               y1 + 0.5f);
    }
    m.face({0.5f, -0.5f, 0.5f}, {-0.5f, -0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {0, 0, 1});
    m.face({-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, -0.5f}, {-0.5f, -0.5f, -0.5f},
           {0, -1, 0});
    return m;
}

// A wedge rising from the front bottom edge to the back top edge.
MeshOut ramp() {
    MeshOut m;
    const float s = 1 / std::sqrt(2.0f);
    m.face({-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}, {0, s, -s},
           1, 1.41f);
    m.face({0.5f, -0.5f, 0.5f}, {-0.5f, -0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {0, 0, 1});
    m.face({-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, -0.5f}, {-0.5f, -0.5f, -0.5f},
           {0, -1, 0});
    m.triangle({0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {1, 0, 0});
    m.triangle({-0.5f, -0.5f, 0.5f}, {-0.5f, -0.5f, -0.5f}, {-0.5f, 0.5f, 0.5f}, {-1, 0, 0});
    return m;
}

// A parapet: a solid lower half and merlons with gaps between them on top.
MeshOut battlement(int merlons) {
    MeshOut m;
    m.box({-0.5f, -0.5f, -0.5f}, {0.5f, 0.0f, 0.5f});
    const float pitch = 1.0f / static_cast<float>(merlons);
    for (int i = 0; i < merlons; ++i) {
        float x0 = -0.5f + pitch * static_cast<float>(i) + pitch * 0.2f;
        m.box({x0, 0.0f, -0.5f}, {x0 + pitch * 0.6f, 0.5f, 0.5f});
    }
    return m;
}

// A portcullis: upright bars crossed by three rails, filling the unit square in x and y.
MeshOut portcullis(int bars) {
    MeshOut m;
    const float pitch = 1.0f / static_cast<float>(bars);
    for (int i = 0; i < bars; ++i) {
        float x = -0.5f + pitch * (static_cast<float>(i) + 0.5f);
        m.box({x - 0.03f, -0.5f, -0.3f}, {x + 0.03f, 0.5f, 0.3f});
    }
    for (float y : {-0.35f, 0.05f, 0.42f}) m.box({-0.5f, y - 0.04f, -0.5f}, {0.5f, y + 0.04f, 0.5f});
    return m;
}

// A unit cube meant to be scaled to `size`: each face repeats the texture once per `repeat` units, so that
// blocks, planks and cobbles keep their real size on the long and the thin faces alike.
MeshOut tiledBlock(V3 size, float repeat) {
    MeshOut m;
    float u = size.x / repeat, v = size.y / repeat, w = size.z / repeat;
    const float h = 0.5f;
    m.face({h, -h, -h}, {h, -h, h}, {h, h, h}, {h, h, -h}, {1, 0, 0}, w, v);
    m.face({-h, -h, h}, {-h, -h, -h}, {-h, h, -h}, {-h, h, h}, {-1, 0, 0}, w, v);
    m.face({-h, h, -h}, {h, h, -h}, {h, h, h}, {-h, h, h}, {0, 1, 0}, u, w);
    m.face({-h, -h, h}, {h, -h, h}, {h, -h, -h}, {-h, -h, -h}, {0, -1, 0}, u, w);
    m.face({h, -h, h}, {-h, -h, h}, {-h, h, h}, {h, h, h}, {0, 0, 1}, u, v);
    m.face({-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h}, {0, 0, -1}, u, v);
    return m;
}

// A roof cone over the unit disc, apex at the top: faceted, as a shingled roof of a round tower reads.
MeshOut cone(int segments) {
    MeshOut m;
    const float pi = 3.14159265f;
    for (int i = 0; i < segments; ++i) {
        float a0 = 2 * pi * static_cast<float>(i) / static_cast<float>(segments);
        float a1 = 2 * pi * static_cast<float>(i + 1) / static_cast<float>(segments);
        float am = (a0 + a1) / 2;
        V3 p0{0.5f * std::sin(a0), -0.5f, 0.5f * std::cos(a0)},
            p1{0.5f * std::sin(a1), -0.5f, 0.5f * std::cos(a1)};
        // The side's normal leans out by the slope of a cone one unit tall on a half-unit radius.
        const float up = 0.4472f, out = 0.8944f;
        m.triangle(p0, p1, {0, 0.5f, 0}, {out * std::sin(am), up, out * std::cos(am)});
        m.triangle(p1, p0, {0, -0.5f, 0}, {0, -1, 0});
    }
    return m;
}

// A round tower's shaft, two units tall on the unit disc like the built-in cylinder, but with the stone
// courses repeated `around` times round it and `up` times up it instead of stretched once.
MeshOut towerShaft(int segments, float around, float up) {
    MeshOut m;
    const float pi = 3.14159265f;
    for (int i = 0; i < segments; ++i) {
        float a0 = 2 * pi * static_cast<float>(i) / static_cast<float>(segments);
        float a1 = 2 * pi * static_cast<float>(i + 1) / static_cast<float>(segments);
        V3 d0{std::sin(a0), 0, std::cos(a0)}, d1{std::sin(a1), 0, std::cos(a1)};
        auto first = static_cast<uint32_t>(m.positions.size() / 3);
        float u0 = around * static_cast<float>(i) / static_cast<float>(segments);
        float u1 = around * static_cast<float>(i + 1) / static_cast<float>(segments);
        const V3 corners[4] = {{d0.x * 0.5f, -1, d0.z * 0.5f},
                               {d1.x * 0.5f, -1, d1.z * 0.5f},
                               {d1.x * 0.5f, 1, d1.z * 0.5f},
                               {d0.x * 0.5f, 1, d0.z * 0.5f}};
        const V3 normals[4] = {d0, d1, d1, d0};
        const float uvs[4][2] = {{u0, up}, {u1, up}, {u1, 0}, {u0, 0}};
        for (int k = 0; k < 4; ++k) {
            m.positions.insert(m.positions.end(), {corners[k].x, corners[k].y, corners[k].z});
            m.normals.insert(m.normals.end(), {normals[k].x, normals[k].y, normals[k].z});
            m.uvs.insert(m.uvs.end(), {uvs[k][0], uvs[k][1]});
        }
        m.indices.insert(m.indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
        m.triangle(corners[3], corners[2], {0, 1, 0}, {0, 1, 0});
        m.triangle(corners[1], corners[0], {0, -1, 0}, {0, -1, 0});
    }
    return m;
}

// ---- Textures

uint32_t hash(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}
float unit(uint32_t x, uint32_t y, uint32_t seed) {
    return static_cast<float>(hash(x, y, seed) & 0xffffu) / 65535.0f;
}
// Smooth value noise with a period of `period` cells, so that the texture tiles without seams.
float noise(float x, float y, int period, uint32_t seed) {
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    auto at = [&](int i, int j) {
        return unit(static_cast<uint32_t>(((i % period) + period) % period),
                    static_cast<uint32_t>(((j % period) + period) % period), seed);
    };
    auto smooth = [](float t) { return t * t * (3 - 2 * t); };
    float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * smooth(fx);
    float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * smooth(fx);
    return a + (b - a) * smooth(fy);
}

constexpr int kSize = 128;

// Grey levels near white: the material's colour gives the hue, the texture only the pattern.
bool saveTexture(const std::filesystem::path& file, const std::function<float(int, int)>& shade) {
    std::vector<uint8_t> px(kSize * kSize * 4);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            float v = std::clamp(shade(x, y), 0.0f, 1.0f);
            auto g = static_cast<uint8_t>(std::lround(v * 255));
            uint8_t* p = &px[(static_cast<size_t>(y) * kSize + static_cast<size_t>(x)) * 4];
            p[0] = p[1] = p[2] = g;
            p[3] = 255;
        }
    return stbi_write_png(file.string().c_str(), kSize, kSize, 4, px.data(), kSize * 4) != 0;
}

// Ashlar in running bond: four courses of two blocks, each block a little lighter or darker, mortar joints
// darker, a fine grain over all.
float stone(int x, int y) {
    const int courseH = kSize / 4, blockW = kSize / 2;
    int course = y / courseH;
    int shifted = (x + (course % 2) * blockW / 2) % kSize;
    int block = shifted / blockW;
    int lx = shifted % blockW, ly = y % courseH;
    float grain = noise(static_cast<float>(x) / 4, static_cast<float>(y) / 4, kSize / 4, 7) * 0.12f +
                  unit(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 3) * 0.06f;
    float tone = 0.78f + unit(static_cast<uint32_t>(block), static_cast<uint32_t>(course), 11) * 0.16f;
    bool joint = lx < 2 || ly < 2;
    float edge = (lx < 4 || ly < 4 || lx > blockW - 3 || ly > courseH - 3) ? 0.06f : 0.0f;
    return joint ? 0.42f + grain * 0.5f : tone + grain - edge;
}

// Four planks across the image with long grain streaks along them and a dark gap between planks.
float timber(int x, int y) {
    const int plankH = kSize / 4;
    int plank = y / plankH, ly = y % plankH;
    float streak = noise(static_cast<float>(x) / 32, static_cast<float>(y) / 1.5f, kSize / 32, 19 + plank);
    float tone = 0.76f + unit(static_cast<uint32_t>(plank), 0, 23) * 0.14f;
    if (ly < 2) return 0.35f;
    return tone + (streak - 0.5f) * 0.22f +
           unit(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 5) * 0.04f;
}

// Rounded cobbles: the nearest of a jittered grid of centres gives each stone, darker towards its rim.
float cobble(int x, int y) {
    const int cells = 8, cell = kSize / cells;
    float best = 1e9f, second = 1e9f;
    int bestId = 0;
    for (int j = -1; j <= cells; ++j)
        for (int i = -1; i <= cells; ++i) {
            uint32_t ci = static_cast<uint32_t>((i + cells) % cells),
                     cj = static_cast<uint32_t>((j + cells) % cells);
            float cx = (static_cast<float>(i) + 0.2f + 0.6f * unit(ci, cj, 31)) * cell;
            float cy = (static_cast<float>(j) + 0.2f + 0.6f * unit(ci, cj, 37)) * cell;
            float d = std::hypot(static_cast<float>(x) - cx, static_cast<float>(y) - cy);
            if (d < best) {
                second = best;
                best = d;
                bestId = static_cast<int>(cj * cells + ci);
            } else if (d < second) {
                second = d;
            }
        }
    float rim = std::clamp((second - best) / 5.0f, 0.0f, 1.0f);
    float tone = 0.7f + unit(static_cast<uint32_t>(bestId), 1, 41) * 0.2f;
    float grain = unit(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 43) * 0.05f;
    return 0.38f + (tone - 0.38f) * rim + grain;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_kit ASSET_DIR\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    const auto meshes = root / "meshes" / "kit", textures = root / "textures" / "kit";
    std::filesystem::create_directories(meshes);
    std::filesystem::create_directories(textures);
    // The nominal sizes of the kit's blocks, as their templates scale them; stone and cobble textures
    // repeat every 1.6 and 2 units, timber every 1.5.
    struct Block {
        const char* name;
        V3 size;
        float repeat;
    };
    const Block blocks[] = {{"slab", {4, 0.2f, 4}, 2},
                            {"wall_low", {4, 1.2f, 0.5f}, 1.6f},
                            {"wall_high", {6, 4, 0.6f}, 1.6f},
                            {"platform", {3, 3, 3}, 1.6f},
                            {"pillar", {0.8f, 3, 0.8f}, 1.6f},
                            {"beam", {0.3f, 0.2f, 6}, 1.5f},
                            {"coping", {4.2f, 0.12f, 0.6f}, 1.6f},
                            {"keep", {12, 12, 10}, 1.6f}};
    bool ok =
        saveMesh(meshes / "stairs.json", stairs(6)) && saveMesh(meshes / "ramp.json", ramp()) &&
        saveMesh(meshes / "battlement.json", battlement(4)) &&
        saveMesh(meshes / "portcullis.json", portcullis(7)) && saveMesh(meshes / "cone.json", cone(12)) &&
        saveMesh(meshes / "tower.json", towerShaft(20, 6, 5)) && saveTexture(textures / "stone.png", stone) &&
        saveTexture(textures / "timber.png", timber) && saveTexture(textures / "cobble.png", cobble);
    for (const Block& b : blocks)
        ok = ok && saveMesh(meshes / (std::string(b.name) + ".json"), tiledBlock(b.size, b.repeat));
    if (!ok) {
        std::fprintf(stderr, "make_kit: cannot write under %s\n", root.string().c_str());
        return 1;
    }
    return 0;
}
