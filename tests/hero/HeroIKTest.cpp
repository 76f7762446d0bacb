// The hero's IK pass in a headless world: feet set on a step while he stands, nothing on flat ground, the
// quick fade once he moves, and the head turned to where the camera aims in combat.
#include "HeroTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string_view>

namespace {

using Base = HeroCtrl::BaseState;

vt::Transform& bone(HeroWorld& w, std::string_view name) {
    for (vt::Transform* t : w.hero->bones)
        if (t->gameObject().name == name) return *t;
    throw std::runtime_error("no bone " + std::string(name));
}

// The hero held still at the origin, facing +z, so that only the IK pass moves his feet.
void holdStill(HeroWorld& w) {
    w.rb->isKinematic = true;
    w.rb->setPosition({0, 0, 0});
}

TEST(HeroFeetIK, OnAStepEachFootStandsOnItsOwnGround) {
    // A 0.3 high step under his left foot only.
    HeroWorld w([](vt::World& world) {
        vt::GameObject& step = world.createObject("Step");
        step.transform().setPosition({-1.0f, 0.15f, 0});
        step.transform().setLocalScale({2, 0.3f, 2});
        step.addComponent<vt::BoxCollider>();
    });
    holdStill(w);
    w.frames(90);
    EXPECT_FLOAT_EQ(w.anim->GetLayerWeight(1), 1);
    EXPECT_NEAR(bone(w, "foot.L").position().y, 0.3f + 0.09f, 0.04f);
    EXPECT_NEAR(bone(w, "foot.R").position().y, 0.09f, 0.04f);
}

TEST(HeroFeetIK, FlatGroundLeavesTheFeetAsTheClipPutsThem) {
    auto feet = [](bool placement) {
        HeroWorld w;
        holdStill(w);
        w.hero->useIdleFeetPlacement = placement;
        w.frames(90);
        return std::pair{bone(w, "foot.L").position(), bone(w, "foot.R").position()};
    };
    const auto on = feet(true), off = feet(false);
    EXPECT_LT((on.first - off.first).length(), 1e-4f);
    EXPECT_LT((on.second - off.second).length(), 1e-4f);
}

TEST(HeroFeetIK, TheWeightFadesOutFastOnceHeMovesAndBackInWhenHeStops) {
    HeroWorld w;
    holdStill(w);
    w.frames(60);
    ASSERT_FLOAT_EQ(w.anim->GetLayerWeight(1), 1);
    w.world.input().setAxis("Vertical", 1);
    while (w.hero->v == 0) w.frames(1);
    float before = w.anim->GetLayerWeight(1);
    w.frames(1);
    EXPECT_NEAR(before - w.anim->GetLayerWeight(1), kFrame + 0.2f, 1e-4f);
    w.frames(10);
    EXPECT_LE(w.anim->GetLayerWeight(1), 0);
    w.world.input().setAxis("Vertical", 0);
    while (w.hero->v != 0) w.frames(1);
    before = w.anim->GetLayerWeight(1);
    w.frames(1);
    EXPECT_NEAR(w.anim->GetLayerWeight(1) - before, kFrame + 0.1f, 1e-4f);
    // Switched off, the layer is set to 0 and stays there.
    w.hero->useIdleFeetPlacement = false;
    w.frames(2);
    EXPECT_FLOAT_EQ(w.anim->GetLayerWeight(1), 0);
}

TEST(HeroLookIK, InCombatTheHeadTurnsTowardsWhereTheCameraAims) {
    // The camera looks 60 degrees to his right.
    HeroWorld w([](vt::World& world) {
        vt::GameObject& camera = world.createObject("Main Camera");
        camera.tag = "MainCamera";
        camera.transform().setPosition({0, 1.7f, -3});
        camera.transform().setRotation(vt::Quat::euler(0, 60, 0));
    });
    holdStill(w);
    vt::Transform& head = bone(w, "head");
    // The head's own axis that points where he faces, at rest.
    const Vec3 axis = head.rotation().inverse() * w.ninja->transform().forward();
    auto headYaw = [&] {
        const Vec3 f = head.rotation() * axis;
        return std::atan2(f.x, f.z) * 57.29578f;
    };
    w.frames(30);
    EXPECT_NEAR(headYaw(), 0, 3);
    w.hero->baseState = Base::Combat;
    w.frames(30);
    EXPECT_GT(headYaw(), 15);
    EXPECT_LT(headYaw(), 60);
}

} // namespace
