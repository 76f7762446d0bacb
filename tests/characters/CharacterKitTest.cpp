// The character kit as the game uses it: each character template plays every clip its behaviour asks for by
// name, the hero and the menu ninja carry their named weapons and equipment parts, every controller's clips
// exist, the characters pose in a headless world, and the generator rebuilds the committed files exactly.
#include "common/RunProgram.h"
#include "common/TempDir.h"
#include "platform/anim/Animation.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/core/Data.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Renderer.h"
#include "platform/render/SkinnedMeshRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vt::test {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kGuardClips = {"idle",    "talking",   "walking",   "run",       "defend",
                                              "punch01", "punch02",   "kicking01", "kicking02", "sword01",
                                              "sword02", "sitting01", "sitting02", "gothit01",  "gothit02",
                                              "death01", "death02",   "death03",   "death04",   "death05"};
const std::vector<std::string> kTownClips = {"idle",    "walking", "run",     "terrified", "dua",
                                             "death01", "death02", "death03", "death04",   "death05"};

struct CharacterKit : ::testing::Test {
    World world;
    CharacterKit() {
        Assets::setRoot(VT_SOURCE_DIR "/assets");
        Log::clearCapture();
        Log::setEcho(false);
    }

    GameObject& spawn(const std::string& character) {
        GameObject* original = world.loadTemplate("anim/characters/" + character + ".json");
        EXPECT_NE(original, nullptr) << character;
        if (!original) throw std::runtime_error(character + " did not load");
        return *world.instantiate(*original);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.frame(1.0f / 60);
    }
};

GameObject* below(GameObject& root, std::string_view name) {
    if (root.name == name) return &root;
    for (int i = 0; i < root.transform().childCount(); ++i)
        if (GameObject* g = below(root.transform().getChild(i)->gameObject(), name)) return g;
    return nullptr;
}

