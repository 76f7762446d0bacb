// The hero climbing in a headless world with real physics and the kit's own climbable pieces: the handhold
// search and its rules, grabbing and hanging at a ledge, the shimmy and its speed, dropping off a ledge's
// end, a corner, a climbing wall up to the pull-up onto its top, and letting go or jumping off.
#include "HeroTestSupport.h"

#include "camera/HeroCamera.h"
#include "platform/render/Camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using Base = HeroCtrl::BaseState;
using Climb = HeroCtrl::ClimbState;

constexpr float kStep = 0.02f;

// A kit piece named `name`, placed with its handhold line at `at`, turned `yaw` about the vertical and
// `length` long.
vt::GameObject& piece(vt::World& world, const char* kit, const char* name, Vec3 at, float yaw = 0,
                      float length = 3) {
    vt::GameObject* g = world.instantiate(*world.loadTemplate(std::string("templates/kit/") + kit + ".json"));
    g->name = name;
    g->transform().setPosition(at);
    g->transform().setRotation(vt::Quat::euler(0, yaw, 0));
    g->transform().setLocalScale({length, 1, 1});
    return *g;
}

// The hero at the origin facing +z, a wall 3 high whose face is at z = 0.5 and a ledge named `name` along
// its top edge; `withView` adds the main camera that the hero's follow view moves.
struct LedgeWorld : HeroWorld {
    vt::GameObject* ledge = nullptr;
    explicit LedgeWorld(const char* name = "climbObject", float height = 3, float yaw = 0,
                        bool withView = false)
        : HeroWorld([&](vt::World& w) {
              if (withView) {
                  vt::GameObject& view = w.createObject("Main Camera");
                  view.tag = "MainCamera";
                  view.addComponent<vt::Camera>();
                  // Looking 30 degrees off the hero's heading.
                  view.transform().setPosition({0, 2, -3});
                  view.transform().setRotation(vt::Quat::euler(0, 30, 0));
              }
              vt::GameObject& wall = w.createObject("Wall");
              wall.transform().setPosition({0, height / 2, 0.8f});
              wall.transform().setLocalScale({6, height, 0.6f});
              wall.addComponent<vt::BoxCollider>();
              piece(w, "Ledge", name, {0, height, 0.5f}, yaw);
          }),
          ledge(world.find(name)) {
        frames(20);
    }
    Vec3 local() const { return ledge->transform().inverseTransformPoint(ninja->transform().position()); }
    // Frames until `done` holds, at most `seconds`; whether it held.
    bool until(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            if (done()) return true;
            frames(1);
        }
        return done();
    }
    // Stick up (or down) and the climb button, then the stick let go.
    void climb(float vertical = 1) {
        world.input().setAxis("Vertical", vertical);
        frames(2);
        press("Climb");
        world.input().setAxis("Vertical", 0);
    }
    bool hangs() {
        return until([&] { return hero->climbState == Climb::Edge; }, 3);
    }
};

TEST(HeroClimbSearch, FindsHandholdsByStickReachAndAngle) {
    // Searched straight from the hands: 2.12 up, then the stick's direction over the reach.
    struct Case {
        const char* what;
        float v;
        bool grounded;
        float ledgeHeight;
        float yaw;
        bool found;
    };
    for (Case c :
         {Case{"a centred stick searches nowhere", 0.2f, true, 3, 0, false},
          Case{"stick forward on the ground", 0.21f, true, 3, 0, true},
          Case{"3 units up from the ground", 1, true, 5.5f, 0, true},
          Case{"beyond 3 units", 1, true, 6, 0, false}, Case{"0.4 units in a jump", 1, false, 3, 0, true},
          Case{"beyond 0.4 units in a jump", 1, false, 3.3f, 0, false},
          Case{"turned 59 degrees", 1, true, 3, 59, true}, Case{"turned 60 degrees", 1, true, 3, 60, false},
          Case{"stick back finds what is below the hands", -1, true, 1.5f, 0, true}}) {
        SCOPED_TRACE(c.what);
        LedgeWorld w("climbObject", c.ledgeHeight, c.yaw);
        HeroCtrl& h = *w.hero;
        h.doClimb = true;
        h.v = c.v;
        h.grounded = c.grounded;
        h.CheckClimb();
        EXPECT_EQ(h.climbState == Climb::Climb, c.found);
        EXPECT_EQ(w.rb->isKinematic, c.found);
        EXPECT_EQ(h.curT, c.found ? &w.ledge->transform() : nullptr);
        EXPECT_FLOAT_EQ(h.climbCheckDistance, c.grounded ? 3 : 0.4f);
        if (!c.found) continue;
        EXPECT_EQ(h.climbUp, c.v > 0);
        EXPECT_EQ(h.climbLong, c.ledgeHeight > 4);
        EXPECT_TRUE(h.isClimb);
        // Turned to the ledge's heading.
        EXPECT_NEAR(dot(w.ninja->transform().forward(), w.ledge->transform().forward()), 1, 1e-4f);
    }
}

