// The figures and clips that tools/characters generates, read back by the runtime: every clip loads and finds
// its bones on the skeleton template, the meshes' bind poses match the skeleton, and the gaits carry the
// character at their speeds.
#include "platform/anim/Animation.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Mesh.h"
#include "platform/core/World.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vt::test {
namespace {

// Loads the real files under the source tree's asset folder and checks them through the runtime
// classes, with no scratch data. A figure is an empty object with the skeleton template
// instantiated under it; a test then adds clips or a mesh and runs frames. The clip test relies on
// the log, where unbound bones and unknown clip names are reported, while the mesh test compares
// numbers and the gait test needs no figure at all.
struct GeneratedCharacters : ::testing::Test {
    World world;
    GeneratedCharacters() {
        Assets::setRoot(VT_SOURCE_DIR "/assets");
        // The clip test asserts that certain messages are absent, so lines captured during earlier
        // tests have to go first.
        Log::clearCapture();
        Log::setEcho(false);
    }

    GameObject& figure(const std::string& name) {
        GameObject& g = world.createObject(name);
        GameObject* skeleton = world.loadTemplate("anim/characters/skeleton.json");
        EXPECT_NE(skeleton, nullptr);
        world.instantiate(*skeleton, &g.transform());
        return g;
    }
};

TEST_F(GeneratedCharacters, EveryClipLoadsAndFindsItsBones) {
    GameObject& g = figure("Guard");
    auto& ani = g.addComponent<Animation>();
    int count = 0;
    const std::filesystem::path root = VT_SOURCE_DIR "/assets/anim";
    // The guards' and townsfolk's own clips sit in folders of their own.
    for (const auto& f : std::filesystem::recursive_directory_iterator(root / "clips")) {
        if (!f.is_regular_file()) continue;
        std::string rel = std::filesystem::relative(f.path(), root.parent_path()).generic_string();
        ani.clips.push_back(AnimationClip::load(rel));
        ++count;
    }
    ASSERT_GE(count, 30);
    // Names the guards and civilians play.
    for (const char* n :
         {"idle",      "talking",   "walking", "run",       "defend",    "punch01",   "punch02",
          "kicking01", "kicking02", "sword01", "sword02",   "sitting01", "sitting02", "gothit01",
          "gothit02",  "death01",   "death05", "terrified", "dua",       "Victory",   "Clapping"}) {
        SCOPED_TRACE(n);
        ani.Play(n);
        EXPECT_TRUE(ani.IsPlaying(n));
        world.frame(0.1f);
    }
    EXPECT_FALSE(Log::contains("is not under"));
    EXPECT_FALSE(Log::contains("no clip named"));
}

TEST_F(GeneratedCharacters, MeshesSitOnTheSkeletonInTheirBindPose) {
    for (const char* name : {"ninja", "guard", "civilian", "priest"}) {
        SCOPED_TRACE(name);
        GameObject& g = figure(name);
        auto& ani = g.addComponent<Animation>();
        ani.mesh = SkinnedMesh::load(std::string("anim/characters/") + name + ".mesh.json");
        ani.clips.push_back(AnimationClip::load("anim/clips/idle.clip.json"));
        ani.Play("idle");
        // Stopped before a frame has run, so idle must not have moved a bone and the skeleton is
        // measured in the template's own pose.
        ani.Stop();
        world.frame(1.0f / 60);
        std::vector<Mat4> palette;
        ASSERT_TRUE(skinningPalette(g, palette));
        ASSERT_EQ(palette.size(), ani.mesh->boneNames.size());
        // In the rest pose every vertex stays where the mesh has it; the feet stand on the ground.
        float lowest = 1e9f;
        for (size_t v = 0; v < ani.mesh->positions.size(); ++v) {
            Vec3 p = ani.mesh->positions[v];
            // In the bind pose each bone's matrix should leave a vertex where it is, so the first
            // of its bones is enough and the weights are not needed.
            Vec3 q = palette[ani.mesh->boneIndices[v][0]].transformPoint(p);
            ASSERT_NEAR(distance(p, q), 0.0f, 1e-4f) << "vertex " << v;
            lowest = std::min(lowest, p.y);
        }
        EXPECT_NEAR(lowest, 0.0f, 1e-4f);
        EXPECT_GT(ani.mesh->triangles.size(), 300u);
        // The renderer draws the same file, with the same bone numbering.
        MeshData drawn;
        std::string error;
        ASSERT_TRUE(loadMesh(std::string("anim/characters/") + name + ".mesh.json", drawn, error)) << error;
        ASSERT_EQ(drawn.joints.size(), ani.mesh->boneIndices.size());
        // A sample: the first joint of vertex 100, which the drawing side keeps as a float.
        EXPECT_EQ(drawn.joints[100][0], static_cast<float>(ani.mesh->boneIndices[100][0]));
        EXPECT_EQ(drawn.colors.size(), drawn.positions.size());
        world.destroy(&g);
        world.frame(1.0f / 60);
    }
}

TEST_F(GeneratedCharacters, GaitsCarryTheCharacterAtTheirSpeeds) {
    struct Case {
        const char* clip;
        Vec3 perSecond;
    };
    const Case cases[] = {{"walking", {0, 0, 1.4f}},     {"run", {0, 0, 4}},
                          {"guards/run", {0, 0, 2.8f}},  {"guards/walking", {0, 0, 1.6f}},
                          {"townsfolk/run", {0, 0, 2}},  {"walkBack", {0, 0, -1}},
                          {"strafeLeft", {-1.2f, 0, 0}}, {"idle", {0, 0, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clip);
        auto clip = AnimationClip::load(std::string("anim/clips/") + c.clip + ".clip.json");
        EXPECT_TRUE(clip->loop());
        RootDelta d = clip->rootDelta(0, 3);
        EXPECT_NEAR(d.position.x, c.perSecond.x * 3, 1e-3f);
        EXPECT_NEAR(d.position.z, c.perSecond.z * 3, 1e-3f);
    }
    RootDelta turn = AnimationClip::load("anim/clips/turnRight.clip.json")->rootDelta(0, 0.8);
    EXPECT_NEAR(angleBetween(turn.rotation, Quat::euler(0, 90, 0)), 0.0f, 0.01f);
}

} // namespace
} // namespace vt::test
