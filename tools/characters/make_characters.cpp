// Generates the game's characters: low-poly figures skinned to one skeleton (hips at the root, a bone named
// "head"), their equipment and props, the ninja's cloth textures, keyframed clips with root motion, and one
// object template per character with its clip player or animator, renderers and bones. Run through
// make_characters.sh; the output is the same on every run.
//   make_characters OUTPUT_DIR   writes OUTPUT_DIR/{characters,props,clips}
#include "Kit.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace kit;

namespace {

namespace fs = std::filesystem;

bool save(const fs::path& file, const std::string& text) {
    // Clips of the guards' and townsfolk's own live in folders of their own.
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

// The cloth texture of one ninja: the left half is the cloth with a faint weave, the right half white for
// the parts of the figure that keep their own colours.
bool saveCloth(const fs::path& file, Rgb colour) {
    const int w = 16, h = 8;
    unsigned char px[w * h * 3];
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float shade = x < w / 2 ? ((x + y) % 2 ? 0.92f : 1.0f) : 0;
            Rgb c = x < w / 2 ? colour * shade : Rgb{1, 1, 1};
            unsigned char* p = px + 3 * (y * w + x);
            p[0] = static_cast<unsigned char>(std::lround(c.r * 255));
            p[1] = static_cast<unsigned char>(std::lround(c.g * 255));
            p[2] = static_cast<unsigned char>(std::lround(c.b * 255));
        }
    return stbi_write_png(file.string().c_str(), w, h, 3, px, w * 3) != 0;
}

std::string quoted(const std::string& s) {
    return "\"" + s + "\"";
}

std::string list(const std::vector<std::string>& items) {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + items[i];
    return out;
}

// One renderer component; `rigid` props draw with MeshRenderer, figures and parts with SkinnedMeshRenderer.
std::string renderer(bool skinned, const std::string& mesh, bool enabled, const std::string& texture = "") {
    std::string material =
        "{\"vertexColors\": true" + (texture.empty() ? "" : ", \"texture\": " + quoted(texture)) + "}";
    return std::string("{\"type\": \"") + (skinned ? "SkinnedMeshRenderer" : "MeshRenderer") + "\"" +
           (enabled ? "" : ", \"enabled\": false") + ", \"fields\": {\"mesh\": " + quoted(mesh) +
           ", \"material\": " + material + "}}";
}

// An object entry: name (also its id, so that a scene can reach it as "instance/name"), placement, its
// components and children, already written.
struct Node {
    std::string name, tag;
    V3 position, rotation;
    std::vector<std::string> components;
    std::vector<Node> children;
    bool active = true;
    int layer = 0;

