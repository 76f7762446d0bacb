// The icons of the HUD's action buttons: light silhouettes with a dark rim on a transparent background, so
// that they read on any button colour and over any part of a level. Each icon is a stack of shapes given as
// signed distances (negative inside), painted in order, each with its own rim so that overlapping parts
// (fingers, a bow's string and arrow) stay apart. Four by four samples per pixel smooth the edges.
//
// Usage: make_icons ASSET_DIR   (writes ASSET_DIR/textures/hud/*.png)
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 128;
constexpr int kSamples = 4;
constexpr float kRim = 4.5f;
constexpr float kPi = 3.14159265f;

struct V {
    float x, y;
};
V operator-(V a, V b) {
    return {a.x - b.x, a.y - b.y};
}
V operator+(V a, V b) {
    return {a.x + b.x, a.y + b.y};
}
V operator*(V a, float s) {
    return {a.x * s, a.y * s};
}
float dot(V a, V b) {
    return a.x * b.x + a.y * b.y;
}
float len(V a) {
    return std::sqrt(dot(a, a));
}
V rotated(V p, float deg) {
    float r = deg * kPi / 180, c = std::cos(r), s = std::sin(r);
    return {c * p.x - s * p.y, s * p.x + c * p.y};
}

using Sdf = std::function<float(V)>;

Sdf circle(V c, float r) {
    return [=](V p) { return len(p - c) - r; };
}
Sdf capsule(V a, V b, float r) {
    return [=](V p) {
        V pa = p - a, ba = b - a;
        float h = std::clamp(dot(pa, ba) / dot(ba, ba), 0.0f, 1.0f);
        return len(pa - ba * h) - r;
    };
}
// A box of half-size `h` around `c`, turned by `deg`, with corners rounded by `round`.
Sdf box(V c, V h, float deg = 0, float round = 0) {
    return [=](V p) {
        V q = rotated(p - c, -deg);
        V d{std::abs(q.x) - h.x + round, std::abs(q.y) - h.y + round};
        V o{std::max(d.x, 0.0f), std::max(d.y, 0.0f)};
        return len(o) + std::min(std::max(d.x, d.y), 0.0f) - round;
    };
}
Sdf polygon(std::vector<V> v) {
    return [=](V p) {
        float d = dot(p - v[0], p - v[0]);
        float s = 1;
        for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
            V e = v[j] - v[i], w = p - v[i];
            V b = w - e * std::clamp(dot(w, e) / dot(e, e), 0.0f, 1.0f);
            d = std::min(d, dot(b, b));
            bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
            if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
        }
        return s * std::sqrt(d);
    };
}
// A stroke of width 2r along a circular arc from angle a0 to a1 (degrees, counter-clockwise).
Sdf arc(V c, float radius, float a0, float a1, float r) {
    return [=](V p) {
        V q = p - c;
        float ang = std::atan2(q.y, q.x) * 180 / kPi;
        float mid = (a0 + a1) / 2, half = (a1 - a0) / 2;
        float off = std::remainder(ang - mid, 360.0f);
        if (std::abs(off) <= half) return std::abs(len(q) - radius) - r;
        auto end = [&](float a) {
            float t = a * kPi / 180;
            return len(q - V{std::cos(t) * radius, std::sin(t) * radius}) - r;
        };
        return std::min(end(a0), end(a1));
    };
}
Sdf join(std::vector<Sdf> parts) {
    return [=](V p) {
        float d = 1e9f;
        for (const Sdf& s : parts) d = std::min(d, s(p));
        return d;
    };
}
Sdf cut(Sdf a, Sdf b) {
    return [=](V p) { return std::max(a(p), -b(p)); };
}
// The same shape moved by `by` and scaled by `s` about the icon's centre (for badges and smaller copies).
Sdf placed(Sdf a, float s, V by) {
    return [=](V p) {
        V c{kSize / 2.0f, kSize / 2.0f};
        return a((p - c - by) * (1 / s) + c) * s;
    };
}

