// Generates the game's characters: low-poly humanoid figures skinned to one skeleton (hips at the root, a
// bone named "head"), the skeleton as an object template, and keyframed clips with root motion for the hero,
// guards and civilians. Standard library only, so that it builds anywhere; run through make_characters.sh.
//   make_characters OUTPUT_DIR        writes OUTPUT_DIR/characters/*.json and OUTPUT_DIR/clips/*.clip.json
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct V3 {
    float x = 0, y = 0, z = 0;
    V3 operator+(V3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    V3 operator*(float s) const { return {x * s, y * s, z * s}; }
};

std::string num(float v) {
    if (std::fabs(v) < 5e-5f) return "0";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4g", v);
    return buf;
}
std::string vec(V3 v) {
    return num(v.x) + ", " + num(v.y) + ", " + num(v.z);
}

// ---- Skeleton

struct Bone {
    std::string name;
    int parent;
    V3 offset; // from the parent, in the rest pose (all rest rotations are identity)
};

struct Rgb {
    float r, g, b;
};

// How one figure is built on the shared skeleton, in metres, and what it wears.
struct Build {
    std::string name;
    float bulk;  // width of the torso and head, 1 for the ninja
    float girth; // half depth of the torso
    float limb;  // half thickness of arms and legs
    float robe;  // flare of a robe below the hips, 0 for none
    Rgb top, bottom, head, skin, shoes;
};

// One skeleton for every figure (1.75 m tall), so that one set of clips drives them all.
std::vector<Bone> skeleton() {
    const float s = 1, shoulders = 0.2f;
    float legLen = 0.44f * s, hipY = 2 * legLen + 0.07f * s;
    return {
        {"hips", -1, {0, hipY, 0}},
        {"spine", 0, {0, 0.12f * s, 0}},
        {"chest", 1, {0, 0.18f * s, 0}},
        {"neck", 2, {0, 0.22f * s, 0}},
        {"head", 3, {0, 0.08f * s, 0}},
        {"upperArm.L", 2, {-shoulders, 0.19f * s, 0}},
        {"lowerArm.L", 5, {0, -0.28f * s, 0}},
        {"hand.L", 6, {0, -0.25f * s, 0}},
        {"upperArm.R", 2, {shoulders, 0.19f * s, 0}},
        {"lowerArm.R", 8, {0, -0.28f * s, 0}},
        {"hand.R", 9, {0, -0.25f * s, 0}},
        {"upperLeg.L", 0, {-0.1f * s, -0.04f * s, 0}},
        {"lowerLeg.L", 11, {0, -legLen, 0}},
        {"foot.L", 12, {0, -legLen, 0}},
        {"upperLeg.R", 0, {0.1f * s, -0.04f * s, 0}},
        {"lowerLeg.R", 14, {0, -legLen, 0}},
        {"foot.R", 15, {0, -legLen, 0}},
    };
}

int boneIndex(const std::vector<Bone>& bones, const std::string& name) {
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == name) return static_cast<int>(i);
    return -1;
}

V3 restPosition(const std::vector<Bone>& bones, int i) {
    V3 p;
    for (; i >= 0; i = bones[i].parent) p = p + bones[i].offset;
    return p;
}

// ---- Mesh: one box per body part, rigidly on its bone, with flat normals.

struct Mesh {
    std::vector<V3> positions, normals;
    std::vector<Rgb> colors;
    std::vector<int> bones;
    std::vector<int> triangles;
    // Colour of the boxes added next.
    Rgb paint{1, 1, 1};

