// Guards in a headless world with real physics, navigation and clips: noticing, giving up, the hits that
// kill, the damage bonus, blocking, the shield rule, the health bar, death and the caught-hero slow motion.
#include "world/EnemyAI.h"
#include "common/Cues.h"
#include "common/TempDir.h"
#include "hero/HeroCtrl.h"
#include "platform/anim/Animation.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "state/GameConstants.h"
#include "world/PlayerWeapon.h"
#include "world/UserWarnings.h"
#include "world/WorldTestSupport.h"

#include <gtest/gtest.h>

using namespace vt;

namespace {

using namespace worldtest;

// A fresh Yard per distance keeps the two cases apart. The hero starts 25 away, so the guard is
// idle after half a second. At exactly 3.0 it stays idle, at 2.99 it tracks, so the comparison
// with the range must stay strict.
TEST(EnemyAI, NoticesTheHeroOnlyStrictlyInsideItsRange) {
    for (float d : {3.0f, 2.99f}) {
        Yard y;
        EnemyAI& g = y.guard("Guard", {0, 0, 0});
        y.seconds(0.5f);
        ASSERT_FALSE(g.isStartTracking);
        y.heroAt(g, d);
        y.frames(1);
        EXPECT_EQ(g.isStartTracking, d < 3.0f) << d;
        // An ordinary guard that notices the hero leaves this flag alone. It is raised in the
        // Captain's test below, where isLevelFailWhenCaught is set.
        EXPECT_EQ(GameConstants::isTrackedByEnemy, false);
    }
}

// With a range of 3 the guard lets go beyond 1.5 x 3 = 4.5: at 4.0 it keeps tracking, at 4.6 it
// returns to its patrol. The two way points give it a patrol to leave and come back to.
TEST(EnemyAI, ADefaultGuardGivesUpBeyondOneAndAHalfTimesItsRange) {
    for (float d : {4.0f, 4.6f}) {
        Yard y;
        EnemyAI& g = y.guard("Guard", {0, 0, 0}, {{-6, 0, 0}, {-6, 0, 6}});
        y.seconds(0.5f);
        ASSERT_TRUE(g.isPatrolling);
        // 2.5 lies inside the range, so tracking starts here. Both later distances lie outside 3.0
        // and could not start it, which is why the guard must already be tracking when they are
        // tried.
        y.heroAt(g, 2.5f);
        y.frames(1);
        ASSERT_TRUE(g.isStartTracking);
        ASSERT_FALSE(g.isPatrolling);
        y.heroAt(g, d);
        y.frames(1);
        const bool gaveUp = d > 4.5f;
        EXPECT_EQ(g.isStartTracking, !gaveUp) << d;
        EXPECT_EQ(g.isPatrolling, gaveUp) << d;
        if (gaveUp) {
            // Back toward the way point it was heading for, walking.
            y.seconds(0.5f);
            EXPECT_NEAR(g.patrolSpeed, 1.25f, 1e-6f);
            EXPECT_TRUE(g.getComponent<Animation>()->IsPlaying("walking"));
        }
    }
}

TEST(EnemyAI, TwoSwordHitsFivePunchesOrOneArrowKillADefaultGuard) {
    struct Case {
        PlayerWeapon::Weapon weapon;
        int power;
        int hitsToKill;
    } cases[] = {{PlayerWeapon::Weapon::Sword, 50, 2},
                 {PlayerWeapon::Weapon::Right_Hand, 20, 5},
                 {PlayerWeapon::Weapon::Arrow, 1000, 1}};
    for (const auto& c : cases) {
        Yard y;
        EnemyAI& g = y.guard("Guard", {0, 0, 0});
        y.seconds(0.2f);
        PlayerWeapon& weapon = y.part(c.weapon);
        int landed = 0, blocked = 0;
        // A blow may be blocked, so the number of blows is not known beforehand and only landed
        // ones are compared with hitsToKill. The cap of 40 ends the loop if the guard never dies.
        while (!g.isDied && landed + blocked < 40) {
            const int before = g.currentHealth;
            const bool barBefore = g.healthBarAttached();
            weapon.WeaponAttack(g.transform());
            EXPECT_TRUE(g.isAlwaysTracking);
            // Unchanged health is how a block is told from a hit. A block must play the defend
            // clip and must not bring up a health bar that was not there before.
            if (g.currentHealth == before) {
                ++blocked;
                EXPECT_TRUE(g.getComponent<Animation>()->IsPlaying("defend"));
                EXPECT_EQ(g.healthBarAttached(), barBefore);
            } else {
                ++landed;
                EXPECT_EQ(before - g.currentHealth, c.power);
            }
            y.frames(1);
        }
        EXPECT_TRUE(g.isDied) << c.power;
        EXPECT_EQ(landed, c.hitsToKill) << c.power;
        if (c.weapon == PlayerWeapon::Weapon::Arrow) {
            EXPECT_EQ(blocked, 0);
        }
        // Two blows of 50 take 100 to exactly 0. Health is not clamped at the bottom: an arrow
        // takes its full 1000 and leaves -900, so zero cannot be expected of each weapon.
        if (c.weapon == PlayerWeapon::Weapon::Sword) {
            EXPECT_EQ(g.currentHealth, 0);
        }
        EXPECT_EQ(GameConstants::EnemyDiedCounter, 1);
        EXPECT_EQ(GameConstants::EnemyDiedByArrowCounter, c.weapon == PlayerWeapon::Weapon::Arrow ? 1 : 0);
        // A further blow on the dead guard changes nothing.
        weapon.WeaponAttack(g.transform());
        EXPECT_EQ(GameConstants::EnemyDiedCounter, 1);
    }
}

// The boost is a percentage added to the power, with the fraction dropped: 46 on 30 gives 30 +
// 13.8 = 43.8, so 43 is taken. A boost of -5 adds nothing and takes nothing away.
TEST(EnemyAI, TheDamageBonusIsAddedInSinglePrecisionAndNeverReachesTheHero) {
    struct Case {
        int boost, power, damage;
    } cases[] = {{0, 20, 20}, {20, 20, 24}, {46, 30, 43}, {-5, 50, 50}};
    for (const auto& c : cases) {
        Yard y;
        EnemyAI& g = y.guard("Guard", {0, 0, 0});
        y.frames(2);
        GameConstants::boostFactore = c.boost;
        PlayerWeapon::AttackEffect(g.transform(), c.power, false, false);
        EXPECT_EQ(g.currentHealth, 100 - c.damage) << c.boost << " on " << c.power;
        const int heroBefore = y.hero->currentHealth;
        // The boost is still in force here, yet a blow of 30 costs the hero 15 in each case, half
        // its power.
        PlayerWeapon::AttackEffect(y.ninja->transform(), 30, true, false);
        EXPECT_EQ(heroBefore - y.hero->currentHealth, 15);
    }
}

// The bar's depth scale is health over 100: after 20 damage 0.8, after 50 more 0.3. The third blow
// takes the remaining 30 and kills.
TEST(EnemyAI, TheHealthBarShowsWhatIsLeftOnItsDepthAxisAndGoesWithDeath) {
    Yard y;
    EnemyAI& g = y.guard("Guard", {0, 0, 0});
    y.frames(2);
    EXPECT_FALSE(g.healthBarAttached());
    PlayerWeapon::AttackEffect(g.transform(), 20, false, false);
    ASSERT_TRUE(g.healthBarAttached());
    Transform& bar = g.healthBar->transform();
    ASSERT_NE(bar.parent(), nullptr);
    // The bar hangs on a holder that is the guard's child. Death switches the holder off and does
    // not destroy it, so the reference to the bar can still be read afterwards.
    EXPECT_EQ(bar.parent()->parent(), &g.transform());
    Vec3 s = bar.localScale();
    EXPECT_NEAR(s.x, 2, 1e-6f);
    EXPECT_NEAR(s.y, 2, 1e-6f);
    EXPECT_NEAR(s.z, 0.8f, 1e-6f);
    PlayerWeapon::AttackEffect(g.transform(), 50, false, false);
    EXPECT_NEAR(bar.localScale().z, 0.3f, 1e-6f);
    PlayerWeapon::AttackEffect(g.transform(), 50, false, false);
    EXPECT_TRUE(g.isDied);
    EXPECT_FALSE(bar.parent()->gameObject().activeSelf());
    // The body's box goes at once; navigation 1.2 s later.
    EXPECT_FALSE(g.getComponent<BoxCollider>()->enabled());
    auto* nav = g.getComponent<NavMeshAgent>();
    // The two waits straddle the delay: at 1.1 s the agent is still on, at 1.3 s it is off and the
    // body has become kinematic without gravity.
    y.seconds(1.1f);
    EXPECT_TRUE(nav->enabled());
    y.seconds(0.2f);
    EXPECT_FALSE(nav->enabled());
    EXPECT_TRUE(g.getComponent<Rigidbody>()->isKinematic);
    EXPECT_FALSE(g.getComponent<Rigidbody>()->useGravity);
}

// A killed guard lies where he fell, and nothing of him stands in the hero's way: left solid, the fists,
// feet and sword of a body lying across a passage would hold the hero fast on top of it.
TEST(EnemyAI, NothingOfAKilledGuardStaysSolid) {
    for (const char* kind : {"Guard", "GuardSword", "GuardShield"}) {
        Yard y;
        EnemyAI& g = y.guard(kind, {0, 0, 0});
        y.frames(2);
        PlayerWeapon::AttackEffect(g.transform(), 1000, false, true);
        ASSERT_TRUE(g.isDied) << kind;
        // Long enough for any of the death clips to lay the body down.
        y.seconds(3);
        PhysicsWorld* physics = y.world.service<PhysicsWorld>();
        ASSERT_NE(physics, nullptr);
        // Straight down over the ground the body may cover, every ray meets the floor and nothing else.
        for (float x = -1.5f; x <= 1.5f; x += 0.1f)
            for (float z = -1.5f; z <= 1.5f; z += 0.1f) {
                RaycastHit hit;
                ASSERT_TRUE(physics->raycast({x, 3, z}, {0, -1, 0}, hit, 5)) << kind;
                EXPECT_EQ(hit.collider->gameObject().name, "Floor") << kind << " at " << x << ", " << z;
            }
    }
}

// The bar's long (depth) axis lies across the player's view whichever way the guard turns, so that what is
// left of his health reads as a length rather than a red square seen end-on.
TEST(EnemyAI, TheHealthBarLiesAcrossTheViewOfTheMainCamera) {
    Yard y;
    // The hero's camera behaviour carries the main camera behind him, off the guard's axes.
    GameObject& cam = y.world.createObject("Main Camera");
    cam.tag = "MainCamera";
    const Camera* camera = &cam.addComponent<Camera>();
    y.placeHero({3, 0, -20});
    EnemyAI& g = y.guard("Guard", {0, 0, 0});
    y.frames(2);
    PlayerWeapon::AttackEffect(g.transform(), 20, false, false);
    ASSERT_TRUE(g.healthBarAttached());
    // Side-on, facing the camera, facing away and at a slant.
    for (float heading : {90.0f, 180.0f, 0.0f, 35.0f}) {
        g.transform().setRotation(Quat::euler({0, heading, 0}));
        y.frames(1);
        const Transform& bar = g.healthBar->transform();
        Vec3 view = bar.position() - camera->transform().position();
        view.y = 0;
        const Vec3 along = bar.rotation() * Vec3::forward();
        EXPECT_NEAR(dot(along, view.normalized()), 0, 1e-3f) << heading;
        EXPECT_NEAR(along.y, 0, 1e-4f) << heading;
    }
}

TEST(EnemyAI, ShieldedGuardsShrugOffArrowsAndStarsWithAWarningButStillHunt) {
    struct Case {
        PlayerWeapon::Weapon weapon;
        const char* warning;
    } cases[] = {
        {PlayerWeapon::Weapon::Arrow, "Warning! They have shield, You can't kill him with arrows."},
        {PlayerWeapon::Weapon::Surriken, "Warning! They have shield, You can't kill him with surriken."}};
    for (const auto& c : cases) {
        Yard y;
        GameObject& hud = y.world.createObject("HUD");
        hud.tag = "HUD";
        auto& warnings = hud.addComponent<WarningLog>();
        EnemyAI& g = y.guard("GuardShield", {0, 0, 0});
        y.frames(2);
        // On this guard the flag is true, and the checks below show that arrows and stars cost it
        // no health. Go by that effect when setting the flag.
        ASSERT_TRUE(g.isArrowAndSurrikenAccepted);
        // A projectile striking the guard: destroyed, resolved, the guard set on the hero.
        GameObject* shot = y.world.instantiate(*y.world.loadTemplate(c.weapon == PlayerWeapon::Weapon::Arrow
                                                                         ? "templates/weapons/Arrow.json"
                                                                         : "templates/weapons/Surriken.json"),
                                               {0, 30, 0}, Quat{});
        // The collision is built by hand and passed straight to the handler, so no flight is
        // simulated. The shot is created 30 up, clear of the guard, and cannot strike it by itself
        // as well.
        Collision hit;
        hit.gameObject = shot;
        hit.transform = &shot->transform();
        g.onCollisionEnter(hit);
        EXPECT_EQ(warnings.shown, std::vector<std::string>{c.warning});
        EXPECT_EQ(g.currentHealth, 100);
        EXPECT_EQ(GameConstants::EnemyDiedByArrowCounter, 0);
        EXPECT_EQ(GameConstants::EnemyDiedBySurrikenCounter, 0);
        EXPECT_TRUE(g.isAlwaysTracking);
        // Destruction is checked only after a frame has run. The copies are looked up under their
        // template name with "(Clone)" added, and findAny is used for both kinds in either case.
        y.frames(1);
        EXPECT_EQ(y.world.findAny("Arrow(Clone)"), nullptr);
        EXPECT_EQ(y.world.findAny("Surriken(Clone)"), nullptr);
    }
}

// An arrow touching both the guard's body and his sword in one step is reported twice before it is gone; it
// still strikes, and counts, once. The next arrow counts again.
TEST(EnemyAI, AProjectileReportedTwiceInOneStepStrikesOnce) {
    Yard y;
    EnemyAI& g = y.guard("GuardSword", {0, 0, 0});
    y.frames(2);
    g.currentHealth = 2000;
    auto shoot = [&] {
        Collision hit = y.projectileHit("Arrow");
        g.onCollisionEnter(hit);
        g.onCollisionEnter(hit);
        y.frames(1);
    };
    shoot();
    EXPECT_EQ(GameConstants::EnemyDiedByArrowCounter, 1);
    EXPECT_EQ(g.currentHealth, 1000);
    shoot();
    EXPECT_EQ(GameConstants::EnemyDiedByArrowCounter, 2);
    EXPECT_TRUE(g.isDied);
}

// The counter counts star hits and not kills: two hits of 50 kill one guard and leave it at 2.
TEST(EnemyAI, AThrowingStarOnAnUnshieldedGuardCountsAndTakesHalfItsHealth) {
    Yard y;
    EnemyAI& g = y.guard("Guard", {0, 0, 0});
    y.frames(2);
    PlayerWeapon& star = y.part(PlayerWeapon::Weapon::Surriken);
    star.WeaponAttack(g.transform());
    EXPECT_EQ(g.currentHealth, 50);
    star.WeaponAttack(g.transform());
    EXPECT_TRUE(g.isDied);
    EXPECT_EQ(GameConstants::EnemyDiedBySurrikenCounter, 2);
}

// The wait is measured in real time. At a time scale of 0.1 the first 4.8 s of frames are only
// 0.48 s of game time, and 0.4 s more passes the five-second mark.
TEST(EnemyAI, AGuardThatCatchesTheHeroSlowsTheGameForFiveRealSecondsThenFailsTheLevel) {
    Yard y;
    EnemyAI& catcher = y.guard("Captain", {0, 0, 0});
    catcher.isLevelFailWhenCaught = true;
    EnemyAI& other = y.guard("Guard", {10, 0, 10});
    y.seconds(0.3f);
    y.heroAt(catcher, 2.0f);
    y.frames(1);
    EXPECT_TRUE(GameConstants::isTrackedByEnemy);
    EXPECT_NEAR(y.world.time().timeScale, 0.1f, 1e-6f);
    // The second guard stands about 12.8 from the hero, far outside a range of 3, so it is the
    // catch that alerts it and not its own sight.
    EXPECT_TRUE(other.isAlwaysTracking);
    y.seconds(4.8f);
    EXPECT_EQ(GameConstants::currentGameState, GameConstants::GameState::GamePlay);
    y.seconds(0.4f);
    EXPECT_EQ(GameConstants::currentGameState, GameConstants::GameState::LevelFailed);
    EXPECT_NEAR(y.world.time().timeScale, 1.0f, 1e-6f);
}

// Eight guards give eight separate draws, and both ends of the range, 2 and 3, are allowed.
TEST(EnemyAI, AGuardDrawsItsAttackIntervalOnceWithinItsRange) {
    Yard y;
    for (int i = 0; i < 8; ++i) {
        EnemyAI& g = y.guard("Guard", {static_cast<float>(i * 2), 0, 5});
        y.frames(1);
        EXPECT_GE(g.attackInterval(), 2.0f);
        EXPECT_LE(g.attackInterval(), 3.0f);
    }
}

TEST(EnemyAI, AGuardAtStrikingDistanceStrikesAndItsPartsHurtTheHero) {
    Yard y;
    // Free to be pushed, the hero stands on the floor.
    y.ninja->getComponent<Rigidbody>()->isKinematic = false;
    EnemyAI& g = y.guard("GuardSword", {0, 0, 0});
    // Set by hand, so the hunt does not depend on the guard noticing the hero first.
    g.isAlwaysTracking = true;
    y.placeHero({0, 0, 1.5f});
    y.seconds(0.5f);
    const int start = y.hero->currentHealth;
    y.seconds(8);
    EXPECT_TRUE(g.isAlwaysTracking);
    // Every blow that landed took 25 (sword) or 15 (foot).
    const int lost = start - y.hero->currentHealth;
    // How many blows land in eight seconds is not fixed, since the interval between them is drawn
    // at random. The test asks only that some health was lost.
    EXPECT_GT(lost, 0);
}

// Both fists (or a fist and a foot) of one strike reach the hero, each as a contact of its own: the strike
// still lands once. The next strike of the rhythm lands again.
TEST(EnemyAI, OneStrikeLandsOnceHoweverManyOfItsPartsTouchTheHero) {
    Yard y;
    EnemyAI& g = y.guard("Guard", {0, 0, 0});
    g.isAlwaysTracking = true;
    y.heroAt(g, 1.5f);
    auto* ani = g.getComponent<Animation>();
    auto striking = [&] {
        for (const char* c : {"punch01", "punch02", "kicking01", "kicking02"})
            if (ani->IsPlaying(c)) return true;
        return false;
    };
    std::vector<Collision> touches;
    for (auto* part : g.gameObject().getComponentsInChildren<PlayerWeapon>()) {
        Collision c;
        c.gameObject = y.ninja;
        c.transform = &y.ninja->transform();
        ContactPoint at;
        at.thisCollider = part->getComponent<Collider>();
        c.contacts.push_back(at);
        touches.push_back(c);
    }
    ASSERT_EQ(touches.size(), 4u);
    for (int strike = 0; strike < 2; ++strike) {
        for (int i = 0; i < 300 && striking(); ++i) y.frames(1);
        for (int i = 0; i < 300 && !striking(); ++i) y.frames(1);
        ASSERT_TRUE(striking()) << strike;
        const int before = y.hero->currentHealth;
        for (const Collision& c : touches) g.onCollisionEnter(c);
        y.frames(1);
        for (const Collision& c : touches) g.onCollisionEnter(c);
        // A fist takes 10, a foot 15: the first part that touched him decides, and only it.
        EXPECT_EQ(before - y.hero->currentHealth, 10) << strike;
    }
}

// A strike is read by its wind-up: the blow reaches furthest only after a visible pause, and the clip, whose
// playing is what lets a touch land, is over soon after the blow, not open through a long recovery.
TEST(EnemyAI, AStrikeWindsUpBeforeItsBlowAndEndsSoonAfterIt) {
    for (const char* kind : {"Guard", "GuardSword"}) {
        Yard y;
        EnemyAI& g = y.guard(kind, {0, 0, 0});
        y.seconds(0.5f);
        auto* ani = g.getComponent<Animation>();
        const std::vector<Collider*> parts = [&] {
            std::vector<Collider*> out;
            for (auto* p : g.gameObject().getComponentsInChildren<PlayerWeapon>())
                out.push_back(p->getComponent<Collider>());
            return out;
        }();
        const char* strikes[] = {"punch01", "punch02", "kicking01", "kicking02", "sword01", "sword02"};
        for (const char* strike : strikes) {
            if (std::string(strike).starts_with(g.hasWeapon ? "punch" : "sword")) continue;
            SCOPED_TRACE(std::string(kind) + " " + strike);
            ani->CrossFade("idle");
            y.seconds(1);
            ani->CrossFade(strike);
            float reach = -1e9f, blowAt = 0, t = 0;
            while (ani->IsPlaying(strike) && t < 3) {
                y.frames(1);
                t += kFrame;
                for (Collider* c : parts) {
                    const float ahead =
                        dot(c->worldCenter() - g.transform().position(), g.transform().forward());
                    if (ahead > reach) reach = ahead, blowAt = t;
                }
            }
            EXPECT_GE(blowAt, 0.3f);
            EXPECT_LE(t - blowAt, 0.32f);
        }
    }
}

// A patrolling guard walks and a hunting one jogs at their navigation speeds; the clip keeps pace, so that a
// foot on the ground stays put: the slowest fifth of its frames move it less than a sixth of the body's
// speed (a foot that slides keeps up with the body).
TEST(EnemyAI, AWalkingOrJoggingGuardsFeetDoNotSlide) {
    for (const bool hunting : {false, true}) {
        SCOPED_TRACE(hunting ? "jogging" : "walking");
        Yard y;
        EnemyAI& g = y.guard("Guard", {0, 0, -8}, {{0, 0, 8}, {0, 0, -8}});
        if (hunting) {
            y.frames(2);
            y.heroAt(g, 2.5f);
            y.frames(2);
            g.isAlwaysTracking = true;
            y.placeHero({0, 0, 12});
        }
        y.seconds(1.5f);
        const Transform* foot = g.transform().find("hips/upperLeg.L/lowerLeg.L/foot.L");
        ASSERT_NE(foot, nullptr);
        const Vec3 bodyFrom = g.transform().position();
        Vec3 last = foot->position();
        std::vector<float> footSpeeds;
        const int frames = 150;
        for (int i = 0; i < frames; ++i) {
            y.frames(1);
            Vec3 d = foot->position() - last;
            d.y = 0;
            footSpeeds.push_back(d.length() / kFrame);
            last = foot->position();
        }
        const float body = distance(g.transform().position(), bodyFrom) / (frames * kFrame);
        EXPECT_NEAR(body, hunting ? 2.0f : 1.25f, 0.05f);
        std::sort(footSpeeds.begin(), footSpeeds.end());
        const size_t planted = footSpeeds.size() / 5;
        float sum = 0;
        for (size_t i = 0; i < planted; ++i) sum += footSpeeds[i];
        EXPECT_LT(sum / static_cast<float>(planted), body / 6);
    }
}

TEST(EnemyAI, APatrollingGuardKeepsItsFeetOnRampsAndStairs) {
    // Each piece of the level kit rises toward +z onto a block as high as its top, 6 m long.
    struct Case {
        const char* piece;
        float top, length;
    } cases[] = {{"Ramp", 1, 4}, {"Stairs", 1.5f, 3}};
    for (const auto& c : cases) {
        Yard y;
        y.world.instantiate(*y.world.loadTemplate(std::string("templates/kit/") + c.piece + ".json"));
        GameObject& block = y.world.createObject("Block");
        block.transform().setPosition({0, c.top / 2, c.length / 2 + 3});
        block.transform().setLocalScale({2, c.top, 6});
        block.addComponent<BoxCollider>();
        EnemyAI& g = y.guard("Guard", {0, 0, -6}, {{0, c.top, c.length / 2 + 5}, {0, 0, -6}});
        float highest = 0, worstGap = 0, backDown = 10;
        for (int i = 0; i < 20 * 60; ++i) {
            y.frames(1);
            const Vec3 p = g.transform().position();
            highest = std::max(highest, p.y);
            if (highest > c.top - 0.2f) backDown = std::min(backDown, p.y);
            // The ground under the guard as the level's own colliders have it.
            RaycastHit hit;
            if (PhysicsWorld::of(g)->raycast(p + Vec3{0, 3, 0}, {0, -1, 0}, hit, 6, LayerMask::only(0)))
                worstGap = std::max(worstGap, std::abs(p.y - hit.point.y));
        }
        EXPECT_NEAR(highest, c.top, 0.2f) << c.piece;
        EXPECT_LT(backDown, 0.3f) << c.piece;
        // Within a step's height of the ground all the way, up and down again (the mesh smooths stairs).
        EXPECT_LT(worstGap, 0.4f) << c.piece;
    }
}

// This guard has only the component: no agent, no body, and two null way points. It must log both
// lacks, still notice the hero at 1.0, and still die.
TEST(EnemyAI, GuardsWithoutTheirPartsOrWayPointsCarryOnAndSayWhy) {
    Yard y;
    GameObject& bare = y.world.createObject("Bare");
    bare.tag = "Enemy";
    auto& ai = bare.addComponent<EnemyAI>();
    ai.patrolWayPoints = {nullptr, nullptr};
    y.frames(2);
    EXPECT_TRUE(Log::contains("Bare has no navigation agent"));
    EXPECT_TRUE(Log::contains("Bare has a missing way point"));
    y.heroAt(ai, 1.0f);
    y.seconds(1);
    EXPECT_TRUE(ai.isStartTracking);
    PlayerWeapon::AttackEffect(bare.transform(), 200, false, false);
    EXPECT_TRUE(ai.isDied);
    // Runs past the 1.2 s after death at which navigation is switched off, here with no agent to
    // switch.
    y.seconds(1.5f);
}

} // namespace
