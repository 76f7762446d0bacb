// The hero in water, in a headless world with real physics: the plunge and the float depth, leaving the
// water, swimming along the camera when deep, and the dive tilt's targets.
#include "HeroTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Base = HeroCtrl::BaseState;

// A water volume whose surface is at y = 6, over the floor; the hero starts above it. The main camera
// looks along +z, pitched `pitchDown` degrees below the horizon.
struct Pool {
    // Set while the world is built, so declared first.
    vt::GameObject* camera = nullptr;
    HeroWorld w;
    explicit Pool(float pitchDown = 0)
        : w([&](vt::World& world) {
              vt::GameObject& water = world.createObject("WaterTrigger");
              water.transform().setPosition({0, 3, 0});
              water.addComponent<vt::BoxCollider>().isTrigger = true;
              water.transform().setLocalScale({12, 6, 12});
              camera = &world.createObject("Main Camera");
              camera->tag = "MainCamera";
              camera->transform().setPosition({0, 8, -4});
          }) {
        look(pitchDown);
    }
    void look(float pitchDown) { camera->transform().setRotation(vt::Quat::euler(pitchDown, 0, 0)); }
    // Drops the hero in and waits until he swims.
    void jumpIn() {
        w.rb->setPosition({0, 7, 0});
        for (int i = 0; i < 120 && w.hero->baseState != Base::Swim; ++i) w.frames(1);
        ASSERT_EQ(w.hero->baseState, Base::Swim);
    }
    float depth() const { return w.hero->distY - w.ninja->transform().position().y; }
};

TEST(HeroSwim, PlungesThenFloatsWithItsOriginAtTheFloatDepth) {
    Pool p;
    p.jumpIn();
    EXPECT_FLOAT_EQ(p.w.hero->distY, 6);
    EXPECT_FALSE(p.w.rb->useGravity);
    EXPECT_EQ(p.w.anim->controller, p.w.hero->animCtrl.swim);
    // The plunge: straight down at 5, eased by the first float steps.
    EXPECT_NEAR(p.w.rb->velocity().y, -5, 0.5);
    EXPECT_NEAR(p.w.rb->velocity().x, 0, 1e-3);
    // He sinks below the float depth, then bobs about it.
    float deepest = 0;
    for (int i = 0; i < 120; ++i) {
        p.w.frames(1);
        deepest = std::fmax(deepest, p.depth());
    }
    EXPECT_GT(deepest, p.w.hero->offsetToSurf + 0.1f);
    p.w.frames(600);
    float sum = 0, lowest = 1e9f, highest = -1e9f;
    for (int i = 0; i < 240; ++i) {
        p.w.frames(1);
        sum += p.depth();
        lowest = std::fmin(lowest, p.depth());
        highest = std::fmax(highest, p.depth());
    }
    EXPECT_NEAR(sum / 240, 1.6f, 0.1f);
    EXPECT_GT(lowest, 1.6f - 0.3f);
    EXPECT_LT(highest, 1.6f + 0.3f);
    EXPECT_NEAR(p.w.anim->GetFloat("WaterLevel"), p.depth(), 0.05f);
    EXPECT_FLOAT_EQ(p.w.rb->drag, p.w.hero->waterDrag);
}

TEST(HeroSwim, LeavingTheWaterRestoresGravityDragAndTheBaseController) {
    Pool p;
    p.w.hero->baseDrag = 0.25f;
    p.jumpIn();
    p.w.frames(60);
    p.w.rb->setPosition({0, 12, 0});
    p.w.frames(3);
    EXPECT_EQ(p.w.hero->baseState, Base::Base);
    EXPECT_TRUE(p.w.rb->useGravity);
    EXPECT_FLOAT_EQ(p.w.rb->drag, 0.25f);
    EXPECT_FLOAT_EQ(p.w.hero->distY, 0);
    EXPECT_EQ(p.w.anim->controller, p.w.hero->animCtrl.baseC);
}

TEST(HeroSwim, DeepUnderWaterTheStickSwimsWhereTheCameraLooks) {
    struct Case {
        float pitchDown;
        float verticalSign;
    };
    for (Case c : {Case{45, -1}, Case{-45, 1}}) {
        SCOPED_TRACE(c.pitchDown);
        Pool p(c.pitchDown);
        p.jumpIn();
        p.w.rb->setPosition({0, 2, 0});
        p.w.frames(2);
        p.w.world.input().setAxis("Vertical", 1);
        p.w.frames(3);
        const Vec3 v = p.w.rb->velocity();
        p.w.world.input().setAxis("Vertical", 0);
        // Along the camera's forward axis at swimming speed, the float rule having eased it a little.
        EXPECT_NEAR(v.length(), p.w.hero->swimSpeed, 0.25f);
        EXPECT_NEAR(v.y * c.verticalSign, p.w.hero->swimSpeed * std::sqrt(0.5f), 0.25f);
        EXPECT_GT(v.z, 1.5f);
    }
}

TEST(HeroSwim, DiveTiltFollowsTheCameraBelowTheHorizonUpToSixtyDegrees) {
    struct Case {
        float pitchDown;
        float tilt;
    };
    for (Case c : {Case{0, 0}, Case{30, 30}, Case{59, 59}, Case{61, 140}, Case{85, 140}}) {
        SCOPED_TRACE(c.pitchDown);
        Pool p(c.pitchDown);
        p.jumpIn();
        p.w.frames(600);
        EXPECT_NEAR(p.w.hero->curAngle, c.tilt, 0.5f);
        // The tilt is on the root bone's pose, about its own side axis.
        const float bodyPitch =
            std::acos(vt::clamp(dot(p.w.hero->rootBone->up(), p.w.ninja->transform().up()), -1.0f, 1.0f)) *
            57.29578f;
        EXPECT_NEAR(bodyPitch, c.tilt, 2);
    }
}

TEST(HeroSwim, ASmallTiltDoesNotShowAndOnGroundItEasesBackUpright) {
    Pool p(4);
    p.jumpIn();
    p.w.frames(600);
    EXPECT_NEAR(p.w.hero->curAngle, 4, 0.2f);
    const float bodyPitch =
        std::acos(vt::clamp(dot(p.w.hero->rootBone->up(), p.w.ninja->transform().up()), -1.0f, 1.0f)) *
        57.29578f;
    EXPECT_LT(bodyPitch, 1);
    // Standing on the bottom of a shallow pool with the camera steep down.
    p.look(70);
    p.w.frames(120);
    EXPECT_GT(p.w.hero->curAngle, 40);
    p.w.rb->isKinematic = true;
    p.w.rb->setPosition({0, 0, 0});
    p.w.frames(600);
    EXPECT_TRUE(p.w.hero->grounded);
    EXPECT_NEAR(p.w.hero->curAngle, 0, 0.5f);
}

} // namespace