    // A box from `lo` to `hi` in the figure's space, moved by `bone`; `taper` narrows the top face.
    void box(int bone, V3 lo, V3 hi, float taper = 1) {
        auto corner = [&](int i) {
            V3 c{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
            if (i & 2) {
                float mx = (lo.x + hi.x) / 2, mz = (lo.z + hi.z) / 2;
                c.x = mx + (c.x - mx) * taper;
                c.z = mz + (c.z - mz) * taper;
            }
            return c;
        };
        // Faces as corner quads, counter-clockwise seen from outside.
        const int faces[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                 {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
        const V3 normals6[6] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
        for (int f = 0; f < 6; ++f) {
            int base = static_cast<int>(positions.size());
            for (int k = 0; k < 4; ++k) {
                positions.push_back(corner(faces[f][k]));
                normals.push_back(normals6[f]);
                // The top of a box a shade lighter, so that the low-poly shapes read.
                float lift = f == 3 ? 1.1f : 1.0f;
                colors.push_back({std::fmin(1.0f, paint.r * lift), std::fmin(1.0f, paint.g * lift),
                                  std::fmin(1.0f, paint.b * lift)});
                bones.push_back(bone);
            }
            triangles.insert(triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
    }
};

// A part spanning from a bone to its child (or a given length down), `half` thick.
void limbBox(Mesh& m, const std::vector<Bone>& bones, const std::string& bone, const std::string& child,
             float halfX, float halfZ, float taper = 1) {
    int b = boneIndex(bones, bone);
    V3 from = restPosition(bones, b), to = restPosition(bones, boneIndex(bones, child));
    V3 lo{std::fmin(from.x, to.x) - halfX, std::fmin(from.y, to.y), std::fmin(from.z, to.z) - halfZ};
    V3 hi{std::fmax(from.x, to.x) + halfX, std::fmax(from.y, to.y), std::fmax(from.z, to.z) + halfZ};
    m.box(b, lo, hi, taper);
}

Mesh figure(const Build& b, const std::vector<Bone>& bones) {
    Mesh m;
    const float s = b.bulk;
    const float shoulders = 0.2f;
    auto at = [&](const char* n) { return restPosition(bones, boneIndex(bones, n)); };
    V3 hips = at("hips"), chest = at("chest"), neck = at("neck"), head = at("head");
    // Pelvis and torso.
    m.paint = b.bottom;
    m.box(boneIndex(bones, "hips"), {-0.15f * s, hips.y - 0.08f * s, -b.girth},
          {0.15f * s, hips.y + 0.12f * s, b.girth});
    m.paint = b.top;
    m.box(boneIndex(bones, "spine"), {-0.16f * s, hips.y + 0.12f * s, -b.girth},
          {0.16f * s, chest.y, b.girth * 1.05f});
    const float chestHalf = shoulders * (0.8f + 0.2f * s);
    m.box(boneIndex(bones, "chest"), {-chestHalf, chest.y, -b.girth * 1.1f},
          {chestHalf, neck.y, b.girth * 1.1f}, 0.85f);
    m.paint = b.skin;
    m.box(boneIndex(bones, "neck"), {-0.05f * s, neck.y, -0.05f * s}, {0.05f * s, head.y, 0.05f * s});
    m.paint = b.head;
    m.box(boneIndex(bones, "head"), {-0.1f * s, head.y, -0.11f * s},
          {0.1f * s, head.y + 0.24f * s, 0.12f * s}, 0.8f);
    // Arms and legs.
    for (const char* side : {"L", "R"}) {
        std::string sd = side;
        m.paint = b.top;
        limbBox(m, bones, "upperArm." + sd, "lowerArm." + sd, b.limb, b.limb);
        limbBox(m, bones, "lowerArm." + sd, "hand." + sd, b.limb * 0.85f, b.limb * 0.85f);
        m.paint = b.skin;
        V3 hand = at(("hand." + sd).c_str());
        m.box(boneIndex(bones, "hand." + sd), {hand.x - 0.04f * s, hand.y - 0.1f * s, hand.z - 0.03f * s},
              {hand.x + 0.04f * s, hand.y, hand.z + 0.03f * s});
        m.paint = b.bottom;
        limbBox(m, bones, "upperLeg." + sd, "lowerLeg." + sd, b.limb * 1.4f, b.limb * 1.4f, 1.1f);
        limbBox(m, bones, "lowerLeg." + sd, "foot." + sd, b.limb * 1.1f, b.limb * 1.1f);
        m.paint = b.shoes;
        V3 foot = at(("foot." + sd).c_str());
        m.box(boneIndex(bones, "foot." + sd), {foot.x - 0.05f * s, 0, foot.z - 0.05f * s},
              {foot.x + 0.05f * s, 0.07f * s, foot.z + 0.2f * s});
    }
    m.paint = b.top;
    if (b.robe > 0)
        m.box(boneIndex(bones, "hips"), {-0.2f * s - b.robe, 0.12f * s, -b.girth - b.robe},
              {0.2f * s + b.robe, hips.y - 0.08f * s, b.girth + b.robe}, 0.55f);
    return m;
}

std::string meshJson(const std::vector<Bone>& bones, const Mesh& m) {
    std::ostringstream o;
    o << "{\n  \"bones\": [";
    for (size_t i = 0; i < bones.size(); ++i)
        o << (i ? ",\n    " : "\n    ") << "{\"name\": \"" << bones[i].name << "\", \"bindPosition\": ["
          << vec(restPosition(bones, static_cast<int>(i))) << "]}";
    o << "],\n  \"positions\": [";
    for (size_t i = 0; i < m.positions.size(); ++i) o << (i ? ", " : "") << vec(m.positions[i]);
    o << "],\n  \"normals\": [";
    for (size_t i = 0; i < m.normals.size(); ++i) o << (i ? ", " : "") << vec(m.normals[i]);
    o << "],\n  \"colors\": [";
    for (size_t i = 0; i < m.colors.size(); ++i)
        o << (i ? ", " : "") << num(m.colors[i].r) << ", " << num(m.colors[i].g) << ", " << num(m.colors[i].b)
          << ", 1";
    o << "],\n  \"joints\": [";
    for (size_t i = 0; i < m.bones.size(); ++i) o << (i ? ", " : "") << m.bones[i] << ", 0, 0, 0";
    o << "],\n  \"weights\": [";
    for (size_t i = 0; i < m.bones.size(); ++i) o << (i ? ", " : "") << "1, 0, 0, 0";
    o << "],\n  \"indices\": [";
    for (size_t i = 0; i < m.triangles.size(); ++i) o << (i ? ", " : "") << m.triangles[i];
    o << "]\n}\n";
    return o.str();
}

// The bone hierarchy as an object template, to place under a character's object.
std::string skeletonJson(const std::vector<Bone>& bones) {
    auto node = [&](auto& self, int i, int depth) -> std::string {
        std::string pad(2 * depth + 2, ' ');
        std::string out =
            pad + "{\"name\": \"" + bones[i].name + "\", \"position\": [" + vec(bones[i].offset) + "]";
        std::vector<int> kids;
        for (size_t k = 0; k < bones.size(); ++k)
            if (bones[k].parent == i) kids.push_back(static_cast<int>(k));
        if (!kids.empty()) {
            out += ", \"children\": [\n";
            for (size_t k = 0; k < kids.size(); ++k) out += (k ? ",\n" : "") + self(self, kids[k], depth + 1);
            out += "]";
        }
        return out + "}";
    };
    return "{\"name\": \"Skeleton\", \"children\": [\n" + node(node, 0, 0) + "]}\n";
}

// ---- Clips: key poses of bone rotations (degrees) and a hips offset, with a steady root motion.

struct Pose {
    float t;
    std::map<std::string, V3> rot;
    V3 hips;
};

struct Clip {
    std::string name;
    float length;
    bool loop;
    std::vector<Pose> poses;
    V3 velocity;    // root motion, metres per second in the character's frame
    float turn = 0; // root motion turn over the clip, degrees about y
};

std::string clipJson(const Clip& c, const std::vector<Bone>& bones) {
    std::map<std::string, bool> used;
    for (const auto& p : c.poses)
        for (const auto& [b, r] : p.rot) used[b] = true;
    std::ostringstream o;
    o << "{\"length\": " << num(c.length) << ", \"loop\": " << (c.loop ? "true" : "false")
      << ", \"interpolation\": \"cubic\",\n \"bones\": {";
    bool first = true;
    for (const auto& b : bones) {
        bool isHips = b.name == "hips";
        if (!used.count(b.name) && !isHips) continue;
        o << (first ? "\n  " : ",\n  ") << "\"" << b.name << "\": {";
        first = false;
        if (isHips) {
            o << "\"position\": [";
            for (size_t i = 0; i < c.poses.size(); ++i)
                o << (i ? ", " : "") << "[" << num(c.poses[i].t) << ", " << vec(b.offset + c.poses[i].hips)
                  << "]";
            o << "]" << (used.count(b.name) ? ", " : "");
        }
        if (used.count(b.name)) {
            o << "\"rotation\": [";
            for (size_t i = 0; i < c.poses.size(); ++i) {
                auto it = c.poses[i].rot.find(b.name);
                o << (i ? ", " : "") << "[" << num(c.poses[i].t) << ", "
                  << vec(it == c.poses[i].rot.end() ? V3{} : it->second) << "]";
            }
            o << "]";
        }
        o << "}";
    }
    o << "}";
    if (c.velocity.x != 0 || c.velocity.z != 0 || c.turn != 0) {
        o << ",\n \"rootMotion\": {\"interpolation\": \"linear\", \"position\": [[0, 0, 0, 0], ["
          << num(c.length) << ", " << vec(c.velocity * c.length) << "]]";
        if (c.turn != 0)
            o << ", \"rotation\": [[0, 0, 0, 0], [" << num(c.length) << ", 0, " << num(c.turn) << ", 0]]";
        o << "}";
    }
    o << "}\n";
    return o.str();
}

using Rot = std::map<std::string, V3>;

// A gait: legs and arms swing in opposition over one loop; `swing` in degrees, `lean` forward.
Clip gait(std::string name, float length, float swing, float knee, float lean, float bob, V3 velocity) {
    Clip c{std::move(name), length, true, {}, velocity};
    for (int k = 0; k <= 4; ++k) {
        float phase = k / 4.0f;
        float s = std::sin(phase * 6.2831853f);
        Rot r;
        r["upperLeg.L"] = {-swing * s, 0, 0};
        r["upperLeg.R"] = {swing * s, 0, 0};
        r["lowerLeg.L"] = {knee * std::fmax(0.0f, s), 0, 0};
        r["lowerLeg.R"] = {knee * std::fmax(0.0f, -s), 0, 0};
        r["upperArm.L"] = {swing * 0.8f * s, 0, -4};
        r["upperArm.R"] = {-swing * 0.8f * s, 0, 4};
        r["lowerArm.L"] = {-swing * 0.5f, 0, 0};
        r["lowerArm.R"] = {-swing * 0.5f, 0, 0};
        r["spine"] = {lean, 0, 0};
        r["chest"] = {0, 4 * s, 0};
        c.poses.push_back({phase * length, r, {0, -bob * std::fabs(std::cos(phase * 6.2831853f)), 0}});
    }
    return c;
}

// A still pose held (looping) or reached and held (one-shot), with a little breathing when it loops.
Clip pose(std::string name, float length, bool loop, const Rot& at, V3 hips = {}, const Rot& from = {}) {
    Clip c{std::move(name), length, loop, {}, {}};
    if (loop) {
        Rot breathe = at;
        breathe["chest"] = breathe["chest"] + V3{2, 0, 0};
        c.poses = {{0, at, hips}, {length / 2, breathe, hips + V3{0, 0.01f, 0}}, {length, at, hips}};
    } else {
        c.poses = {{0, from, {}}, {length * 0.35f, at, hips}, {length, at, hips}};
    }
    return c;
}

// A strike: wind up, hit at 40 %, recover to the start.
Clip strike(std::string name, float length, const Rot& windUp, const Rot& hit) {
    Clip c{std::move(name), length, false, {}, {}};
    c.poses = {{0, {}, {}}, {length * 0.2f, windUp, {}}, {length * 0.4f, hit, {}}, {length, {}, {}}};
    return c;
}

std::vector<Clip> clips() {
    std::vector<Clip> out;
    Rot rest;
    // About the forward axis a negative angle lifts the left arm outward, a positive one the right.
    rest["upperArm.L"] = {0, 0, -6};
    rest["upperArm.R"] = {0, 0, 6};
    out.push_back(pose("idle", 2, true, rest));
    out.push_back(gait("walking", 1.0f, 24, 30, 3, 0.03f, {0, 0, 1.4f}));
    out.push_back(gait("run", 0.66f, 42, 70, 12, 0.06f, {0, 0, 4.0f}));
    out.push_back(gait("walkBack", 1.1f, -18, 25, -2, 0.02f, {0, 0, -1.0f}));
    out.push_back(gait("strafeLeft", 1.0f, 10, 20, 2, 0.02f, {-1.2f, 0, 0}));
    out.push_back(gait("strafeRight", 1.0f, 10, 20, 2, 0.02f, {1.2f, 0, 0}));
    Clip turnL = pose("turnLeft", 0.8f, true, rest);
    turnL.turn = -90;
    out.push_back(turnL);
    Clip turnR = pose("turnRight", 0.8f, true, rest);
    turnR.turn = 90;
    out.push_back(turnR);

    Rot talk = rest;
    talk["upperArm.R"] = {-40, 0, -10};
    talk["lowerArm.R"] = {-50, 0, 0};
    Clip talking{"talking", 2, true, {{0, rest, {}}, {0.7f, talk, {}}, {1.3f, rest, {}}, {2, rest, {}}}, {}};
    out.push_back(talking);

    Rot sit;
    sit["upperLeg.L"] = sit["upperLeg.R"] = {-90, 0, 0};
    sit["lowerLeg.L"] = sit["lowerLeg.R"] = {90, 0, 0};
    out.push_back(pose("sitting01", 2, true, sit, {0, -0.45f, 0}));
    Rot sitCross = sit;
    sitCross["upperLeg.L"] = {-90, 0, 30};
    sitCross["upperLeg.R"] = {-90, 0, -30};
    sitCross["lowerLeg.L"] = {120, 0, 0};
    sitCross["lowerLeg.R"] = {120, 0, 0};
    out.push_back(pose("sitting02", 2, true, sitCross, {0, -0.6f, 0}));

    Rot guard;
    guard["upperArm.L"] = {-70, 0, 20};
    guard["upperArm.R"] = {-70, 0, -20};
    guard["lowerArm.L"] = guard["lowerArm.R"] = {-80, 0, 0};
    out.push_back(pose("defend", 0.6f, false, guard, {0, -0.05f, 0}));

    auto punch = [&](const char* name, const char* arm, float side) {
        Rot wind = guard, hit = guard;
        wind[std::string("upperArm.") + arm] = {-40, 0, 30 * side};
        wind["chest"] = {0, 20 * side, 0};
        hit[std::string("upperArm.") + arm] = {-90, 0, 0};
        hit[std::string("lowerArm.") + arm] = {0, 0, 0};
        hit["chest"] = {0, -25 * side, 0};
        out.push_back(strike(name, 0.6f, wind, hit));
    };
    punch("punch01", "R", -1);
    punch("punch02", "L", 1);
    auto kick = [&](const char* name, const char* leg) {
        Rot wind = guard, hit = guard;
        wind[std::string("upperLeg.") + leg] = {-50, 0, 0};
        wind[std::string("lowerLeg.") + leg] = {90, 0, 0};
        hit[std::string("upperLeg.") + leg] = {-85, 0, 0};
        hit[std::string("lowerLeg.") + leg] = {5, 0, 0};
        hit["spine"] = {-15, 0, 0};
        out.push_back(strike(name, 0.8f, wind, hit));
    };
    kick("kicking01", "R");
    kick("kicking02", "L");
    auto slash = [&](const char* name, float side) {
        Rot wind, hit;
        wind["upperArm.R"] = {-160, 0, -20 * side};
        wind["lowerArm.R"] = {-30, 0, 0};
        wind["chest"] = {0, 30 * side, 0};
        hit["upperArm.R"] = {-60, 0, 40 * side};
        hit["lowerArm.R"] = {-10, 0, 0};
        hit["chest"] = {10, -30 * side, 0};
        out.push_back(strike(name, 0.8f, wind, hit));
    };
    slash("sword01", 1);
    slash("sword02", -1);
    auto hit = [&](const char* name, float side) {
        Rot back;
        back["spine"] = {-20, 15 * side, 0};
        back["neck"] = {-20, 0, 0};
        back["upperArm.L"] = {-30, 0, -30};
        back["upperArm.R"] = {-30, 0, 30};
        Clip c{name, 0.5f, false, {{0, {}, {}}, {0.15f, back, {0, -0.03f, 0}}, {0.5f, {}, {}}}, {}};
        out.push_back(c);
    };
    hit("gothit01", 1);
    hit("gothit02", -1);
    // Deaths fall backward, forward, to either side, or crumple to the knees; all end lying still.
    const struct {
        V3 hipsTurn;
        V3 drop;
    } deaths[] = {{{-85, 0, 0}, {0, -0.8f, -0.3f}},
                  {{85, 0, 0}, {0, -0.8f, 0.3f}},
                  {{0, 0, 85}, {0.3f, -0.8f, 0}},
                  {{0, 0, -85}, {-0.3f, -0.8f, 0}},
                  {{60, 0, 10}, {0, -0.75f, 0.2f}}};
    for (int i = 0; i < 5; ++i) {
        Rot down;
        down["hips"] = deaths[i].hipsTurn;
        down["upperLeg.L"] = {-10, 0, 5};
        down["upperLeg.R"] = {-5, 0, -8};
        down["upperArm.L"] = {-20, 0, -60};
        down["upperArm.R"] = {-10, 0, 70};
        Rot knees;
        knees["upperLeg.L"] = knees["upperLeg.R"] = {-30, 0, 0};
        knees["lowerLeg.L"] = knees["lowerLeg.R"] = {60, 0, 0};
        Clip c{"death0" + std::to_string(i + 1),
               1.2f,
               false,
               {{0, {}, {}},
                {0.35f, knees, {0, -0.25f, 0}},
                {0.9f, down, deaths[i].drop},
                {1.2f, down, deaths[i].drop}},
               {}};
        out.push_back(c);
    }
    Rot fear;
    fear["upperArm.L"] = {-150, 0, 10};
    fear["upperArm.R"] = {-150, 0, -10};
    fear["lowerArm.L"] = fear["lowerArm.R"] = {-100, 0, 0};
    fear["spine"] = {20, 0, 0};
    fear["upperLeg.L"] = fear["upperLeg.R"] = {-20, 0, 0};
    fear["lowerLeg.L"] = fear["lowerLeg.R"] = {35, 0, 0};
    out.push_back(pose("terrified", 1, true, fear, {0, -0.12f, 0}));
    Rot pray;
    pray["upperLeg.L"] = {0, 0, 0};
    pray["upperLeg.R"] = {-90, 0, 0};
    pray["lowerLeg.L"] = {90, 0, 0};
    pray["lowerLeg.R"] = {90, 0, 0};
    pray["upperArm.L"] = {-60, 0, 25};
    pray["upperArm.R"] = {-60, 0, -25};
    pray["lowerArm.L"] = pray["lowerArm.R"] = {-70, 0, 0};
    pray["spine"] = {15, 0, 0};
    pray["neck"] = {25, 0, 0};
    out.push_back(pose("dua", 2, true, pray, {0, -0.45f, 0}));
    Rot cheer;
    cheer["upperArm.L"] = {0, 0, -150};
    cheer["upperArm.R"] = {0, 0, 150};
    Clip victory{"Victory", 1, true, {{0, rest, {}}, {0.5f, cheer, {0, 0.1f, 0}}, {1, rest, {}}}, {}};
    out.push_back(victory);
    Rot clapOpen, clapShut;
    clapOpen["upperArm.L"] = {-60, -30, 0};
    clapOpen["upperArm.R"] = {-60, 30, 0};
    clapShut["upperArm.L"] = {-60, 25, 0};
    clapShut["upperArm.R"] = {-60, -25, 0};
    clapOpen["lowerArm.L"] = clapOpen["lowerArm.R"] = clapShut["lowerArm.L"] =
        clapShut["lowerArm.R"] = {-40, 0, 0};
    Clip clapping{
        "Clapping", 0.5f, true, {{0, clapOpen, {}}, {0.25f, clapShut, {}}, {0.5f, clapOpen, {}}}, {}};
    out.push_back(clapping);

    // The hero's moves beyond the walk.
    Rot crouch;
    crouch["upperLeg.L"] = crouch["upperLeg.R"] = {-50, 0, 0};
    crouch["lowerLeg.L"] = crouch["lowerLeg.R"] = {95, 0, 0};
    crouch["spine"] = {25, 0, 0};
    Rot tuck = crouch;
    tuck["upperArm.L"] = {-40, 0, 30};
    tuck["upperArm.R"] = {-40, 0, -30};
    Clip jump{"jump",
              0.8f,
              false,
              {{0, {}, {}}, {0.15f, crouch, {0, -0.25f, 0}}, {0.4f, tuck, {0, 0.1f, 0}}, {0.8f, tuck, {}}},
              {0, 0, 1.0f}};
    out.push_back(jump);
    out.push_back(pose("fall", 1, true, tuck));
    Clip land{"land", 0.5f, false, {{0, tuck, {}}, {0.15f, crouch, {0, -0.3f, 0}}, {0.5f, rest, {}}}, {}};
    out.push_back(land);
    Clip standUp{"standUp",
                 1.2f,
                 false,
                 {{0, fear, {0, -0.8f, 0}}, {0.6f, crouch, {0, -0.35f, 0}}, {1.2f, rest, {}}},
                 {}};
    out.push_back(standUp);
    Rot hang;
    hang["upperArm.L"] = {-175, 0, 10};
    hang["upperArm.R"] = {-175, 0, -10};
    out.push_back(pose("hang", 1.5f, true, hang));
    Rot swim;
    swim["spine"] = {60, 0, 0};
    swim["upperArm.L"] = {-150, 0, 40};
    swim["upperArm.R"] = {-150, 0, -40};
    out.push_back(pose("swim", 1.2f, true, swim, {0, 0, 0}));
    return out;
}

bool save(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file);
    out << text;
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_characters OUTPUT_DIR\n");
        return 2;
    }
    std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir / "characters");
    std::filesystem::create_directories(dir / "clips");
    const Build builds[] = {
        // name, bulk, girth, limb, robe; top, bottom, head, skin, shoes
        {"ninja",
         1,
         0.1f,
         0.05f,
         0,
         {0.12f, 0.13f, 0.2f},
         {0.1f, 0.1f, 0.16f},
         {0.1f, 0.1f, 0.16f},
         {0.85f, 0.65f, 0.5f},
         {0.05f, 0.05f, 0.06f}},
        {"guard",
         1.25f,
         0.14f,
         0.065f,
         0,
         {0.55f, 0.12f, 0.1f},
         {0.3f, 0.22f, 0.15f},
         {0.45f, 0.45f, 0.5f},
         {0.8f, 0.6f, 0.45f},
         {0.15f, 0.1f, 0.08f}},
        {"civilian",
         1.05f,
         0.11f,
         0.05f,
         0,
         {0.75f, 0.68f, 0.5f},
         {0.35f, 0.28f, 0.2f},
         {0.8f, 0.6f, 0.45f},
         {0.8f, 0.6f, 0.45f},
         {0.25f, 0.18f, 0.12f}},
        {"priest",
         1.1f,
         0.12f,
         0.055f,
         0.12f,
         {0.9f, 0.55f, 0.15f},
         {0.9f, 0.55f, 0.15f},
         {0.75f, 0.55f, 0.42f},
         {0.75f, 0.55f, 0.42f},
         {0.3f, 0.2f, 0.1f}},
    };
    bool ok = true;
    const std::vector<Bone> bones = skeleton();
    ok &= save(dir / "characters" / "skeleton.json", skeletonJson(bones));
    for (const auto& b : builds)
        ok &= save(dir / "characters" / (b.name + ".mesh.json"), meshJson(bones, figure(b, bones)));
    int count = 0;
    for (const auto& c : clips()) {
        ok &= save(dir / "clips" / (c.name + ".clip.json"), clipJson(c, bones));
        ++count;
    }
    std::printf("%zu figures, %d clips in %s\n", std::size(builds), count, dir.string().c_str());
    return ok ? 0 : 1;
}
