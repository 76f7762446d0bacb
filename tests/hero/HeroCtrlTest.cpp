// The hero controller in a headless world with real physics and the hero's own template and controllers:
// start-up, the ground ray, input and footsteps, root motion by state, the camera button, unarmed attacks and
// the wall probes on the ground and in the air.
#include "HeroTestSupport.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Joystick.h"
#include "sound/SoundManager.h"
#include "state/GameConstants.h"

#include <gtest/gtest.h>

namespace {

using Base = HeroCtrl::BaseState;
using Cam = HeroCamera::CameraState;

TEST(HeroCtrlStart, SetsUpBodyAnimatorAndTheHierarchy) {
    HeroWorld w;
    EXPECT_FLOAT_EQ(w.rb->mass, 3);
    EXPECT_TRUE(w.rb->freezeRotation());
    EXPECT_TRUE(w.physics.getIgnoreLayerCollision(8, 9));
    EXPECT_FLOAT_EQ(w.anim->speed, w.hero->animSpeed);
    EXPECT_FLOAT_EQ(w.anim->GetLayerWeight(1), 1);
    EXPECT_EQ(w.hero->getTotalHealth(), 100);
    EXPECT_EQ(w.hero->liftVector, Vec3(0, 2, 0));
    EXPECT_FLOAT_EQ(w.hero->cacheDist, w.hero->climbCheckDistance);
    EXPECT_EQ(w.hero->mSoundManager, w.sound);
    ASSERT_NE(w.hero->rootBone, nullptr);
    EXPECT_EQ(w.hero->rootBone->gameObject().name, "hips");
    EXPECT_FALSE(vt::Log::contains("Root Bone not assigned"));
    // Every transform of the hero, skeleton included, with the hero first.
    ASSERT_GT(w.hero->bones.size(), 10u);
    EXPECT_EQ(w.hero->bones.front(), &w.ninja->transform());
}

TEST(HeroCtrlStart, MakesOtherBodiesPassiveAndOtherCollidersTriggers) {
    vt::World world;
    world.addSystem<vt::PhysicsWorld>();
    vt::Log::setEcho(false);
    vt::resetProcessState();
    vt::GameObject& ninja = world.createObject("Ninja");
    auto& ownBody = ninja.addComponent<vt::Rigidbody>();
    auto& ownCapsule = ninja.addComponent<vt::CapsuleCollider>();
    vt::GameObject& limb = world.createObject("forearm", &ninja.transform());
    auto& limbBody = limb.addComponent<vt::Rigidbody>();
    auto& limbShape = limb.addComponent<vt::SphereCollider>();
    ninja.addComponent<HeroCtrl>();
    world.frame(kFrame);
    EXPECT_FALSE(ownBody.isKinematic);
    EXPECT_FALSE(ownCapsule.isTrigger);
    EXPECT_TRUE(limbBody.isKinematic);
    EXPECT_TRUE(limbShape.isTrigger);
    EXPECT_TRUE(vt::Log::contains(
        "Root Bone not assigned! -  Please assign your character's root bone to the Root Bone field"));
}

TEST(HeroCtrlGround, GroundedWhileGroundIsWithinTheRayBelowTheCapsuleCentre) {
    // The capsule centre sits 0.9 above the feet and the ray is 1.5 long: ground counts up to 0.6 below them.
    struct Case {
        float feetAbove;
        bool grounded;
    };
    for (Case c : {Case{0.0f, true}, Case{0.5f, true}, Case{0.7f, false}, Case{2.0f, false}}) {
        SCOPED_TRACE(c.feetAbove);
        HeroWorld w;
        w.rb->isKinematic = true;
        w.rb->setPosition({0, c.feetAbove, 0});
        w.frames(2);
        EXPECT_EQ(w.hero->grounded, c.grounded);
        EXPECT_EQ(w.anim->GetBool("Grounded"), c.grounded);
    }
}

TEST(HeroCtrlInput, WithoutAHudTheHeroReadsTheStickAxesNotTheScenesOwnJoystick) {
    // A practice scene's on-screen stick feeds the same axes through the input; the hero takes a stick
    // object only from the HUD.
    HeroWorld w([](vt::World& world) {
        auto& stick = world.createObject("PracticeStick").addComponent<vt::Joystick>();
        stick.horizontalAxis = "Practice X";
        stick.verticalAxis = "Practice Y";
    });
    EXPECT_EQ(w.hero->leftStick, nullptr);
    w.world.input().setAxis("Vertical", 1);
    w.frames(3);
    EXPECT_FLOAT_EQ(w.hero->v, 1);
}

TEST(HeroCtrlInput, FootstepPitchFollowsTheStickAndMutesOutsidePlay) {
    HeroWorld w;
    w.frames(3);
    EXPECT_FLOAT_EQ(w.footsteps->pitch, 0);
    EXPECT_FALSE(w.footsteps->mute);
    w.world.input().setAxis("Horizontal", 1);
    w.world.input().setAxis("Vertical", 1);
    w.frames(2);
    EXPECT_NEAR(w.footsteps->pitch, 2 / 1.8f, 1e-5f);
    GameConstants::currentGameState = GameConstants::GameState::LevelPaused;
    w.frames(2);
    EXPECT_TRUE(w.footsteps->mute);
}

TEST(HeroCtrlMotion, RootMotionMovesTheHeroOnlyOnFootAndArmed) {
    struct Case {
        Base state;
        bool moves;
    };
    // Swimming moves him by its own velocities, so it has no place here.
    for (Case c : {Case{Base::Base, true}, Case{Base::Combat, true}, Case{Base::Climb, false},
                   Case{Base::Fly, false}}) {
        SCOPED_TRACE(static_cast<int>(c.state));
        HeroWorld w;
        w.hero->baseState = c.state;
        // A climb already left stays in its step until the next handhold search, with nothing to hold.
        if (c.state == Base::Climb) w.hero->reset = true;
        // Freed from the camera's turn, only root motion can move him across the ground.
        w.ninja->getComponent<HeroCamera>()->setEnabled(false);
        w.stick(0, 1, 1);
        float travelled = w.ninja->transform().position().z;
        if (c.moves)
            EXPECT_GT(travelled, 1.0f);
        else
            EXPECT_NEAR(travelled, 0.0f, 1e-3f);
    }
}

TEST(HeroCtrlMotion, StopsAtAWallInsteadOfRunningIntoIt) {
    HeroWorld w;
    w.ninja->getComponent<HeroCamera>()->setEnabled(false);
    w.box("Wall", {0, 1.5f, 3}, {4, 3, 0.4f});
    w.stick(0, 1, 2);
    const float z = w.ninja->transform().position().z;
    EXPECT_LT(z, 3 - 0.2f - 0.3f + 0.01f);
    EXPECT_GT(z, 2.0f);
}

TEST(HeroCtrlMotion, SlidesAlongAWallHeTouchesInsteadOfStickingToIt) {
    struct Case {
        const char* what;
        Vec3 wallCentre;
        Vec3 wallSize;
        float horizontal;
        float vertical;
        Vec3 along; // the way he must get on
        Vec3 into;  // the way he must not go through the wall
    };
    // The wall's near face sits 0.32 m from his centre: his 0.3 m capsule touches it from the first step.
    for (Case c : {Case{"walking on with the wall at his right",
                        {0.52f, 1.5f, 8},
                        {0.4f, 3, 20},
                        0.4f,
                        1,
                        {0, 0, 1},
                        {1, 0, 0}},
                   Case{"stepping sideways along a wall he walked into",
                        {8, 1.5f, 0.52f},
                        {20, 3, 0.4f},
                        1,
                        0.3f,
                        {1, 0, 0},
                        {0, 0, 1}}}) {
        SCOPED_TRACE(c.what);
        HeroWorld w;
        w.ninja->getComponent<HeroCamera>()->setEnabled(false);
        w.box("Wall", c.wallCentre, c.wallSize);
        w.stick(c.horizontal, c.vertical, 2);
        const Vec3 p = w.ninja->transform().position();
        EXPECT_GT(dot(p, c.along), 0.8f) << "he keeps going along the wall";
        EXPECT_LT(dot(p, c.into), 0.32f - 0.3f + 0.01f) << "and never into it";
    }
}

TEST(HeroCtrlCamera, CameraButtonSwapsFirstPersonAndTheFollowViewButNotWhileSwimming) {
    struct Case {
        Cam before;
        Cam after;
        Base state;
    };
    // The resting orbit of a standing hero goes to first person too: the button must work standing still.
    for (Case c : {Case{Cam::FirstPerson, Cam::ThirdPerson, Base::Base},
                   Case{Cam::ThirdPerson, Cam::FirstPerson, Base::Base},
                   Case{Cam::Orbit, Cam::FirstPerson, Base::Base},
                   Case{Cam::ThirdPerson, Cam::ThirdPerson, Base::Swim}}) {
        SCOPED_TRACE(static_cast<int>(c.before) * 10 + static_cast<int>(c.state));
        HeroWorld w;
        auto* camera = w.ninja->getComponent<HeroCamera>();
        camera->useIdleOrbit = false;
        camera->camState = c.before;
        w.hero->baseState = c.state;
        w.press("CamControl");
        EXPECT_EQ(camera->camState, c.after);
        // A press while swimming is dropped, not kept until he leaves the water.
        w.hero->baseState = Base::Base;
        w.frames(2);
        EXPECT_EQ(camera->camState, c.after);
    }
}

TEST(HeroCtrlAttacks, UnarmedBlowsOnlyWithoutASelectedWeapon) {
    struct Case {
        const char* button;
        HeroCtrl::WeaponState weapon;
        const char* flag;
        bool set;
        int sound;
    };
    for (Case c : {Case{"Punch", HeroCtrl::WeaponState::None, "Attack1", true, 4},
                   Case{"Kick", HeroCtrl::WeaponState::None, "Attack2", true, 5},
                   Case{"Punch", HeroCtrl::WeaponState::Sword, "Attack1", false, 0},
                   Case{"Kick", HeroCtrl::WeaponState::Bow, "Attack2", false, 0}}) {
        SCOPED_TRACE(std::string(c.button) + " " + std::to_string(static_cast<int>(c.weapon)));
        HeroWorld w;
        w.hero->weaponState = c.weapon;
        w.anim->SetBool("Walking", true);
        w.press(c.button);
        EXPECT_EQ(w.anim->GetBool(c.flag), c.set);
        EXPECT_EQ(w.anim->GetBool("Walking"), !c.set);
        EXPECT_EQ(w.sound->mSoundCurrentID, c.sound);
    }
}

TEST(HeroCtrlJump, JumpGivesUpwardSpeedExceptInAVault) {
    HeroWorld w;
    w.frames(30);
    w.press("Jump");
    EXPECT_TRUE(w.anim->GetBool("Jump"));
    EXPECT_EQ(w.sound->mSoundCurrentID, 10);
    EXPECT_GT(w.rb->velocity().y, 3.5f);

    HeroWorld vault;
    vault.frames(30);
    vault.anim->Play("Vault");
    vault.frames(2);
    vault.press("Jump");
    EXPECT_EQ(vault.sound->mSoundCurrentID, 10);
    EXPECT_LT(vault.rb->velocity().y, 0.5f);
}

TEST(HeroCtrlJump, ClimbButtonWithClimbingOffEndsTheStepBeforeTheJump) {
    HeroWorld w;
    w.hero->canClimb = false;
    w.frames(30);
    w.world.input().setButton("Climb", true);
    w.world.input().setButton("Jump", true);
    w.frames(1);
    EXPECT_FALSE(w.anim->GetBool("Jump"));
    EXPECT_LT(w.rb->velocity().y, 0.5f);
}

TEST(HeroCtrlGround, BalancesOnlyOnLayerNineGround) {
    for (int layer : {0, 9}) {
        SCOPED_TRACE(layer);
        HeroWorld w;
        w.box("Plank", {0, 0.1f, 0}, {0.3f, 0.2f, 6}, layer);
        w.rb->setPosition({0, 0.25f, 0});
        w.frames(20);
        EXPECT_EQ(w.anim->GetBool("Balancing"), layer == 9);
    }
}

TEST(HeroWallProbe, LowAndHighWallsAheadOnlyWhenRunning) {
    // The hero's capsule radius is 0.3: the low ray reaches 0.45 ahead at knee height 1, the high one 0.48
    // at 1.4.
    struct Case {
        float v;
        float wallHeight;
        bool low, high;
    };
    for (Case c :
         {Case{0.49f, 1.2f, false, false}, Case{0.5f, 1.2f, true, false}, Case{1.0f, 3.0f, false, true},
          Case{1.0f, 0.5f, false, false}, Case{0.3f, 3.0f, false, false}}) {
        SCOPED_TRACE(std::to_string(c.v) + " " + std::to_string(c.wallHeight));
        HeroWorld w;
        w.box("Wall", {0, c.wallHeight / 2, 0.6f}, {3, c.wallHeight, 0.3f});
        w.frames(1);
        w.hero->v = c.v;
        w.hero->WallGround();
        EXPECT_EQ(w.anim->GetBool("WallLow"), c.low);
        EXPECT_EQ(w.anim->GetBool("WallHigh"), c.high);
    }
}

TEST(HeroWallRun, ChoosesTheWallAndItsVelocity) {
    struct Case {
        bool left, right, ahead;
        float v;
        bool runL, runR, runUp;
        Vec3 velocity;
    };
    const Case cases[] = {
        {true, false, false, 0.8f, true, false, false, {0, 3, 0.8f}},
        {false, true, false, 1.0f, false, true, false, {0, 3, 1}},
        {true, true, false, 1.0f, true, true, false, {0, 3, 1}},
        {false, false, true, 1.0f, false, false, true, {0, 0, 0.5f}},
        {false, false, false, 1.0f, false, false, false, {0, 0, 0}},
        // Stick pulled back: no run even beside a wall; the run starts at a fifth of a push.
        {true, false, false, 0.1f, false, false, false, {0, 0, 0}},
        {true, false, false, 0.19f, false, false, false, {0, 0, 0}},
        {true, false, false, 0.2f, true, false, false, {0, 3, 0.2f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.left) + std::to_string(c.right) + std::to_string(c.ahead) + " v " +
                     std::to_string(c.v));
        HeroWorld w;
        // In the air, clear of the floor, with the walls 0.4 from the hero's centre at probe height.
        w.rb->isKinematic = true;
        w.rb->setPosition({0, 3, 0});
        if (c.left) w.box("Left", {-0.5f, 4, 0}, {0.2f, 3, 4});
        if (c.right) w.box("Right", {0.5f, 4, 0}, {0.2f, 3, 4});
        if (c.ahead) w.box("Ahead", {0, 4, 0.5f}, {3, 3, 0.2f});
        // Past the blend into the fall, as a wall run does not start during a transition.
        w.frames(20);
        w.rb->isKinematic = false;
        w.rb->setVelocity({});
        w.hero->v = c.v;
        w.hero->WallRun();
        EXPECT_EQ(w.anim->GetBool("WallRunL"), c.runL);
        EXPECT_EQ(w.anim->GetBool("WallRunR"), c.runR);
        EXPECT_EQ(w.anim->GetBool("WallRunUp"), c.runUp);
        Vec3 vel = w.rb->velocity();
        EXPECT_NEAR(vel.x, c.velocity.x, 1e-4f);
        EXPECT_NEAR(vel.y, c.velocity.y, 1e-4f);
        EXPECT_NEAR(vel.z, c.velocity.z, 1e-4f);
    }
}

TEST(HeroWallRun, RunLastsAQuarterOfThePauseThenPausesForIt) {
    HeroWorld w;
    w.hero->canWallRun = false;
    w.hero->startRoutine(w.hero->WallRunCoolDown(3.0f));
    EXPECT_TRUE(w.hero->canWallRun);
    w.frames(44);
    EXPECT_TRUE(w.hero->canWallRun);
    w.frames(2);
    EXPECT_FALSE(w.hero->canWallRun);
    w.frames(178);
    EXPECT_FALSE(w.hero->canWallRun);
    w.frames(2);
    EXPECT_TRUE(w.hero->canWallRun);
}

} // namespace