struct Rgb {
    float r, g, b;
};
constexpr Rgb kLight{0.96f, 0.96f, 0.93f};
constexpr Rgb kSteel{0.86f, 0.91f, 0.97f};
constexpr Rgb kWood{0.93f, 0.78f, 0.55f};
constexpr Rgb kWrap{0.80f, 0.22f, 0.20f};
constexpr Rgb kGold{0.98f, 0.82f, 0.30f};
constexpr Rgb kDark{0.07f, 0.07f, 0.10f};

struct Layer {
    Sdf shape;
    Rgb fill = kLight;
};
using Icon = std::vector<Layer>;

bool save(const std::filesystem::path& file, const Icon& icon) {
    std::vector<unsigned char> px(kSize * kSize * 4);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    // y up, as the shapes are drawn.
                    V p{x + (sx + 0.5f) / kSamples, kSize - (y + (sy + 0.5f) / kSamples)};
                    Rgb c{};
                    bool covered = false;
                    for (const Layer& l : icon) {
                        float d = l.shape(p);
                        if (d < 0)
                            c = l.fill, covered = true;
                        else if (d < kRim)
                            c = kDark, covered = true;
                    }
                    if (covered) r += c.r, g += c.g, b += c.b, a += 1;
                }
            unsigned char* o = &px[(y * kSize + x) * 4];
            // Colours are averaged over the covered samples only, so edges fade in alpha, not to black.
            float n = std::max(a, 1.0f);
            o[0] = static_cast<unsigned char>(std::lround(r / n * 255));
            o[1] = static_cast<unsigned char>(std::lround(g / n * 255));
            o[2] = static_cast<unsigned char>(std::lround(b / n * 255));
            o[3] = static_cast<unsigned char>(std::lround(a / (kSamples * kSamples) * 255));
        }
    return stbi_write_png(file.string().c_str(), kSize, kSize, 4, px.data(), kSize * 4) != 0;
}

// A clenched fist seen from the front: four curled fingers over the palm, the thumb across them.
Icon fist() {
    Icon i;
    i.push_back({box({64, 44}, {22, 22}, 0, 10)}); // wrist and back of the hand
    for (int f = 0; f < 4; ++f) i.push_back({box({36 + f * 18.7f, 78}, {10, 19}, 0, 9)});
    i.push_back({capsule({40, 62}, {74, 58}, 10)});
    return i;
}

// A kicking leg from the side: shin, the foot's sole pointing right, and lines of motion behind.
Icon foot() {
    Icon i;
    i.push_back({capsule({16, 88}, {26, 72}, 3)});
    i.push_back({capsule({12, 66}, {24, 56}, 3)});
    i.push_back({capsule({18, 44}, {28, 38}, 3)});
    i.push_back({capsule({44, 108}, {62, 56}, 15)});
    i.push_back({polygon({{48, 62}, {70, 40}, {112, 36}, {118, 48}, {110, 58}, {74, 70}})});
    i.push_back({box({64, 38}, {16, 7}, -10, 6)}); // heel
    return i;
}

// A katana, blade up and to the right; `thrust` lays it flat with a point of light at its tip.
Icon sword(bool thrust = false) {
    float turn = thrust ? -45 : 0;
    auto at = [&](V p) { return rotated(p - V{64, 64}, turn) + V{64, 64}; };
    Icon i;
    i.push_back(
        {polygon({at({37, 45}), at({45, 37}), at({106, 98}), at({118, 118}), at({98, 106})}), kSteel});
    i.push_back({capsule(at({20, 22}), at({38, 40}), 7), kWrap});
    i.push_back({capsule(at({31, 52}), at({52, 31}), 5.5f), kGold}); // guard
    if (thrust) {
        i.push_back({capsule({30, 86}, {60, 86}, 2.5f)});
        i.push_back({capsule({30, 42}, {60, 42}, 2.5f)});
        // Laid flat it is longer than the icon is wide.
        for (Layer& l : i) l.shape = placed(l.shape, 0.84f, {0, 0});
    }
    return i;
}