TEST(HeroClimbSearch, NamesGiveTheClimbStateAndFlags) {
    struct Case {
        const char* name;
        float v;
        bool grounded;
        Climb state;
        bool top, overhang, kinematic;
    };
    for (Case c : {Case{"climbObject", 1, true, Climb::Climb, false, false, true},
                   Case{"climbObjectOh", 1, true, Climb::Climb, false, true, true},
                   Case{"climbObjectTop", 1, true, Climb::Climb, true, false, true},
                   Case{"climbObjectTopOh", 1, true, Climb::Climb, true, true, true},
                   Case{"climbWall", 1, true, Climb::Wall, true, false, true},
                   Case{"climbWall", 1, false, Climb::Area, true, false, true},
                   Case{"climbWall", -1, true, Climb::None, false, false, false},
                   Case{"climbArea", 1, true, Climb::Area, false, false, true},
                   Case{"climbArea", -1, true, Climb::Area, false, false, true},
                   Case{"Balcony", 1, true, Climb::None, false, false, false}}) {
        SCOPED_TRACE(std::string(c.name) + (c.v > 0 ? " up" : " down") + (c.grounded ? "" : " in a jump"));
        LedgeWorld w(c.name, c.v > 0 ? 3 : 1.5f);
        HeroCtrl& h = *w.hero;
        h.doClimb = true;
        h.v = c.v;
        h.grounded = c.grounded;
        h.CheckClimb();
        EXPECT_EQ(h.climbState, c.state);
        EXPECT_EQ(h.isTop, c.top);
        EXPECT_EQ(h.isOverhang, c.overhang);
        EXPECT_EQ(w.rb->isKinematic, c.kinematic);
    }
}

TEST(HeroClimbSearch, TheSameObjectKeepsItsHandholdAndATopIsNotSearchedAboveAgain) {
    LedgeWorld w("climbObjectTop");
    HeroCtrl& h = *w.hero;
    h.doClimb = true;
    h.v = 1;
    h.grounded = true;
    h.CheckClimb();
    const Vec3 first = h.nextPoint;
    EXPECT_TRUE(h.isTop);
    // A top already in hand is not searched for above.
    h.climbState = Climb::Edge;
    h.CheckClimb();
    EXPECT_EQ(h.climbState, Climb::Edge);
    h.isTop = false;
    w.ninja->transform().setPosition({1, 0, 0});
    h.CheckClimb();
    EXPECT_EQ(h.curT, &w.ledge->transform());
    EXPECT_EQ(h.nextPoint, first) << "the same ledge keeps the point first found";
}

TEST(HeroClimbSearch, AZeroScaleClimbableIsNotGrabbedAndSaysSo) {
    LedgeWorld w;
    w.ledge->transform().setLocalScale({3, 1, 0});
    w.frames(2);
    w.climb();
    w.frames(30);
    EXPECT_EQ(w.hero->baseState, Base::Base);
    EXPECT_FALSE(w.rb->isKinematic) << "never left kinematic with nothing to move him";
    EXPECT_TRUE(vt::Log::contains("has no extent to hang on"));
}

