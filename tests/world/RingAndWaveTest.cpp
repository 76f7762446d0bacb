// Goal rings by level (complete, fail when the goal can no longer be met, or show the objective again), the
// level-7 chain, and the wave steps with their shrinking waits.
#include "world/EnemyWaveController.h"
#include "world/Ring.h"
#include "world/WorldTestSupport.h"

#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "state/GameConstants.h"

#include <gtest/gtest.h>

namespace {

using namespace worldtest;
using GS = GameConstants::GameState;

// `n` scene objects tagged "Enemy", as the ring counts them.
void guards(Yard& y, int n) {
    // The tag is what matters. These objects carry no EnemyAI, so they stand in for guards at no
    // cost.
    for (int i = 0; i < n; ++i) y.world.createObject("Enemy").tag = "Enemy";
}

Ring& ring(Yard& y) {
    GameObject& r = y.world.createObject("Ring");
    return r.addComponent<Ring>();
}

// A kill here is only a counter; no object is removed. The guards standing are therefore
// guardsInLevel less kills, and a level fails once fewer stand than hits are still needed. Level 5
// needs four arrow hits: with 3 made and 3 of 4 guards dead, one can still supply the last; with 4
// of 4 dead, none can.
TEST(Ring, TheGoalTableCompletesFailsOrShowsTheObjectiveByLevel) {
    struct Case {
        int level, guardsInLevel, kills, arrows, stars;
        GS result;
        bool ringStays;
    } cases[] = {
        {0, 0, 0, 0, 0, GS::LevelCompleted, false},
        {1, 3, 2, 1, 0, GS::LevelObjective, true}, // one arrow hit needed, one guard standing
        {1, 3, 2, 0, 0, GS::LevelFailed, false},   // two needed, one standing
        {1, 3, 2, 2, 0, GS::LevelCompleted, false},
        {2, 3, 2, 0, 0, GS::LevelObjective, true}, // one star would still win: not failed
        {2, 2, 2, 0, 0, GS::LevelFailed, false},   // nobody left to hit
        {2, 3, 0, 0, 1, GS::LevelCompleted, false},
        {3, 9, 4, 0, 0, GS::LevelObjective, true},
        {3, 9, 5, 0, 0, GS::LevelCompleted, false},
        {4, 0, 0, 0, 0, GS::LevelCompleted, false},
        {5, 6, 3, 3, 0, GS::LevelObjective, true},
        {5, 4, 3, 3, 0, GS::LevelObjective, true}, // one standing, one needed
        {5, 4, 4, 3, 0, GS::LevelFailed, false},
        {6, 12, 9, 9, 0, GS::LevelObjective, true},
        {6, 12, 12, 9, 0, GS::LevelFailed, false},
        {7, 20, 16, 0, 0, GS::LevelObjective, true},
        {7, 16, 0, 0, 0, GS::LevelFailed, false}, // fewer than 17 guards in the level
        {7, 20, 17, 0, 0, GS::LevelCompleted, false},
        {9, 3, 0, 0, 0, GS::GamePlay, true}, // outside the table
    };
    for (const auto& c : cases) {
        Yard y;
        guards(y, c.guardsInLevel);
        Ring& r = ring(y);
        y.frames(1);
        GameConstants::currentLevel = c.level;
        GameConstants::EnemyDiedCounter = c.kills;
        GameConstants::EnemyDiedByArrowCounter = c.arrows;
        GameConstants::EnemyDiedBySurrikenCounter = c.stars;
        // Called directly in place of a touch, with the hero's transform as the one who enters, so
        // the ring needs no collider here.
        r.checkNextState(&y.ninja->transform(), nullptr);
        EXPECT_EQ(GameConstants::currentGameState, c.result) << "level " << c.level << " kills " << c.kills;
        // A ring that has completed or failed the level is gone from the lookup only after another
        // frame. One that merely shows the objective must stay, so the hero can return to it.
        y.frames(1);
        EXPECT_EQ(y.world.find("Ring") != nullptr, c.ringStays)
            << "level " << c.level << " kills " << c.kills;
    }
}

// The objective is shown, as 20 guards can still give the 17 kills. In the table above such a ring
// stays; here it goes, because nextRing takes its place.
TEST(Ring, ALevel7RingHandsOverToTheNextWithAFreshSupply) {
    Yard y;
    guards(y, 20);
    Ring& first = ring(y);
    GameObject& next = y.world.createObject("Ring2");
    next.addComponent<Ring>();
    // Switched off first, so that the later check proves the first ring woke it. Its own name,
    // Ring2, keeps it out of the lookup for "Ring" at the end.
    next.setActive(false);
    first.nextRing = &next;
    y.frames(1);
    GameConstants::currentLevel = 7;
    y.hero->maxArrowContains = 0;
    first.checkNextState(&y.ninja->transform(), nullptr);
    EXPECT_EQ(GameConstants::currentGameState, GS::LevelObjective);
    EXPECT_EQ(y.hero->maxArrowContains, 10);
    EXPECT_EQ(y.hero->maxSurrikenContains, 20);
    EXPECT_TRUE(next.activeSelf());
    y.frames(1);
    EXPECT_EQ(y.world.find("Ring"), nullptr);
}

// Two waits follow one another: 2 s until the contents show, then 13 s more, 15 s in all. The test
// looks at 2.1 s, at 14.9 s, when the level still runs, and at 15.1 s.
TEST(Ring, TheTreasureOpensShowsItsContentsAfterTwoSecondsAndEndsTheLevelThirteenLater) {
    Yard y;
    GameObject& chest = y.world.createObject("Ring");
    auto& r = chest.addComponent<Ring>();
    chest.addComponent<SphereCollider>().isTrigger = true;
    auto& lid = y.world.createObject("Lid", &chest.transform()).addComponent<Animation>();
    // The lid, the figure and the gold start switched off, so the checks below can see the ring
    // switch them on.
    lid.setEnabled(false);
    GameObject& keeper = y.world.createObject("Keeper", &chest.transform());
    auto& animator = y.world.createObject("Figure", &keeper.transform()).addComponent<Animator>();
    animator.setEnabled(false);
    GameObject& gold = y.world.createObject("Gold", &chest.transform());
    gold.setActive(false);
    y.frames(1);
    GameConstants::currentLevel = 8;
    r.checkNextState(&y.ninja->transform(), nullptr);
    // With the collider off, the hero cannot trigger the chest a second time while the sequence
    // runs.
    EXPECT_FALSE(chest.getComponent<SphereCollider>()->enabled());
    EXPECT_TRUE(lid.enabled());
    EXPECT_TRUE(animator.enabled());
    y.seconds(2.1f);
    EXPECT_FALSE(lid.enabled());
    EXPECT_TRUE(gold.activeSelf());
    y.seconds(12.8f);
    EXPECT_EQ(GameConstants::currentGameState, GS::GamePlay);
    y.seconds(0.2f);
    EXPECT_EQ(GameConstants::currentGameState, GS::LevelCompleted);
}

// Killing the guards does not end the level by itself. The wave notices at its next step, 9 s
// after the start, so the state is still GamePlay at 8.9 s and LevelCompleted at 9.1 s.
TEST(EnemyWaveController, AWaveOfThreeCompletesNineSecondsAfterItStartsWhenAllDieEarly) {
    Yard y;
    y.world.createObject("Civillions");
    GameObject& c = y.world.createObject("Waves");
    auto& waves = c.addComponent<EnemyWaveController>();
    EnemyAI* g[3];
    for (int i = 0; i < 3; ++i) {
        g[i] = &y.guard("Guard", {static_cast<float>(i * 3), 0, 8});
        waves.enemies.push_back(g[i]);
    }
    y.frames(2);
    // The controller removes the object of this name once the world has run, before the wave is
    // started.
    EXPECT_EQ(y.world.findAny("Civillions"), nullptr);
    waves.StartEnemiesTracking();
    EXPECT_TRUE(g[0]->isAlwaysTracking);
    EXPECT_TRUE(g[0]->isAlwaysFollowAfterTracking);
    EXPECT_FALSE(g[1]->isAlwaysTracking);
    EXPECT_EQ(waves.enemyActivationTime, 9);
    for (EnemyAI* guard : g) PlayerWeapon::AttackEffect(guard->transform(), 1000, false, true);
    y.seconds(8.9f);
    EXPECT_EQ(GameConstants::currentGameState, GS::GamePlay);
    y.seconds(0.2f);
    EXPECT_EQ(GameConstants::currentGameState, GS::LevelCompleted);
}

// The first guard wakes at once, the second after 9 s and the third 8 s later, at 17 s. Each step
// shortens the next wait by one. An empty wave has nothing to wait for.
TEST(EnemyWaveController, WakesOneGuardPerStepAtShrinkingWaitsAndAnEmptyWaveCompletesAtOnce) {
    {
        // The inner block destroys this world before the next Yard is built, whose constructor
        // resets the process state, so the completed level does not carry over.
        Yard y;
        auto& waves = y.world.createObject("Waves").addComponent<EnemyWaveController>();
        y.frames(1);
        waves.StartEnemiesTracking();
        EXPECT_EQ(GameConstants::currentGameState, GS::LevelCompleted);
    }
    Yard y;
    auto& waves = y.world.createObject("Waves").addComponent<EnemyWaveController>();
    EnemyAI* g[3];
    for (int i = 0; i < 3; ++i) {
        // At z = 12, with the hero at z = -25, no guard can notice him. Tracking here can only
        // come from the wave.
        g[i] = &y.guard("Guard", {static_cast<float>(i * 3), 0, 12});
        waves.enemies.push_back(g[i]);
    }
    y.frames(2);
    waves.StartEnemiesTracking();
    y.seconds(8.9f);
    EXPECT_FALSE(g[1]->isAlwaysTracking);
    y.seconds(0.2f);
    EXPECT_TRUE(g[1]->isAlwaysTracking);
    EXPECT_FALSE(g[2]->isAlwaysTracking);
    EXPECT_EQ(waves.enemyActivationTime, 8);
    y.seconds(8);
    EXPECT_TRUE(g[2]->isAlwaysTracking);
    EXPECT_EQ(waves.enemyActivationTime, 7);
}

} // namespace