TEST(HeroCtrlMotion, AHeroSunkIntoAWallIsNeverCarriedThroughIt) {
    // A wall run up pushes the capsule into the wall; the sweep of the next steps starts inside it.
    HeroWorld w;
    w.ninja->getComponent<HeroCamera>()->setEnabled(false);
    w.box("LedgeWall", {0, 2, 1}, {6, 4, 0.6f});
    const float radius = w.ninja->getComponent<vt::CapsuleCollider>()->radius;
    w.rb->setPosition({0, 0, 0.7f - radius + 0.15f});
    w.frames(1);
    w.stick(0, 1, 3);
    EXPECT_LT(w.ninja->transform().position().z, 0.7f) << "his centre never enters the wall";
}

TEST(HeroCtrlGround, BelowTheLevelHeIsPutBackOnTheLastSafeGroundAtRest) {
    HeroWorld w;
    w.ninja->getComponent<HeroCamera>()->setEnabled(false);
    w.rb->setPosition({3, 0, 2});
    w.frames(30);
    ASSERT_TRUE(w.hero->Grounded());
    // Off the floor's edge: nothing below him.
    w.rb->setPosition({30, 0, 0});
    bool putBack = false;
    for (int i = 0; i < 240 && !putBack; ++i) {
        w.frames(1);
        putBack = vt::distance(w.ninja->transform().position(), Vec3{3, 0, 2}) < 0.05f;
    }
    ASSERT_TRUE(putBack);
    EXPECT_NEAR(w.rb->velocity().y, 0, 0.5f) << "a kept fall speed would send him through the ground";
    bool logged = false;
    for (const auto& line : vt::Log::captured())
        logged = logged || line.find("below the level") != std::string::npos;
    EXPECT_TRUE(logged);
    w.frames(60);
    EXPECT_NEAR(w.ninja->transform().position().y, 0, 0.05f) << "and he stays on it";
}