    std::string json(int depth) const {
        std::string pad(2 * depth, ' ');
        std::string o = pad + "{\"id\": " + quoted(name) + ", \"name\": " + quoted(name);
        if (!tag.empty()) o += ", \"tag\": " + quoted(tag);
        if (!active) o += ", \"active\": false";
        if (layer != 0) o += ", \"layer\": " + std::to_string(layer);
        if (position.x != 0 || position.y != 0 || position.z != 0)
            o += ", \"position\": [" + vec(position) + "]";
        if (rotation.x != 0 || rotation.y != 0 || rotation.z != 0)
            o += ", \"rotation\": [" + vec(rotation) + "]";
        if (!components.empty()) o += ",\n" + pad + " \"components\": [" + list(components) + "]";
        if (!children.empty()) {
            o += ",\n" + pad + " \"children\": [\n";
            for (size_t i = 0; i < children.size(); ++i) o += (i ? ",\n" : "") + children[i].json(depth + 1);
            o += "]";
        }
        return o + "}";
    }
};

using Attachments = std::map<std::string, std::vector<Node>>;

// The bone hierarchy, with what hangs on each bone.
Node bones(int i, const Attachments& extra) {
    const auto& all = skeleton();
    Node n{all[i].name, "", all[i].offset, {}, {}, {}};
    for (size_t k = 0; k < all.size(); ++k)
        if (all[k].parent == i) n.children.push_back(bones(static_cast<int>(k), extra));
    if (auto it = extra.find(all[i].name); it != extra.end())
        n.children.insert(n.children.end(), it->second.begin(), it->second.end());
    return n;
}

std::string meshPath(const std::string& figure) {
    return "anim/characters/" + figure + ".mesh.json";
}
std::string propPath(const std::string& prop) {
    return "anim/props/" + prop + ".mesh.json";
}
std::string clipPath(const std::string& clip) {
    return "anim/clips/" + clip + ".clip.json";
}

Node prop(const std::string& name, const std::string& mesh, V3 position, V3 rotation, bool shown = true) {
    return Node{name, "", position, rotation, {renderer(false, propPath(mesh), shown)}, {}};
}

// The trigger box around a sword's blade, by which its blows are found.
std::string bladeBox() {
    return "{\"type\": \"BoxCollider\", \"fields\": {\"isTrigger\": true, \"center\": [0, 0.5, 0], \"size\": "
           "[0.08, 0.8, 0.04]}}";
}

// The physics layer of guards and townsfolk: the navigation crowd keeps them apart, so their bodies and
// weapon parts never meet each other, only the hero, his weapons and the level (EnemyAI and CivillionAI
// switch the layer's collisions with itself off).
constexpr int kCrowdLayer = 10;

// A guard's weapon part on a bone: a solid box tagged "Weapon" that says which kind of weapon it is. Its
// touches on the hero during a strike clip hurt him, and the hero's blows land on the guard through it.
Node weaponPart(const std::string& name, const char* weapon, V3 position, V3 rotation, V3 center, V3 size) {
    return Node{name,
                "Weapon",
                position,
                rotation,
                {"{\"type\": \"BoxCollider\", \"fields\": {\"center\": [" + vec(center) + "], \"size\": [" +
                     vec(size) + "]}}",
                 "{\"type\": \"PlayerWeapon\", \"fields\": {\"currentWeapon\": " + quoted(weapon) + "}}"},
                {},
                true,
                kCrowdLayer};
}

// Fists and feet for every guard; an armed guard's right hand holds the sword's blade instead of a fist,
// and a shield on the left forearm stands in for the left fist.
Attachments guardWeapons(bool sword, bool shield) {
    Attachments a;
    const V3 fist{0, -0.1f, 0.4f}, fistSize{0.3f, 0.4f, 0.8f};
    a["hand.R"] = {sword ? weaponPart("SwordPart", "Sword", {0, -0.06f, 0}, {115, 0, 0}, {0, 0.55f, 0},
                                      {0.12f, 1.1f, 0.12f})
                         : weaponPart("RightFist", "Right_Hand", {}, {}, fist, fistSize)};
    a["hand.L"] = {
        shield ? weaponPart("ShieldPart", "Sheild", {}, {}, {-0.04f, 0.1f, 0.02f}, {0.1f, 0.55f, 0.45f})
               : weaponPart("LeftFist", "Left_Hand", {}, {}, fist, fistSize)};
    // Lifted clear of the ground, so that the feet never rest on the floor.
    const V3 foot{0, 0.07f, 0.08f}, footSize{0.16f, 0.1f, 0.3f};
    a["foot.R"] = {weaponPart("RightFoot", "Right_Leg", {}, {}, foot, footSize)};
    a["foot.L"] = {weaponPart("LeftFoot", "Left_Leg", {}, {}, foot, footSize)};
    return a;
}

// A guard's or townsman's template: the clip player with its clips, the skinned figure and the bones with
// what hangs on them. Out of every view the figure keeps its clips' timing but skips posing its bones.
std::string playerTemplate(const std::string& name, const std::string& tag, const std::string& figure,
                           const std::vector<std::string>& clipNames, const Attachments& parts = {}) {
    std::vector<std::string> paths;
    for (const auto& c : clipNames) paths.push_back(quoted(clipPath(c)));
    Node root{name, tag, {}, {}, {}, {}};
    // Guards and townsfolk, with all their parts, on the crowd's own layer (see kCrowdLayer).
    if (!tag.empty()) root.layer = kCrowdLayer;
    root.components = {"{\"type\": \"Animation\", \"fields\": {\"mesh\": " + quoted(meshPath(figure)) +
                           ", \"clip\": " + quoted(clipPath(clipNames[0])) +
                           ", \"cullingType\": \"BasedOnRenderers\",\n   \"clips\": [" + list(paths) + "]}}",
                       renderer(true, meshPath(figure), true)};
    root.children = {bones(0, parts)};
    return root.json(0) + "\n";
}

// The ninja's equipment parts, hidden until owned; in a level they are found by their tags.
std::vector<Node> ninjaParts() {
    return {Node{"N_Claws", "Claw", {}, {}, {renderer(true, meshPath("ninjaClaws"), false)}, {}},
            Node{"N_Hood", "UpMask", {}, {}, {renderer(true, meshPath("ninjaHood"), false)}, {}},
            Node{"N_Bandage", "DownMask", {}, {}, {renderer(true, meshPath("ninjaBandage"), false)}, {}}};
}

std::string animatorComponent(const std::string& controller, bool rootMotion) {
    return "{\"type\": \"Animator\", \"fields\": {\"controller\": " + quoted(controller) +
           ", \"applyRootMotion\": " + (rootMotion ? "true" : "false") +
           ", \"mesh\": " + quoted(meshPath("ninja")) + "}}";
}

// The hero in a level: weapons in hand (hidden until drawn) and carried (the sword in its scabbard on the
// back, the bow across it, the quiver at the hip), the equipment parts and the first ninja's cloth.
std::string heroTemplate() {
    Attachments a;
    Node swordHand = prop("sword_Hand", "sword0", {0, -0.06f, 0}, {115, 0, 0}, false);
    swordHand.components.push_back(bladeBox());
    a["hand.R"] = {swordHand, Node{"surrikenHandPosition", "", {0, -0.08f, 0.06f}, {}, {}, {}}};
    Node bowHand = prop("bow_Hand", "bow", {0, -0.06f, 0}, {90, 0, 0}, false);
    bowHand.children = {
        prop("bow_Arrow", "arrow", {0, 0, -0.1f}, {}, false),
        // Turned so that at the release of a shot (one second into "shoot") arrows leave along the hero's
        // forward; the arrow shown on the bow is turned back to lie along the bow.
        Node{"ArrowPosition",
             "",
             {0, 0, 0.5f},
             {0, 30, 0},
             {},
             {prop("Arrow", "arrow", {}, {0, -30, 0}, false)}}};
    a["hand.L"] = {bowHand};
    Node scabbard = prop("Scabbard", "scabbard0", {0.14f, 0.25f, -0.14f}, {0, 0, 143});
    scabbard.children = {prop("sword_Holster", "sword0", {}, {})};
    a["chest"] = {scabbard, prop("bow_Holster", "bow", {0, 0.08f, -0.17f}, {0, 180, -35})};
    a["hips"] = {prop("bow_Quiver", "quiver", {0.19f, 0, -0.1f}, {-25, 0, 15})};
    Node root{"Ninja", "Player", {}, {}, {}, {}};
    root.components = {animatorComponent("anim/hero/base.controller.json", true),
                       renderer(true, meshPath("ninja"), true, "anim/characters/ninjaCloth0.png")};
    root.children = ninjaParts();
    root.children.push_back(bones(0, a));
    // The ragdoll: one body at the hips, on the hero's layer, whose capsule spans him from shins to head (a
    // capsule, so that it cannot come to rest standing on end). It stays passive (a kinematic trigger)
    // until a long fall hands the skeleton to physics.
    Node& hips = root.children.back();
    hips.layer = 8;
    hips.components = {
        "{\"type\": \"Rigidbody\", \"fields\": {\"mass\": 3, \"angularDrag\": 5, "
        "\"isKinematic\": true}}",
        "{\"type\": \"CapsuleCollider\", \"fields\": {\"isTrigger\": true, \"center\": [0, -0.05, 0], "
        "\"radius\": 0.18, \"height\": 1.6}}"};
    return root.json(0) + "\n";
}

// The ninja of the main menu: its own controller, the equipment parts and the four sword models in the
// right hand (only the first shown).
std::string menuNinjaTemplate() {
    Node swords{"NinjaSwords", "", {0, -0.06f, 0}, {115, 0, 0}, {}, {}};
    for (int i = 0; i < 4; ++i) {
        Node s = prop("Sword" + std::to_string(i), "sword" + std::to_string(i), {}, {});
        s.active = i == 0;
        swords.children.push_back(s);
    }
    Node root{"MenuNinja", "", {}, {}, {}, {}};
    root.components = {animatorComponent("anim/hero/menu.controller.json", false),
                       renderer(true, meshPath("ninja"), true, "anim/characters/ninjaCloth0.png")};
    root.children = ninjaParts();
    root.children.push_back(bones(0, {{"hand.R", {swords}}}));
    return root.json(0) + "\n";
}

// Per sword index, the sword as held (with the trigger box of its blade) and its scabbard with the sword
// sheathed, for the hero to put in hand and on the back.
std::string swordTemplate(int i) {
    Node n = prop("Sword" + std::to_string(i), "sword" + std::to_string(i), {}, {});
    n.components.push_back(bladeBox());
    return n.json(0) + "\n";
}
std::string swordCoverTemplate(int i) {
    Node n = prop("SwordCover" + std::to_string(i), "scabbard" + std::to_string(i), {}, {});
    n.children = {prop("sword_Holster", "sword" + std::to_string(i), {}, {})};
    return n.json(0) + "\n";
}

// The bone hierarchy alone, to place under a character's object.
std::string skeletonTemplate() {
    Node root{"Skeleton", "", {}, {}, {}, {bones(0, {})}};
    return root.json(0) + "\n";
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_characters OUTPUT_DIR\n");
        return 2;
    }
    fs::path dir = argv[1];
    for (const char* sub : {"characters", "props", "clips"}) fs::create_directories(dir / sub);
    bool ok = true;
    ok &= save(dir / "characters" / "skeleton.json", skeletonTemplate());
    int figures = 0;
    for (const auto& look : looks()) {
        ok &= save(dir / "characters" / (look.name + ".mesh.json"), skinnedMeshJson(figure(look)));
        ++figures;
    }
    ok &= save(dir / "characters" / "ninjaClaws.mesh.json", skinnedMeshJson(ninjaClaws()));
    ok &= save(dir / "characters" / "ninjaHood.mesh.json", skinnedMeshJson(ninjaHood()));
    ok &= save(dir / "characters" / "ninjaBandage.mesh.json", skinnedMeshJson(ninjaBandage()));
    const auto cloth = clothColours();
    for (size_t i = 0; i < cloth.size(); ++i)
        ok &= saveCloth(dir / "characters" / ("ninjaCloth" + std::to_string(i) + ".png"), cloth[i]);
    for (const auto& [name, mesh] : props())
        ok &= save(dir / "props" / (name + ".mesh.json"), rigidMeshJson(mesh));
    for (int i = 0; i < 4; ++i) {
        ok &= save(dir / "props" / ("Sword" + std::to_string(i) + ".json"), swordTemplate(i));
        ok &= save(dir / "props" / ("SwordCover" + std::to_string(i) + ".json"), swordCoverTemplate(i));
    }
    int clipCount = 0;
    for (const auto& c : clips()) {
        ok &= save(dir / "clips" / (c.name + ".clip.json"), clipJson(c));
        ++clipCount;
    }