TEST(HeroClimb, GrabsALedgeHangsAtItsDistanceAndDropsOffItsEnd) {
    LedgeWorld w;
    w.climb();
    EXPECT_EQ(w.hero->baseState, Base::Climb);
    w.frames(3);
    EXPECT_TRUE(w.anim->GetBool("ClimbShort")) << "a climb under a unit long starts short";
    ASSERT_TRUE(w.hangs());
    EXPECT_FALSE(w.anim->GetBool("ClimbShort"));
    w.frames(60);
    // Hanging 2.12 under the handhold line and 0.2 out from it, measured in the ledge's own space.
    EXPECT_NEAR(w.local().y, -2.12f, 0.02f);
    EXPECT_NEAR(w.local().z, -0.2f, 0.02f);
    EXPECT_TRUE(w.rb->isKinematic);

    // Shimmy right to the end: reaching out from local 0.44, let go at 0.5.
    w.world.input().setAxis("Horizontal", 1);
    ASSERT_TRUE(w.until([&] { return w.anim->GetBool("HangR"); }, 8));
    EXPECT_GE(w.local().x, 0.44f);
    EXPECT_EQ(w.hero->climbState, Climb::Edge);
    ASSERT_TRUE(w.until([&] { return w.hero->baseState == Base::Base; }, 3));
    w.world.input().setAxis("Horizontal", 0);
    EXPECT_GE(w.local().x, 0.5f);
    EXPECT_FALSE(w.rb->isKinematic);
    EXPECT_EQ(w.hero->curT, nullptr);
    EXPECT_TRUE(w.hero->reset);
    EXPECT_FALSE(w.anim->GetBool("HangR")) << "the next climb starts from the hang";
    // He falls to the ground in front of the wall.
    ASSERT_TRUE(w.until([&] { return w.hero->grounded && w.rb->velocity().y > -0.1f; }, 3));
    EXPECT_LT(w.ninja->transform().position().z, 0.5f - 0.3f + 0.01f);
}

// Whether the hero's capsule overlaps a collider of `layers`, tested with spheres along its axis a hair
// smaller than it, so that a capsule resting against a wall does not count.
bool capsuleInside(HeroWorld& w, vt::LayerMask layers) {
    const auto& col = *w.ninja->getComponent<vt::CapsuleCollider>();
    const Vec3 c = col.worldCenter(), up = w.ninja->transform().up();
    const float r = col.radius - 0.005f, half = col.height / 2 - col.radius;
    for (float along : {-half, 0.0f, half})
        if (w.physics.checkSphere(c + up * along, r, layers)) return true;
    return false;
}

TEST(HeroClimb, HoldingOnKeepsTheHandsInPlaceAndTheCapsuleOutOfTheWall) {
    // The walls are on layer 0; the handholds on layer 9 are in his hands, not his body.
    const vt::LayerMask walls = vt::LayerMask::only(0);
    {
        SCOPED_TRACE("hanging at a ledge, 0.2 out from the wall's face at z = 0.5");
        LedgeWorld w;
        w.climb();
        ASSERT_TRUE(w.hangs());
        w.frames(60);
        EXPECT_NEAR(w.local().z, -0.2f, 0.02f) << "the hands stay on the ledge";
        EXPECT_NEAR(w.local().y, -2.12f, 0.02f);
        EXPECT_FALSE(capsuleInside(w, walls));
        // Letting go, he drops from where his capsule was and stands clear of the wall.
        w.press("Jump");
        ASSERT_TRUE(w.until([&] { return w.hero->baseState == Base::Base && w.hero->grounded; }, 3));
        w.frames(30);
        const auto& col = *w.ninja->getComponent<vt::CapsuleCollider>();
        EXPECT_EQ(col.center, Vec3(0, 0.9f, 0)) << "the capsule is back under him";
        EXPECT_FALSE(capsuleInside(w, walls));
        EXPECT_LE(w.ninja->transform().position().z, 0.5f - col.radius + 0.01f);
    }
    {
        SCOPED_TRACE("half way up a climbing wall");
        HeroWorld w([](vt::World& world) {
            vt::GameObject* g = world.instantiate(*world.loadTemplate("templates/kit/ClimbingWall.json"));
            g->transform().setPosition({0, 0, 1});
        });
        w.frames(20);
        w.world.input().setAxis("Vertical", 1);
        w.frames(2);
        w.press("Climb");
        ASSERT_EQ(w.hero->climbState, Climb::Wall);
        w.frames(120);
        ASSERT_EQ(w.hero->climbState, Climb::Wall);
        EXPECT_GT(w.ninja->transform().position().y, 0.5f);
        EXPECT_NEAR(w.ninja->transform().position().z, 0.7f - 0.2f, 0.02f) << "the hands stay on the boards";
        EXPECT_FALSE(capsuleInside(w, walls));
    }
}

