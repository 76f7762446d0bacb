// Civilians and gates: the start-up way-point choice, death by any hit with its counters, the priest's single
// blessing and his stops while the hero is shielded, prisoners behind their gate, and the gate's key.
#include "world/CivillionAI.h"
#include "platform/anim/Animation.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Rigidbody.h"
#include "state/GameConstants.h"
#include "world/Door.h"
#include "world/WorldTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace worldtest;

// A gate as the prison gate template builds it: its hinged part rides on a kinematic body and carries the
// box and the door.
Door& gate(Yard& y, Vec3 at) {
    GameObject& g = y.world.createObject("LockupGate");
    g.transform().setPosition(at);
    g.addComponent<Rigidbody>().isKinematic = true;
    g.addComponent<BoxCollider>().size = {4, 3, 0.3f};
    return g.addComponent<Door>();
}

TEST(CivillionAI, StartsTowardTheFirstNearWayPointOrAnyButTheLastWhenAllAreFar) {
    {
        Yard y;
        CivillionAI& c = y.civilian("CivilianMan", {0, 0, 0}, {{30, 0, 0}, {5, 0, 5}, {8, 0, 0}});
        y.frames(1);
        EXPECT_EQ(c.wayPointIndex, 1);
    }
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        Yard y;
        Random::seed(seed);
        CivillionAI& c = y.civilian("CivilianWoman", {0, 0, 0}, {{20, 0, 0}, {-20, 0, 0}, {0, 0, 20}});
        y.frames(1);
        EXPECT_GE(c.wayPointIndex, 0);
        EXPECT_LE(c.wayPointIndex, 1) << "seed " << seed;
        EXPECT_GE(c.atTargetWaitTime, 1.0f);
        EXPECT_LE(c.atTargetWaitTime, 10.0f);
    }
}

TEST(CivillionAI, AnArrowKillsACivilianAndRaisesBothCounters) {
    Yard y;
    CivillionAI& c = y.civilian("CivilianMan", {0, 0, 0}, {{5, 0, 0}, {-5, 0, 0}});
    y.frames(2);
    Collision hit = y.projectileHit("Arrow");
    c.onCollisionEnter(hit);
    EXPECT_TRUE(c.isDied);
    EXPECT_EQ(GameConstants::CivillionDiedCounter, 1);
    EXPECT_EQ(GameConstants::EnemyDiedByArrowCounter, 1);
    EXPECT_TRUE(Log::contains("Died:CivilianMan"));
    EXPECT_FALSE(c.getComponent<BoxCollider>()->enabled());
    EXPECT_FALSE(c.getComponent<SphereCollider>()->enabled());
    // A fist from anyone kills as surely; the dead are counted once.
    PlayerWeapon::AttackEffect(c.transform(), 20, true, false);
    EXPECT_EQ(GameConstants::CivillionDiedCounter, 1);
    y.frames(1);
    EXPECT_EQ(y.world.findAny("Arrow(Clone)"), nullptr);
}

TEST(CivillionAI, ThePriestStopsForTwoSecondsWhileTheHeroIsShieldedAndBlessesHimOnce) {
    Yard y;
    CivillionAI& priest = y.civilian("Priest", {0, 0, 0}, {{3, 0, 0}, {-3, 0, 0}, {0, 0, 3}});
    y.seconds(0.5f);
    auto* heroCollider = y.ninja->getComponent<CapsuleCollider>();
    ASSERT_NE(heroCollider, nullptr);
    GameConstants::isShieldVisible = true;
    for (int pass = 0; pass < 2; ++pass) {
        const int before = priest.wayPointIndex;
        priest.onTriggerEnter(*heroCollider);
        EXPECT_TRUE(priest.frightened());
        y.seconds(1.9f);
        EXPECT_TRUE(priest.frightened());
        EXPECT_NEAR(priest.getComponent<NavMeshAgent>()->speed, 0, 1e-6f);
        y.seconds(0.2f);
        EXPECT_FALSE(priest.frightened());
        EXPECT_EQ(priest.wayPointIndex, (before + 1) % 3);
        EXPECT_NEAR(priest.getComponent<NavMeshAgent>()->speed, 2, 1e-6f);
    }
    GameConstants::isShieldVisible = false;
    priest.onTriggerEnter(*heroCollider);
    EXPECT_TRUE(priest.getComponent<Animation>()->IsPlaying("dua"));
    EXPECT_NE(y.world.findAny("Blessing(Clone)"), nullptr);
    y.seconds(1.9f);
    EXPECT_FALSE(GameConstants::isShieldVisible);
    y.seconds(0.2f);
    // The blessing reached the hero; two seconds later the priest is gone.
    EXPECT_TRUE(GameConstants::isShieldVisible);
    EXPECT_NE(y.world.find("Priest(Clone)"), nullptr);
    y.seconds(2.0f);
    EXPECT_EQ(y.world.findAny("Priest(Clone)"), nullptr);
}

TEST(CivillionAI, PrisonersStayUntilTheirGateOpensThenRunForTheExitAndLeave) {
    Yard y;
    Door& door = gate(y, {0, 1.5f, 3});
    GameObject& exit = y.world.createObject("Exit");
    exit.transform().setPosition({0, 0, 12});
    CivillionAI& p = y.civilian("Prisoner", {0, 0, 0});
    p.mDoor = &door;
    p.mExitPoint = &exit.transform();
    y.seconds(3);
    EXPECT_LT(distance(p.transform().position(), {0, 0, 0}), 0.3f);
    EXPECT_FALSE(p.escaping());
    // The hero without the key changes nothing.
    door.OpenDoor(nullptr);
    EXPECT_FALSE(door.isGateOpen);
    EXPECT_TRUE(door.getComponent<BoxCollider>()->enabled());
    y.seconds(1);
    EXPECT_FALSE(p.escaping());
    door.isKeyExist = true;
    door.OpenDoor(nullptr);
    EXPECT_TRUE(door.isGateOpen);
    EXPECT_FALSE(door.getComponent<BoxCollider>()->enabled());
    EXPECT_NEAR(door.transform().localEulerAngles().y, 90, 1e-3f);
    y.frames(2);
    EXPECT_TRUE(p.escaping());
    EXPECT_TRUE(p.getComponent<Animation>()->IsPlaying("run"));
    // Out through the gateway toward the exit.
    y.seconds(2);
    EXPECT_GT(p.transform().position().z, 3.5f);
    // At the exit it has escaped: it leaves the level.
    y.seconds(6);
    EXPECT_EQ(y.world.findAny("Prisoner(Clone)"), nullptr);
}

TEST(CivillionAI, CiviliansWithoutWayPointsAndPrisonersWithoutGatesSayWhyAndStay) {
    Yard y;
    CivillionAI& lost = y.civilian("CivilianWoman", {4, 0, 4});
    CivillionAI& caged = y.civilian("Prisoner", {-4, 0, 4});
    y.seconds(1);
    EXPECT_TRUE(Log::contains("has no way points"));
    EXPECT_TRUE(Log::contains("has no gate"));
    // A frightened prisoner has nowhere to run: it cowers, then stands.
    caged.onTriggerEnter(*y.ninja->getComponent<CapsuleCollider>());
    y.seconds(2.2f);
    EXPECT_FALSE(caged.frightened());
    EXPECT_LT(distance(caged.transform().position(), {-4, 0, 4}), 0.3f);
    EXPECT_FALSE(lost.isDied);
}

} // namespace