// A bow drawn with an arrow on the string, pointing right.
Icon bow() {
    Icon i;
    i.push_back({capsule({44, 14}, {44, 114}, 2)}); // string
    i.push_back({arc({26, 64}, 54, -68, 68, 7), kWood});
    i.push_back({capsule({20, 64}, {100, 64}, 3.5f), kWood});
    i.push_back({polygon({{96, 74}, {120, 64}, {96, 54}}), kSteel});
    i.push_back({polygon({{12, 74}, {28, 64}, {12, 54}, {22, 64}})}); // fletching
    return i;
}

// A four-pointed throwing star with a hole in the middle.
Icon star() {
    std::vector<V> pts;
    for (int k = 0; k < 8; ++k) {
        float r = k % 2 == 0 ? 56 : 16, a = (k * 45 + 45) * kPi / 180;
        pts.push_back({64 + r * std::cos(a), 64 + r * std::sin(a)});
    }
    return {{cut(polygon(pts), circle({64, 64}, 8)), kSteel}};
}

// An arrow up from a ground line.
Icon jump() {
    return {{box({64, 16}, {44, 5}, 0, 4)},
            {polygon({{64, 118}, {106, 72}, {78, 72}, {78, 34}, {50, 34}, {50, 72}, {22, 72}})}};
}

// A folded map of three panels with a marked spot.
Icon map() {
    Icon i;
    i.push_back({polygon({{14, 30}, {46, 20}, {46, 100}, {14, 110}})});
    i.push_back({polygon({{46, 20}, {82, 30}, {82, 110}, {46, 100}}), {0.84f, 0.88f, 0.80f}});
    i.push_back({polygon({{82, 30}, {114, 20}, {114, 100}, {82, 110}})});
    i.push_back(
        {cut(join({circle({64, 76}, 12), polygon({{53, 70}, {75, 70}, {64, 48}})}), circle({64, 77}, 4.5f)),
         kWrap});
    return i;
}

// A cross: closes the map view.
Icon close() {
    return {{join({capsule({30, 30}, {98, 98}, 10), capsule({30, 98}, {98, 30}, 10)})}};
}

// The weapon-select button: the weapon in hand, smaller, with the arrows of a cycle in the lower right.
Icon weapon(Icon held) {
    Icon i;
    for (Layer& l : held) i.push_back({placed(l.shape, 0.78f, {-10, 10}), l.fill});
    Sdf cycle = join({arc({100, 28}, 17, 20, 160, 4), arc({100, 28}, 17, 200, 340, 4),
                      polygon({{75, 34}, {91, 34}, {83, 22}}), polygon({{109, 22}, {125, 22}, {117, 34}})});
    i.push_back({cycle, kGold});
    return i;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icons ASSET_DIR\n");
        return 2;
    }
    std::filesystem::path dir = std::filesystem::path(argv[1]) / "textures" / "hud";
    std::filesystem::create_directories(dir);
    struct Out {
        const char* name;
        Icon icon;
    } outs[] = {
        {"fist.png", fist()},
        {"foot.png", foot()},
        {"sword.png", sword()},
        {"sword_thrust.png", sword(true)},
        {"bow.png", bow()},
        {"star.png", star()},
        {"jump.png", jump()},
        {"map.png", map()},
        {"map_close.png", close()},
        {"weapon_fist.png", weapon(fist())},
        {"weapon_sword.png", weapon(sword())},
        {"weapon_bow.png", weapon(bow())},
    };
    for (const Out& o : outs)
        if (!save(dir / o.name, o.icon)) {
            std::fprintf(stderr, "make_icons: cannot write %s\n", (dir / o.name).string().c_str());
            return 1;
        }
    return 0;
}
