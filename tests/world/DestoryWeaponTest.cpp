// Thrown weapons: thrust in their own axes, the release window, what ends the thrust, the arrow's own camera
// and the lifetime; arrows that reach a guard from afar.
#include "world/DestoryWeapon.h"
#include "WorldTestSupport.h"
#include "common/Cues.h"
#include "common/TempDir.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"

#include <gtest/gtest.h>

using namespace vt;

namespace {

struct Range {
    test::TempDir assets;
    World world;
    Range() {
        test::quietLog();
        world.addSystem<PhysicsWorld>();
    }
    GameObject& wall(const std::string& name, float z) {
        GameObject& w = world.createObject(name);
        w.transform().setPosition({0, 0, z});
        w.addComponent<BoxCollider>().size = {10, 10, 0.2f};
        return w;
    }
    // A projectile as the templates build it: a body without gravity or drag, a small box, the weapon
    // component, a drawn model as first child and its own camera, switched off, as second.
    DestoryWeapon& projectile(bool star) {
        GameObject& p = world.createObject(star ? "Surriken" : "Arrow");
        p.tag = "Weapon";
        world.createObject("Model", &p.transform());
        world.createObject("ArrowCamera", &p.transform()).setActive(false);
        auto& body = p.addComponent<Rigidbody>();
        body.useGravity = false;
        body.mass = 1;
        p.addComponent<BoxCollider>().size = {0.1f, 0.1f, 0.1f};
        auto& d = p.addComponent<DestoryWeapon>();
        d.isSurriken = star;
        return d;
    }
    void seconds(float s) {
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5f); ++i) world.frame(1.0f / 60);
    }
};

TEST(DestoryWeapon, ArrowsFlyAlongTheirForwardAndStarsAlongTheirLeft) {
    for (bool star : {false, true}) {
        Range r;
        DestoryWeapon& d = r.projectile(star);
        r.seconds(0.5f);
        Vec3 v = d.getComponent<Rigidbody>()->velocity();
        // A force of 100 on a body of mass 1 for half a second.
        Vec3 expected = star ? Vec3{-50, 0, 0} : Vec3{0, 0, 50};
        EXPECT_NEAR(v.x, expected.x, 2.5f) << (star ? "star" : "arrow");
        EXPECT_NEAR(v.z, expected.z, 2.5f) << (star ? "star" : "arrow");
        EXPECT_NEAR(v.y, 0, 1e-3f);
    }
}

TEST(DestoryWeapon, OnlyAStrikeAfterTheReleaseTimeOnSomethingNotNamedEnemyEndsTheThrust) {
    struct Case {
        const char* wallName;
        float wallZ;
        bool thrustEnds;
    } cases[] = {
        {"Wall", 0.5f, false},  // touched within the first 0.2 s
        {"Wall", 4.0f, true},   // reached after the release
        {"Enemy", 4.0f, false}, // guards resolve arrows themselves
    };
    for (const auto& c : cases) {
        Range r;
        r.wall(c.wallName, c.wallZ);
        DestoryWeapon& d = r.projectile(false);
        r.seconds(1.0f);
        EXPECT_TRUE(d.released());
        EXPECT_EQ(d.collided(), c.thrustEnds) << c.wallName << " at " << c.wallZ;
    }
}

TEST(DestoryWeapon, TheArrowCameraShowsForOneSecondAndTheProjectileEndsAfterItsLifetime) {
    Range r;
    r.wall("Wall", 4.0f);
    DestoryWeapon& arrow = r.projectile(false);
    GameObject* camera = &arrow.transform().getChild(1)->gameObject();
    r.seconds(0.5f);
    EXPECT_TRUE(camera->activeSelf());
    r.seconds(0.6f);
    EXPECT_FALSE(camera->activeSelf());
    ASSERT_TRUE(arrow.collided());
    // The strike started a second lifetime, but the first still ends the arrow ten seconds after its start.
    r.seconds(8.8f);
    EXPECT_NE(r.world.find("Arrow"), nullptr);
    r.seconds(0.2f);
    EXPECT_EQ(r.world.findAny("Arrow"), nullptr);
}

TEST(DestoryWeapon, TheArrowCameraShowsThePlayersSkyAndLayers) {
    Range r;
    GameObject& main = r.world.createObject("Main Camera");
    main.tag = "MainCamera";
    auto& player = main.addComponent<Camera>();
    player.backgroundColor = {0.9f, 0.6f, 0.4f, 1};
    player.cullingMask.value = ~(1u << 31);
    DestoryWeapon& arrow = r.projectile(false);
    GameObject& view = arrow.transform().getChild(1)->gameObject();
    auto& own = view.addComponent<Camera>();
    r.seconds(0.1f);
    ASSERT_TRUE(view.activeSelf());
    EXPECT_EQ(own.backgroundColor, player.backgroundColor);
    EXPECT_EQ(own.cullingMask, player.cullingMask);
}

TEST(DestoryWeapon, AnArrowAimedAtAGuardFromAfarKillsHim) {
    // From the bow's height at his chest, as a player aims with the camera: the arrow must neither drop
    // under him nor pass through him between two steps.
    for (float distance : {15.0f, 25.0f, 40.0f}) {
        worldtest::Yard y;
        EnemyAI& guard = y.guard("Guard", {0, 0, 0});
        y.placeHero({3, 0, -distance});
        y.frames(2);
        const Vec3 bow{0, 1.4f, -distance};
        y.world.instantiate(*y.world.loadTemplate("templates/weapons/Arrow.json"), bow,
                            Quat::lookRotation(Vec3{0, 1.2f, 0} - bow));
        y.seconds(1.5f);
        EXPECT_TRUE(guard.isDied) << distance << " m";
    }
}

} // namespace
