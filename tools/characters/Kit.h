// What the character generator's parts share: small vector maths, the one skeleton of every figure, a
// low-poly mesh built from boxes and prisms, and the JSON writing of numbers, meshes and clips.
#pragma once

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace kit {

struct V3 {
    float x = 0, y = 0, z = 0;
    V3 operator+(V3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    V3 operator-(V3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    V3 operator*(float s) const { return {x * s, y * s, z * s}; }
};

struct Rgb {
    float r = 1, g = 1, b = 1;
    Rgb operator*(float s) const { return {r * s, g * s, b * s}; }
};

// Numbers with four significant digits, and 0 for anything that rounds to it, so that files are stable.
std::string num(float v);
std::string vec(V3 v);

// ---- Skeleton

struct Bone {
    std::string name;
    int parent;
    V3 offset; // from the parent, in the rest pose (all rest rotations are identity)
};

// One skeleton for every figure (1.75 m tall), so that one set of clips drives them all.
const std::vector<Bone>& skeleton();
int boneIndex(const std::string& name);
V3 restPosition(int bone);
inline V3 restPosition(const std::string& bone) {
    return restPosition(boneIndex(bone));
}

// ---- Meshes

// A placement for a part: its origin and its three axes (unit, at right angles).
struct Frame {
    V3 origin, x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
    V3 point(V3 p) const { return origin + x * p.x + y * p.y + z * p.z; }
    V3 dir(V3 d) const { return x * d.x + y * d.y + z * d.z; }
    // The same frame turned about its own x (pitch) or z (roll) axis, in degrees.
    Frame pitched(float degrees) const;
    Frame rolled(float degrees) const;
};

// Low-poly geometry with flat normals: each part rigidly on one bone (ignored for props).
struct Mesh {
    std::vector<V3> positions, normals;
    std::vector<Rgb> colors;
    std::vector<float> us, vs;
    std::vector<int> bones;
    std::vector<int> triangles;
    // Colour of the parts added next, and whether they take the cloth texture (see Figures.cpp).
    Rgb paint{1, 1, 1};
    bool cloth = false;

    // A box from `lo` to `hi` in frame `f`, moved by `bone`; `taper` narrows the top face.
    void box(int bone, V3 lo, V3 hi, float taper = 1, const Frame& f = {});
    // A prism of `sides` faces around the frame's y axis, `radius` wide, from y0 to y1; `taper` scales the
    // top ring (0 makes a cone).
    void prism(int bone, const Frame& f, float radius, float y0, float y1, int sides, float taper = 1);
    // True when some part takes the cloth texture, so that the file carries texture coordinates.
    bool textured() const;

private:
    void quad(int bone, V3 a, V3 b, V3 c, V3 d, float lift);
    void vertex(int bone, V3 p, V3 n, float lift);
};

// A skinned figure on the skeleton, and a rigid prop, in the format the game's mesh loader reads.
std::string skinnedMeshJson(const Mesh& m);
std::string rigidMeshJson(const Mesh& m);

// ---- Figures (Figures.cpp)

enum class Headwear { Hair, LongHair, Bald, Helmet, PlumedHelmet, CrestHelmet, Wrap };

// How one figure is built on the shared skeleton, in metres, and what it wears.
struct Look {
    std::string name;
    float bulk = 1;     // width of the torso and head, 1 for the ninja
    float girth = 0.1f; // half depth of the torso
    float limb = 0.05f; // half thickness of arms and legs
    float robe = 0;     // flare of a robe or skirt below the hips, 0 for none
    Rgb top, bottom, hair, skin, shoes, trim;
    Headwear headwear = Headwear::Hair;
    bool bareChest = false, beard = false, sword = false, shield = false, roundShield = false;
    bool chains = false;       // a prisoner's shackles
    bool clothTexture = false; // the suit takes the ninja's cloth texture
};

std::vector<Look> looks();
Mesh figure(const Look& look);
// The ninja's equipment parts, skinned to the same skeleton: claws, hood and mouth bandage.
Mesh ninjaClaws();
Mesh ninjaHood();
Mesh ninjaBandage();

// Rigid props by file name (without folder and extension): swords, scabbards, bow, quiver, arrow, star.
std::map<std::string, Mesh> props();
// The ninja's cloth colours, one per ninja index.
std::vector<Rgb> clothColours();

// ---- Clips (Clips.cpp)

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
    // A lift carried by root motion (a vault over a wall): reached at `riseAt` seconds and kept to the end.
    float rise = 0, riseAt = 0;
};

std::vector<Clip> clips();
std::string clipJson(const Clip& c);

} // namespace kit
