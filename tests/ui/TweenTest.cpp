// Tweens reaching their targets with ease-out, in game time and in real time, and the objective marker.
#include "UiTestSupport.h"

#include "platform/ui/ObjectiveMarker.h"
#include "platform/ui/Tween.h"

#include <cmath>

using namespace vt;
using namespace vt::test;

namespace vt::test {
class Tweened : public Component {};
} // namespace vt::test

VT_COMPONENT(Tweened) {}

namespace {

struct TweenWorld : UiFixture {
    GameObject& g = world.createObject("Dialog");
    Tweened& owner = g.addComponent<Tweened>();
};

} // namespace

TEST(Ease, CurvesStartAtZeroAndEndAtOne) {
    for (Ease e : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::InExpo, Ease::OutExpo,
                   Ease::InOutExpo}) {
        EXPECT_NEAR(ease(e, 0), 0, 1e-3f) << static_cast<int>(e);
        EXPECT_FLOAT_EQ(ease(e, 1), 1) << static_cast<int>(e);
        EXPECT_FLOAT_EQ(ease(e, 2), 1) << static_cast<int>(e);
    }
    // Ease-out exponential covers 1 - 2^-5 of the way by half time.
    EXPECT_NEAR(ease(Ease::OutExpo, 0.5f), 0.96875f, 1e-6f);
    EXPECT_NEAR(ease(Ease::InOutExpo, 0.5f), 0.5f, 1e-6f);
}

TEST(Tween, MoveToEasesOutAndCallsBackOnceAtTheEnd) {
    TweenWorld f;
    f.g.transform().setPosition({100, 50, 0});
    int done = 0;
    TweenOptions o;
    o.duration = 1;
    o.axes = kAxisX;
    o.onComplete = [&] { ++done; };
    tweenMoveTo(f.owner, {500, 999, 999}, o);

    f.frames(30);
    // Only x moves; by half time ease-out has covered most of the way.
    Vec3 p = f.g.transform().position();
    EXPECT_GT(p.x, 100 + 400 * 0.95f);
    EXPECT_LT(p.x, 500);
    EXPECT_EQ(p.y, 50);
    EXPECT_EQ(done, 0);
    f.frames(32);
    EXPECT_NEAR(f.g.transform().position().x, 500, 1e-3f);
    EXPECT_EQ(done, 1);
    f.frames(10);
    EXPECT_EQ(done, 1);
    EXPECT_NEAR(f.g.transform().position().x, 500, 1e-3f);
}

TEST(Tween, MoveFromStartsAtOnceAndReturnsHome) {
    TweenWorld f;
    f.g.transform().setPosition({640, 360, 0});
    TweenOptions o;
    o.duration = 2;
    o.axes = kAxisY;
    tweenMoveFrom(f.owner, {0, 720, 0}, o);
    EXPECT_EQ(f.g.transform().position().y, 720);
    EXPECT_EQ(f.g.transform().position().x, 640);
    f.frames(123);
    EXPECT_NEAR(f.g.transform().position().y, 360, 1e-3f);
}

TEST(Tween, RealTimeTweensIgnoreTheTimeScale) {
    TweenWorld f;
    f.world.time().timeScale = 0.5f;
    TweenOptions spin;
    spin.duration = 2;
    spin.ignoreTimeScale = true;
    bool spun = false;
    spin.onComplete = [&] {
        spun = true;
        f.g.transform().setLocalEulerAngles({0, 0, 0});
    };
    tweenRotateBy(f.owner, {0, 0, 360}, spin);

    GameObject& other = f.world.createObject("Slow");
    auto& slowOwner = other.addComponent<Tweened>();
    TweenOptions scaled;
    scaled.duration = 2;
    scaled.ease = Ease::Linear;
    tweenMoveTo(slowOwner, {100, 0, 0}, scaled);

    f.frames(60);
    // Half the real time: the spin is past half a turn; the scaled move is a quarter of the way.
    float z = f.g.transform().localEulerAngles().z;
    EXPECT_GT(z, 180);
    EXPECT_LT(z, 360);
    EXPECT_NEAR(other.transform().position().x, 25, 1);
    EXPECT_FALSE(spun);
    f.frames(63);
    EXPECT_TRUE(spun);
    EXPECT_NEAR(other.transform().position().x, 50, 2);
}

TEST(Tween, EndsWithItsObject) {
    TweenWorld f;
    int done = 0;
    TweenOptions o;
    o.onComplete = [&] { ++done; };
    tweenMoveTo(f.owner, {10, 0, 0}, o);
    f.frames(10);
    f.g.setActive(false);
    f.frames(60);
    EXPECT_EQ(done, 0);
    EXPECT_LT(f.g.transform().position().x, 10);
}

TEST(ObjectiveMarker, PointsAtItsTargetOnScreenAndFromTheEdge) {
    UiFixture f;
    GameObject& guard = f.world.createObject("Guard");
    auto& marker = guard.addComponent<ObjectiveMarker>();
    marker.offset = {0, 2, 0};
    // A camera looking down +z: x and y map straight to the screen, behind is z < 0.
    f.ui.setWorldToScreen([](Vec3 p, Vec2& s) {
        s = {640 + p.x * 100, 360 + p.y * 100};
        return p.z > 0;
    });
    f.frames(1);

    struct Case {
        Vec3 at;
        float x, y, turn;
    } cases[] = {
        {{1, -2, 5}, 740 - 20, 360, 0},              // in view: floating just above the point
        {{20, -2, 5}, 1280 - 48 - 20, 360 - 20, 90}, // off to the right: at the edge, pointing right
        {{0, 20, 5}, 640 - 20, 720 - 48 - 20, 180},  // above: at the top edge, pointing up
    };
    for (const Case& c : cases) {
        guard.transform().setPosition(c.at);
        f.frames(1);
        ASSERT_EQ(f.ui.drawList().quads.size(), 1u);
        const UiQuad& q = f.ui.drawList().quads[0];
        EXPECT_NEAR(q.x, c.x, 0.01f) << c.at.x;
        EXPECT_NEAR(q.y, c.y, 0.01f) << c.at.y;
        EXPECT_NEAR(std::fmod(q.rotationDeg + 360, 360), c.turn, 0.01f) << c.at.x;
    }

    // Fading out: half as opaque half-way, then switched off.
    guard.transform().setPosition({0, 0, 5});
    marker.fadeOutAndSwitchOff();
    f.frames(15);
    EXPECT_NEAR(marker.opacity(), 0.5f, 0.02f);
    f.frames(16);
    EXPECT_FALSE(marker.enabled());
    EXPECT_TRUE(f.ui.drawList().quads.empty());
}