TEST_F(CharacterKit, EveryCharacterPlaysTheClipsItsBehaviourNames) {
    const struct {
        const char* character;
        const char* tag;
        std::vector<std::string> clips;
    } cases[] = {{"Guard", "Enemy", kGuardClips},
                 {"GuardSword", "Enemy", kGuardClips},
                 {"GuardShield", "Enemy", kGuardClips},
                 {"Captain", "Enemy", kGuardClips},
                 {"Gladiator", "Enemy", kGuardClips},
                 {"CivilianMan", "Civillion", kTownClips},
                 {"CivilianWoman", "Civillion", kTownClips},
                 {"Priest", "Civillion", kTownClips},
                 {"Prisoner", "Civillion", kTownClips},
                 {"Onlooker", "Untagged", {"Victory", "Clapping"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.character);
        GameObject& g = spawn(c.character);
        // Its first frame starts the clip it plays on its own.
        frames(1);
        EXPECT_EQ(g.tag, c.tag);
        auto* ani = g.getComponent<Animation>();
        ASSERT_NE(ani, nullptr);
        for (const auto& clip : c.clips) {
            ani->CrossFade(clip, 0.1f);
            frames(3);
            EXPECT_TRUE(ani->IsPlaying(clip)) << clip;
        }
        world.destroy(&g);
        frames(1);
    }
    // The priest of the menu walks in and blesses with clips of these names.
    GameObject& priest = spawn("Priest");
    auto* ani = priest.getComponent<Animation>();
    for (const char* clip : {"walking", "dua"}) {
        ani->Play(clip);
        EXPECT_TRUE(ani->IsPlaying(clip)) << clip;
    }
    EXPECT_FALSE(Log::contains("no clip named"));
    EXPECT_FALSE(Log::contains("is not under"));
}

TEST_F(CharacterKit, HeroAndMenuNinjaCarryTheirNamedPartsAndWeapons) {
    GameObject& hero = spawn("Ninja");
    EXPECT_EQ(hero.tag, "Player");
    auto* animator = hero.getComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_TRUE(animator->applyRootMotion);
    // Equipment parts: found by name on the menu ninja and by tag in a level, hidden until owned.
    for (auto [part, tag] : {std::pair{"N_Claws", "Claw"}, {"N_Hood", "UpMask"}, {"N_Bandage", "DownMask"}}) {
        GameObject* g = below(hero, part);
        ASSERT_NE(g, nullptr) << part;
        EXPECT_EQ(g->tag, tag);
        auto* r = g->getComponent<SkinnedMeshRenderer>();
        ASSERT_NE(r, nullptr) << part;
        EXPECT_FALSE(r->enabled()) << part;
    }
    // Weapons: in hand hidden, carried shown; the holstered sword sits inside its scabbard, the bow's arrow
    // position holds the arrow shown with the bow.
    const struct {
        const char* name;
        const char* bone;
        bool shown;
    } weapons[] = {{"sword_Hand", "hand.R", false},     {"bow_Hand", "hand.L", false},
                   {"bow_Arrow", "bow_Hand", false},    {"Scabbard", "chest", true},
                   {"sword_Holster", "Scabbard", true}, {"bow_Holster", "chest", true},
                   {"bow_Quiver", "hips", true}};
    for (const auto& w : weapons) {
        GameObject* g = below(hero, w.name);
        ASSERT_NE(g, nullptr) << w.name;
        EXPECT_EQ(g->transform().parent()->gameObject().name, w.bone) << w.name;
        auto* r = g->getComponent<Renderer>();
        ASSERT_NE(r, nullptr) << w.name;
        EXPECT_EQ(r->enabled(), w.shown) << w.name;
    }
    EXPECT_NE(below(hero, "sword_Hand")->getComponent("BoxCollider"), nullptr);
    GameObject* arrowPosition = below(hero, "ArrowPosition");
    ASSERT_NE(arrowPosition, nullptr);
    ASSERT_EQ(arrowPosition->transform().childCount(), 1);
    EXPECT_NE(below(hero, "surrikenHandPosition"), nullptr);

    // Per sword index, the held sword and its scabbard with the sword sheathed, each showing that sword.
    for (int i = 0; i < 4; ++i) {
        std::string mesh = "anim/props/sword" + std::to_string(i) + ".mesh.json";
        GameObject* held = world.loadTemplate("anim/props/Sword" + std::to_string(i) + ".json");
        GameObject* cover = world.loadTemplate("anim/props/SwordCover" + std::to_string(i) + ".json");
        ASSERT_TRUE(held && cover) << i;
        EXPECT_EQ(held->getComponent<Renderer>()->mesh, mesh);
        EXPECT_NE(held->getComponent("BoxCollider"), nullptr);
        EXPECT_EQ(cover->getComponent<Renderer>()->mesh,
                  "anim/props/scabbard" + std::to_string(i) + ".mesh.json");
        GameObject* sheathed = below(*cover, "sword_Holster");
        ASSERT_NE(sheathed, nullptr);
        EXPECT_EQ(sheathed->getComponent<Renderer>()->mesh, mesh);
    }

    GameObject& menu = spawn("MenuNinja");
    auto* menuAnimator = menu.getComponent<Animator>();
    ASSERT_NE(menuAnimator, nullptr);
    for (const char* p :
         {"MoveNext", "isCrouch", "isSwordHit01", "isSwordHit02", "isSwordHit03", "isLegHit01", "isLegHit02"})
        EXPECT_GE(menuAnimator->controller->findParameter(p), 0) << p;
    for (const char* part : {"N_Claws", "N_Hood", "N_Bandage"}) EXPECT_NE(below(menu, part), nullptr) << part;
    GameObject* swords = below(menu, "NinjaSwords");
    ASSERT_NE(swords, nullptr);
    ASSERT_EQ(swords->transform().childCount(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(swords->transform().getChild(i)->gameObject().activeSelf(), i == 0);
}

TEST_F(CharacterKit, EveryControllerLoadsWithItsClips) {
    int controllers = 0;
    for (const auto& f : fs::recursive_directory_iterator(VT_SOURCE_DIR "/assets/anim")) {
        std::string name = f.path().filename().string();
        if (!name.ends_with(".controller.json")) continue;
        std::string rel = fs::relative(f.path(), VT_SOURCE_DIR "/assets").string();
        SCOPED_TRACE(rel);
        AnimatorControllerPtr c;
        // Loading resolves every state's clip and every blend motion's clip, and throws naming a missing one.
        EXPECT_NO_THROW(c = AnimatorController::load(rel));
        ++controllers;
    }
    EXPECT_GE(controllers, 4);
}

TEST_F(CharacterKit, HeroGaitsCarryHimAtTheirSpeeds) {
    // Metres per second of root motion, before the hero's own speed factor.
    const struct {
        const char* clip;
        float forward, up;
        bool onGround;
    } gaits[] = {{"sneak", 1.0f, 0, true},        {"walking", 1.4f, 0, true},   {"run", 4.0f, 0, true},
                 {"sprint", 6.0f, 0, true},       {"wallRunL", 4.5f, 0, false}, {"wallRunR", 4.5f, 0, false},
                 {"wallRunUp", 0.5f, 3.0f, false}};
    float previous = 0;
    for (const auto& g : gaits) {
        SCOPED_TRACE(g.clip);
        auto clip = AnimationClip::load(std::string("anim/clips/") + g.clip + ".clip.json");
        EXPECT_TRUE(clip->loop());
        RootDelta d = clip->rootDelta(0, 2);
        EXPECT_NEAR(d.position.z / 2, g.forward, 1e-3f);
        EXPECT_NEAR(d.position.y / 2, g.up, 1e-3f);
        EXPECT_NEAR(d.position.x, 0, 1e-4f);
        // Sneaking, walking, running and sprinting each go faster than the one before.
        if (g.onGround) {
            EXPECT_GT(g.forward, previous);
            previous = g.forward;
        }
    }
}

// The hero's animator switches to the sprint and sneak gaits and to the stand-up that the ragdoll asked for.
TEST_F(CharacterKit, HeroAnimatorSprintsSneaksAndStandsUpByVariant) {
    const struct {
        const char* flag;
        int randomM;
        const char* state;
        float speed; // metres per second with the stick fully forward, 0 for a stand-up
    } cases[] = {{"Sprinting", 3, "WalkTree.TreeS", 6.0f},
                 {"Sneaking", 3, "WalkTree.TreeC", 1.0f},
                 {"StandUp", 0, "StandUpBack", 0},
                 {"StandUp", 1, "StandUpFront", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        GameObject& hero = spawn("Ninja");
        auto* a = hero.getComponent<Animator>();
        frames(2);
        a->SetInteger("RandomM", c.randomM);
        a->SetBool(c.flag, true);
        if (c.speed > 0) a->SetFloat("AxisY", 1);
        frames(40);
        EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName(c.state));
        if (c.speed > 0) {
            float z = hero.transform().position().z;
            frames(60);
            EXPECT_NEAR(hero.transform().position().z - z, c.speed, 0.05f);
        } else {
            EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsTag("StandUp"));
        }
        world.destroy(&hero);
        frames(1);
    }
}

TEST_F(CharacterKit, LineUpPosesEveryFigureInAHeadlessWorld) {
    ASSERT_TRUE(world.loadSceneNow("LineUp"));
    frames(30);
    int figures = 0;
    for (const auto& o : world.objects()) {
        if (o->isTemplate() || !o->activeInHierarchy()) continue;
        auto* r = o->getComponent<SkinnedMeshRenderer>();
        if (!r) continue;
        SCOPED_TRACE(o->name);
        std::vector<Mat4> palette;
        ASSERT_TRUE(skinningPalette(*o, palette));
        // Half a second into their poses no figure stands in its bind pose: some bone has moved.
        bool moved = false;
        for (const Mat4& m : palette)
            for (int k = 0; k < 16; ++k) moved |= std::fabs(m.m[k] - Mat4{}.m[k]) > 1e-3f;
        EXPECT_TRUE(moved);
        ++figures;
    }
    EXPECT_GE(figures, 17);
    EXPECT_FALSE(Log::contains("no clip named"));
    EXPECT_FALSE(Log::contains("is not under"));
}

// The files under assets/anim that the generator writes, by path below it, with their bytes.
std::map<std::string, std::string> generated(const fs::path& root) {
    std::map<std::string, std::string> out;
    for (const char* sub : {"characters", "props", "clips"}) {
        if (!fs::exists(root / sub)) continue;
        for (const auto& f : fs::directory_iterator(root / sub)) {
            std::ifstream in(f.path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            out[std::string(sub) + "/" + f.path().filename().string()] = text.str();
        }
    }
    return out;
}

TEST(CharacterGenerator, RebuildsTheCommittedFilesExactly) {
    TempDir dir;
    ASSERT_TRUE(
        runToSuccess({"/bin/bash", VT_SOURCE_DIR "/tools/characters/make_characters.sh", dir.path()}));
    auto fresh = generated(dir.path());
    auto committed = generated(VT_SOURCE_DIR "/assets/anim");
    ASSERT_GT(fresh.size(), 80u);
    for (const auto& [path, bytes] : fresh) {
        auto it = committed.find(path);
        ASSERT_NE(it, committed.end()) << path << " is generated but not committed";
        EXPECT_TRUE(it->second == bytes) << path << " differs from what the generator writes";
    }
    for (const auto& [path, bytes] : committed)
        EXPECT_TRUE(fresh.count(path)) << path << " is committed but no longer generated";
}

} // namespace
} // namespace vt::test