TEST(HeroClimb, ShimmyIsQuickInOneHalfOfTheCycleBySide) {
    for (float side : {1.0f, -1.0f}) {
        SCOPED_TRACE(side);
        LedgeWorld w;
        w.climb();
        ASSERT_TRUE(w.hangs());
        w.frames(60);
        w.world.input().setAxis("Horizontal", side);
        // Past the blend into the shimmy, then one physics step at a time.
        w.frames(30);
        int fast = 0, slow = 0;
        for (int i = 0; i < 60; ++i) {
            const float before = w.local().x * 3;
            w.world.frame(kStep);
            // The speed follows the cycle as that step sampled it.
            const float f = w.hero->st.normalizedTime - std::floor(w.hero->st.normalizedTime);
            const float moved = (w.local().x * 3 - before) * side / kStep;
            const bool quick = (side > 0) == (f < 0.5f);
            EXPECT_NEAR(moved, quick ? 0.9f : 0.3f, 0.05f) << "f " << f;
            (quick ? fast : slow)++;
        }
        EXPECT_GT(fast, 10);
        EXPECT_GT(slow, 10);
    }
}

TEST(HeroClimb, TheFollowViewLeavesAHangingHeroFacingHisLedge) {
    LedgeWorld w("climbObject", 3, 0, true);
    auto* view = w.ninja->getComponent<HeroCamera>();
    view->useIdleOrbit = false;
    view->camState = HeroCamera::CameraState::ThirdPerson;
    w.climb();
    ASSERT_TRUE(w.hangs());
    // Shimmying along with the view turned away.
    w.world.input().setAxis("Horizontal", 1);
    w.frames(60);
    EXPECT_NEAR(dot(w.ninja->transform().forward(), Vec3(0, 0, 1)), 1, 1e-4f);
    EXPECT_NEAR(w.local().z, -0.2f, 0.02f);
    EXPECT_EQ(w.hero->climbState, Climb::Edge);
    // Back on foot the view turns him again.
    w.world.input().setAxis("Horizontal", 0);
    w.press("Jump");
    ASSERT_TRUE(w.until([&] { return w.hero->baseState == Base::Base; }, 1));
    w.frames(10);
    EXPECT_LT(dot(w.ninja->transform().forward(), Vec3(0, 0, 1)), 0.95f);
}

TEST(HeroClimb, ShimmiesRoundACornerOntoTheNextLedge) {
    // A block whose south face is at z = 0.5 and whose east face is at x = 1.5: two ledges meet at its
    // corner, the second facing west.
    LedgeWorld w;
    w.world.find("Wall")->transform().setLocalScale({3, 3, 0.6f});
    vt::GameObject* east = &piece(w.world, "Ledge", "climbObject", {1.5f, 3, 2}, -90);
    w.box("Block", {0, 1.5f, 2}, {3, 3, 3});
    w.climb();
    ASSERT_TRUE(w.hangs());
    w.world.input().setAxis("Horizontal", 1);
    ASSERT_TRUE(w.until([&] { return w.hero->climbState == Climb::Corner; }, 6));
    EXPECT_TRUE(w.anim->GetBool("CornerR"));
    EXPECT_FLOAT_EQ(w.hero->cornerReach, 0.4f);
    EXPECT_EQ(w.hero->curT, &east->transform());
    w.world.input().setAxis("Horizontal", 0);
    ASSERT_TRUE(w.hangs());
    EXPECT_FALSE(w.anim->GetBool("CornerR"));
    EXPECT_EQ(w.hero->baseState, Base::Climb);
    // Facing the block's east face (west), off its face and under its ledge.
    EXPECT_NEAR(dot(w.ninja->transform().forward(), Vec3(-1, 0, 0)), 1, 1e-3f);
    w.frames(60);
    const Vec3 at = w.ninja->transform().position();
    EXPECT_GT(at.x, 1.5f + 0.15f);
    EXPECT_NEAR(at.y, 3 - 2.12f, 0.03f);
}