    // Guards jog and strike with a wind-up held long enough to read; townsfolk run in a panic.
    const std::vector<std::string> guardClips = {
        "idle",           "talking",        "guards/walking",   "guards/run",       "defend",
        "guards/punch01", "guards/punch02", "guards/kicking01", "guards/kicking02", "guards/sword01",
        "guards/sword02", "sitting01",      "sitting02",        "gothit01",         "gothit02",
        "death01",        "death02",        "death03",          "death04",          "death05"};
    const std::vector<std::string> townClips = {"idle",    "walking", "townsfolk/run", "terrified",
                                                "dua",     "death01", "death02",       "death03",
                                                "death04", "death05"};
    const struct {
        const char* name;
        const char* tag;
        const char* figure;
        const std::vector<std::string>& clips;
        Attachments parts;
    } players[] = {{"Guard", "Enemy", "guard", guardClips, guardWeapons(false, false)},
                   {"GuardSword", "Enemy", "guardSword", guardClips, guardWeapons(true, false)},
                   {"GuardShield", "Enemy", "guardShield", guardClips, guardWeapons(true, true)},
                   {"Captain", "Enemy", "captain", guardClips, guardWeapons(true, false)},
                   {"Gladiator", "Enemy", "gladiator", guardClips, guardWeapons(true, true)},
                   {"CivilianMan", "Civillion", "civilian", townClips, {}},
                   {"CivilianWoman", "Civillion", "civilianWoman", townClips, {}},
                   {"Priest", "Civillion", "priest", townClips, {}},
                   {"Prisoner", "Civillion", "prisoner", townClips, {}}};
    for (const auto& p : players)
        ok &= save(dir / "characters" / (std::string(p.name) + ".json"),
                   playerTemplate(p.name, p.tag, p.figure, p.clips, p.parts));
    ok &= save(dir / "characters" / "Onlooker.json",
               playerTemplate("Onlooker", "", "onlooker", {"Clapping", "Victory", "idle"}));
    ok &= save(dir / "characters" / "Ninja.json", heroTemplate());
    ok &= save(dir / "characters" / "MenuNinja.json", menuNinjaTemplate());
    std::printf("%d figures, %zu ninja cloths, %d clips in %s\n", figures, cloth.size(), clipCount,
                dir.string().c_str());
    return ok ? 0 : 1;
}