TEST(HeroCtrlMotion, RunningOrJumpingAtTheBeamNeverLeavesHimInsideIt) {
    for (bool jump : {false, true}) {
        SCOPED_TRACE(jump ? "jumping" : "running");
        HeroWorld w;
        w.ninja->getComponent<HeroCamera>()->setEnabled(false);
        // The yard's balance beam: a plank between knee and hip height, across his way.
        w.box("Plank", {0, 0.5f, 1.2f}, {6, 0.2f, 0.3f}, 9);
        float deepest = 1;
        for (int i = 0; i < 180; ++i) {
            w.world.input().setAxis("Vertical", 1);
            w.world.input().setButton("Jump", jump && i % 40 == 20);
            w.frames(1);
            const Vec3 p = w.ninja->transform().position();
            // How far his axis is from the plank's side while he stands with the plank at his body's height.
            const bool standing = w.hero->Grounded() && std::abs(w.rb->velocity().y) < 0.05f;
            if (standing && p.y < 0.6f) deepest = std::min(deepest, std::abs(p.z - 1.2f) - 0.15f);
        }
        EXPECT_GT(deepest, 0.25f) << "his capsule went into the plank";
    }
}

TEST(HeroCtrlThresholds, CombosJumpRefusalAndWalkToggleKeepTheirLimits) {
    // A combo's flag ends once its first blow has played past its share with the button up.
    struct Combo {
        const char* state;
        float at;
        HeroCtrl::WeaponState weapon;
        const char* flag;
        bool cleared;
    };
    using W = HeroCtrl::WeaponState;
    for (Combo c : {Combo{"PunchCombo.Punch1", 0.66f, W::None, "Attack1", false},
                    Combo{"PunchCombo.Punch1", 0.74f, W::None, "Attack1", true},
                    Combo{"KickCombo.Kick1", 0.66f, W::None, "Attack2", false},
                    Combo{"KickCombo.Kick1", 0.74f, W::None, "Attack2", true},
                    Combo{"SwordCombo_L.slash1", 0.36f, W::Sword, "Attack1", false},
                    Combo{"SwordCombo_L.slash1", 0.44f, W::Sword, "Attack1", true}}) {
        SCOPED_TRACE(std::string(c.state) + " at " + std::to_string(c.at));
        HeroWorld w;
        w.frames(30);
        w.hero->weaponState = c.weapon;
        w.hero->baseState = c.weapon == W::None ? Base::Base : Base::Combat;
        w.anim->Play(c.state, 0, c.at);
        w.anim->SetBool(c.flag, true);
        w.hero->fixedUpdate();
        EXPECT_EQ(w.anim->GetBool(c.flag), !c.cleared);
    }
    // No jump while a landing plays; the walk key toggles walking.
    for (const char* state : {"Land", "WalkTree"}) {
        SCOPED_TRACE(state);
        HeroWorld w;
        w.frames(30);
        w.anim->Play(state);
        w.world.input().setButton("Jump", true);
        w.hero->fixedUpdate();
        EXPECT_EQ(w.anim->GetBool("Jump"), std::string_view(state) != "Land");
    }
    HeroWorld w;
    w.frames(30);
    w.anim->Play("WalkTree");
    w.world.input().setKey("x", true);
    w.hero->fixedUpdate();
    EXPECT_TRUE(w.anim->GetBool("Walking"));
    w.anim->Play("WalkTree.TreeW");
    w.world.input().setKey("x", false);
    w.world.input().endPhysicsStep();
    w.world.input().setKey("x", true);
    w.hero->fixedUpdate();
    EXPECT_FALSE(w.anim->GetBool("Walking"));
}
