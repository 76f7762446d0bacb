// The hero's ragdoll in a headless world with real physics: started from a long fall, the hero following
// the root bone, both stand-ups by how the body lies, the climb button, and a skeleton without a body at
// its root.
#include "HeroTestSupport.h"

#include <gtest/gtest.h>

namespace {

using Base = HeroCtrl::BaseState;

vt::Rigidbody* hipsBody(HeroWorld& w) {
    return w.hero->rootBone->gameObject().getComponent<vt::Rigidbody>();
}

// Runs frames until the hero is in `state`, at most `seconds`; true if he got there.
bool until(HeroWorld& w, Base state, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
        if (w.hero->baseState == state) return true;
        w.frames(1);
    }
    return w.hero->baseState == state;
}

TEST(HeroRagdoll, ALongFallEndsInARagdollThatStandsUpWhereItLies) {
    HeroWorld w;
    w.rb->setPosition({0, 20, 0});
    ASSERT_TRUE(until(w, Base::PhysX, 3));
    // Well before the ground: the fall state had played past its ragdoll point.
    EXPECT_GT(w.ninja->transform().position().y, 3);
    EXPECT_TRUE(w.rb->isKinematic);
    EXPECT_FALSE(w.anim->enabled());
    EXPECT_TRUE(w.physics.getIgnoreLayerCollision(8, 8));
    vt::Rigidbody* hips = hipsBody(w);
    EXPECT_FALSE(hips->isKinematic);
    EXPECT_FALSE(w.hero->rootBone->gameObject().getComponent<vt::Collider>()->isTrigger);
    // The hero's object rides with the falling bone, at most one physics step behind it.
    w.frames(20);
    const Vec3 bone = w.hero->rootBone->position(), self = w.ninja->transform().position();
    const float step = hips->velocity().length() * 0.02f;
    EXPECT_LT((self - bone).length(), step + 0.01f);

    ASSERT_TRUE(until(w, Base::Base, 8));
    EXPECT_FALSE(w.rb->isKinematic);
    EXPECT_TRUE(hips->isKinematic);
    EXPECT_TRUE(w.hero->rootBone->gameObject().getComponent<vt::Collider>()->isTrigger);
    EXPECT_TRUE(w.anim->enabled());
    EXPECT_TRUE(w.anim->GetBool("StandUp"));
    // A stand-up clip plays; once it does, the flag is cleared.
    bool stoodUp = false;
    for (int i = 0; i < 120 && !stoodUp; ++i) {
        w.frames(1);
        stoodUp = w.anim->GetCurrentAnimatorStateInfo(0).IsTag("StandUp");
    }
    EXPECT_TRUE(stoodUp);
    // Up once: the fall sampled before the ragdoll does not start another.
    for (int i = 0; i < 60; ++i) {
        w.frames(1);
        ASSERT_EQ(w.hero->baseState, Base::Base) << i;
    }
    EXPECT_FALSE(w.anim->GetBool("StandUp"));
    EXPECT_EQ(w.anim->GetInteger("RandomM"), 3);
    EXPECT_LT(std::abs(w.ninja->transform().position().y), 0.3f);
}

TEST(HeroRagdoll, TheWayTheBodyLiesPicksTheStandUp) {
    // The root bone's forward axis straight down (face down) gets up by variant 1; lying on the side, the
    // forward axis horizontal, by variant 0.
    struct Case {
        vt::Quat lying;
        int variant;
    };
    for (Case c : {Case{vt::Quat::euler(90, 0, 0), 1}, Case{vt::Quat::euler(0, 0, 90), 0}}) {
        SCOPED_TRACE(c.variant);
        HeroWorld w;
        w.hero->startRagdoll = true;
        ASSERT_TRUE(until(w, Base::PhysX, 0.5f));
        vt::Rigidbody* hips = hipsBody(w);
        hips->setRotation(c.lying);
        hips->setPosition({0, 0.25f, 0});
        hips->setVelocity({});
        hips->setAngularVelocity({});
        ASSERT_TRUE(until(w, Base::Base, 5));
        EXPECT_EQ(w.anim->GetInteger("RandomM"), c.variant);
        EXPECT_TRUE(w.anim->GetBool("StandUp"));
    }
}

TEST(HeroRagdoll, TheClimbButtonEndsItAtOnceEvenInTheAir) {
    HeroWorld w;
    w.rb->setPosition({0, 30, 0});
    w.hero->startRagdoll = true;
    ASSERT_TRUE(until(w, Base::PhysX, 0.5f));
    w.frames(10);
    w.press("Climb");
    w.frames(1);
    EXPECT_EQ(w.hero->baseState, Base::Base);
    EXPECT_GT(w.ninja->transform().position().y, 20);
    EXPECT_FALSE(w.rb->isKinematic);
    EXPECT_TRUE(hipsBody(w)->isKinematic);
    EXPECT_EQ(w.anim->GetInteger("RandomM"), 1);
}

TEST(HeroRagdoll, WithoutABodyAtTheRootBoneTheHeroStaysOnHisFeet) {
    HeroWorld w;
    w.world.destroy(hipsBody(w));
    w.frames(1);
    w.hero->startRagdoll = true;
    w.frames(5);
    EXPECT_EQ(w.hero->baseState, Base::Base);
    EXPECT_FALSE(w.hero->startRagdoll);
    EXPECT_TRUE(w.anim->enabled());
    EXPECT_FALSE(w.rb->isKinematic);
    EXPECT_TRUE(vt::Log::contains("Ragdoll skipped: the root bone \"hips\" has no rigid body"));
}

} // namespace
