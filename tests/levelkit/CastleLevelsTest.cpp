// The story's castle levels 0 to 4: the generator writes exactly the committed files, and each level builds
// without a complaint with what its play needs: the hero on the ground, the cameras, the goal ring, the
// guards its objective counts on and a cut scene whose flight ends play's wait.
#include "KitSupport.h"
#include "common/RunProgram.h"
#include "common/TempDir.h"

#include "hud/CutSceneText.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/nav/NavMeshSystem.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "world/EnemyAI.h"
#include "world/EnemyWaveController.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vt::test {
namespace {

namespace fs = std::filesystem;

std::string bytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> levelFiles() {
    std::vector<std::string> out;
    for (int n = 0; n < 5; ++n) {
        out.push_back("templates/levels/Level" + std::to_string(n) + ".json");
        out.push_back("anim/cutscenes/Level" + std::to_string(n) + ".clip.json");
        out.push_back("anim/cutscenes/Level" + std::to_string(n) + ".controller.json");
    }
    return out;
}

TEST(CastleLevels, TheGeneratorRebuildsTheCommittedFilesExactly) {
    TempDir dir;
    ASSERT_TRUE(runToSuccess({"/usr/bin/python3", VT_SOURCE_DIR "/tools/levels/make_levels.py", dir.path()}));
    for (const std::string& file : levelFiles()) {
        ASSERT_TRUE(fs::exists(fs::path(dir.path()) / file)) << file << " is no longer generated";
        EXPECT_TRUE(bytesOf(fs::path(dir.path()) / file) == bytesOf(fs::path(VT_SOURCE_DIR "/assets") / file))
            << file << " differs from what tools/levels/make_levels.py writes";
    }
}

struct LevelCase {
    int level;
    // Guards the objective needs standing, and of them those that fail the level on seeing the hero.
    size_t guards, captains;
    bool townsfolk;
};

TEST(CastleLevels, EachBuildsCleanlyWithTheHeroRingGuardsAndCutScene) {
    const LevelCase cases[] = {
        {0, 3, 1, false}, {1, 4, 2, false}, {2, 3, 1, false}, {3, 5, 0, false}, {4, 3, 1, true}};
    for (const auto& c : cases) {
        const std::string name = "Level" + std::to_string(c.level);
        SCOPED_TRACE(name);
        KitWorld k;
        TempDir bakes;
        k.world.addSystem<NavMeshSystem>(bakes.path());
        ASSERT_TRUE(k.buildTemplate("templates/levels/" + name + ".json"));
        k.world.frame(k.world.time().fixedDeltaTime);
        EXPECT_TRUE(Log::captured().empty()) << Log::captured().front();

        GameObject* hero = k.world.findWithTag("Player");
        ASSERT_NE(hero, nullptr);
        RaycastHit ground;
        const Vec3 at = hero->transform().position();
        ASSERT_TRUE(k.physics.raycast(at + Vec3{0, 0.5f, 0}, Vec3::down(), ground, 2))
            << "the hero stands on air";
        EXPECT_NEAR(ground.point.y, 0, 0.01f);
        EXPECT_NE(k.world.findWithTag("MainCamera"), nullptr);

        GameObject* ring = k.world.find(name + "/Ring");
        ASSERT_NE(ring, nullptr);
        auto* zone = ring->getComponent<SphereCollider>();
        ASSERT_NE(zone, nullptr);
        EXPECT_TRUE(zone->isTrigger);
        // Wherever on the ring's glow he stands, his capsule reaches into the zone: the glow (the ten-unit
        // plane) says "stand here".
        GameObject* glow = k.world.find(name + "/Ring/Glow");
        ASSERT_NE(glow, nullptr);
        const Vec3 corner = glow->transform().lossyScale() * 5.0f;
        EXPECT_LT(std::hypot(corner.x, corner.z),
                  zone->radius + hero->getComponent<CapsuleCollider>()->radius);

        size_t guards = 0, captains = 0;
        for (GameObject* g : k.world.findGameObjectsWithTag("Enemy")) {
            ++guards;
            if (g->getComponent<EnemyAI>()->isLevelFailWhenCaught) ++captains;
        }
        EXPECT_EQ(guards, c.guards);
        EXPECT_EQ(captains, c.captains);

        // The cut-scene flight: a camera above the main one, its animator waiting switched off for the
        // cut-scene text to start it, lines for the three steps and the end of the cut scene at the clip's
        // end.
        GameObject* camera = k.world.findWithTag("CutSceneCamera");
        ASSERT_NE(camera, nullptr);
        ASSERT_NE(camera->transform().parent(), nullptr);
        EXPECT_NE(camera->getComponent<CutSceneText>(), nullptr);
        auto* flight = camera->getComponent<Animator>();
        ASSERT_NE(flight, nullptr);
        EXPECT_FALSE(flight->enabled());
        auto* view = camera->getComponent<Camera>();
        ASSERT_NE(view, nullptr);
        EXPECT_GT(view->depth, k.world.findWithTag("MainCamera")->getComponent<Camera>()->depth);
        AnimationClipPtr clip = AnimationClip::load("anim/cutscenes/" + name + ".clip.json");
        ASSERT_NE(clip, nullptr);
        const auto& events = clip->events();
        ASSERT_EQ(events.size(), 4u);
        for (int step = 0; step < 3; ++step) EXPECT_EQ(events[step].function, "showText");
        EXPECT_EQ(events.back().function, "BackToPlay");
        EXPECT_FLOAT_EQ(events.back().time, clip->length());

        // A wave controller clears a level of its townsfolk, so the level that has them hangs its camera
        // elsewhere.
        EXPECT_EQ(k.world.find(name + "/Civillions") != nullptr, c.townsfolk);
        EXPECT_EQ(camera->transform().parent()->gameObject().getComponent<EnemyWaveController>() == nullptr,
                  c.townsfolk);
    }
}

} // namespace
} // namespace vt::test