TEST(HeroClimb, ClimbsAWallToItsTopAndPullsUpOntoIt) {
    // The climbing wall of the kit: boards to 5 on the wall's −z face, whose top is the edge to pull onto.
    HeroWorld w([](vt::World& world) {
        vt::GameObject* g = world.instantiate(*world.loadTemplate("templates/kit/ClimbingWall.json"));
        g->transform().setPosition({0, 0, 1});
    });
    auto until = [&](const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame) && !done(); ++i) w.frames(1);
        return done();
    };
    w.frames(20);
    w.world.input().setAxis("Vertical", 1);
    w.frames(2);
    w.press("Climb");
    EXPECT_EQ(w.hero->climbState, Climb::Wall);
    EXPECT_TRUE(w.hero->isTop);
    float lastY = w.ninja->transform().position().y;
    bool climbing = false;
    ASSERT_TRUE(until(
        [&] {
            climbing = climbing || w.anim->GetBool("WallClimb");
            return w.hero->climbState == Climb::Edge;
        },
        12));
    EXPECT_TRUE(climbing);
    EXPECT_GT(w.ninja->transform().position().y, lastY + 1.5f);
    EXPECT_FALSE(w.anim->GetBool("WallClimb"));
    w.world.input().setAxis("Vertical", 0);
    w.frames(30);
    lastY = w.ninja->transform().position().y;
    EXPECT_LT(lastY, 5 - 2.12f + 0.3f);

    w.press("Climb");
    EXPECT_EQ(w.hero->climbState, Climb::Top);
    EXPECT_TRUE(w.anim->GetBool("Top"));
    ASSERT_TRUE(until([&] { return w.hero->baseState == Base::Base; }, 4));
    EXPECT_FALSE(w.hero->isTop);
    EXPECT_FALSE(w.anim->GetBool("Top")) << "the next climb starts from the hang";
    w.frames(60);
    // Standing on the wall's top (0.6 deep from z = 0.7 to 1.3), on his own feet.
    const Vec3 at = w.ninja->transform().position();
    EXPECT_NEAR(at.y, 5, 0.05f);
    EXPECT_GT(at.z, 0.7f);
    EXPECT_LT(at.z, 1.3f);
    EXPECT_TRUE(w.hero->grounded);
    EXPECT_FALSE(w.rb->isKinematic);
}

TEST(HeroClimb, LettingGoAndJumpingOff) {
    struct Case {
        const char* what;
        float v;
        bool jumps;
    };
    for (Case c :
         {Case{"jump with the stick centred", 0, false}, Case{"jump with the stick pushed", -1, true}}) {
        SCOPED_TRACE(c.what);
        LedgeWorld w;
        w.climb();
        ASSERT_TRUE(w.hangs());
        w.world.input().setAxis("Vertical", c.v);
        w.frames(2);
        w.press("Jump");
        // The jump, when it comes, plays in the first step back on foot, in the air.
        bool jumped = false;
        ASSERT_TRUE(w.until(
            [&] {
                jumped = jumped || w.anim->GetBool("Jump");
                return w.hero->baseState == Base::Base && w.hero->grounded;
            },
            3));
        EXPECT_EQ(jumped, c.jumps);
        EXPECT_FALSE(w.hero->jumpOffNext);
        EXPECT_FALSE(w.rb->isKinematic);
        EXPECT_EQ(w.hero->curT, nullptr);
        EXPECT_NEAR(w.ninja->transform().forward().y, 0, 1e-4f) << "upright again";
        w.world.input().setAxis("Vertical", 0);
    }

    // Pulling back on the ground lets go of a ledge before the hands reach it.
    LedgeWorld w("climbObject", 5);
    w.climb();
    EXPECT_EQ(w.hero->climbState, Climb::Climb);
    w.world.input().setAxis("Vertical", -1);
    EXPECT_TRUE(w.until([&] { return w.hero->baseState == Base::Base; }, 0.2f));
    EXPECT_FALSE(w.rb->isKinematic);
}

} // namespace
