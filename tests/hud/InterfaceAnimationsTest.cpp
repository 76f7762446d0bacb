// The small motions of interface objects: the chaser's steps, the frame-counted fade, the real-time spin,
// the slides of dialogs, self-removing objects, the pulsing trail and the growing frames.
#include "ui/UiTestSupport.h"

#include "hud/ArrowAnimations.h"
#include "hud/BrightUp.h"
#include "hud/ButtonAnimation.h"
#include "hud/DialogAnimation.h"
#include "hud/DisableMe.h"
#include "hud/LevelAnimation.h"
#include "hud/TrailEffectManager.h"
#include "platform/core/Random.h"
#include "platform/render/TrailRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

#include <cmath>

using namespace vt;
using namespace vt::test;

namespace {

// An inactive object to put components on and set up before they start.
GameObject& dormant(World& world, const std::string& name, Transform* parent = nullptr) {
    GameObject& g = world.createObject(name, parent);
    g.setActive(false);
    return g;
}

// The members are set up in the order they stand, so the root exists before the component is put
// on it. It stays inactive while the constructor adds three dark children, and a test starts the
// chase by activating it.
struct Chaser : UiFixture {
    GameObject& root = dormant(world, "Arrows");
    ArrowAnimations& arrows = root.addComponent<ArrowAnimations>();
    GameObject* child[3];
    Chaser() {
        for (int i = 0; i < 3; ++i) {
            child[i] = &world.createObject("Arrow" + std::to_string(i), &root.transform());
            child[i]->setActive(false);
        }
    }
    // One digit for each child in order, 1 for lit: "010" means the second alone.
    std::string lit() const {
        std::string s;
        for (GameObject* c : child) s += c->activeSelf() ? '1' : '0';
        return s;
    }
};

} // namespace

TEST(ArrowAnimations, LightsOneChildAfterAnotherAndWrapsToTheFirst) {
    Chaser f;
    f.root.setActive(true);
    // Sampled half-way through each 0.2 s step.
    const char* expected[] = {"100", "010", "001", "100", "010"};
    EXPECT_EQ(f.lit(), "100");
    // A step of 0.2 s is 12 frames. Looking after 6 and waiting 6 more puts the checks at frames
    // 6, 18, 30, 42 and 54, well away from the changes, where rounding of the time could tip the
    // result.
    for (const char* e : expected) {
        f.frames(6);
        EXPECT_EQ(f.lit(), e);
        f.frames(6);
    }
    EXPECT_EQ(f.arrows.currentIndex, 2);
}

TEST(ArrowAnimations, ReenabledMidCycleStartsAtTheFirstChildAndLeavesTheLitOneShowing) {
    Chaser f;
    f.root.setActive(true);
    f.frames(18);
    ASSERT_EQ(f.lit(), "010");
    f.root.setActive(false);
    f.frames(30);
    f.root.setActive(true);
    // The second child was lit when the root went off and nothing has darkened it, so it shows
    // beside the freshly lit first one. The next step darkens the first and lights the second, and
    // the chase is regular again from there.
    EXPECT_EQ(f.lit(), "110");
    f.frames(18);
    EXPECT_EQ(f.lit(), "010");
    f.frames(12);
    EXPECT_EQ(f.lit(), "001");
}

TEST(BrightUp, FadesByFramesAndGoesOnTheHundredAndThirdFrame) {
    for (bool destroys : {true, false}) {
        UiFixture f;
        GameObject& g = dormant(f.world, "Fade");
        Image& image = g.addComponent<Image>();
        image.setEnabled(false);
        auto& fade = g.addComponent<BrightUp>();
        fade.isDestroyed = destroys;
        // The reference turns null once the object is destroyed, so the test can ask about it
        // after the fade without touching a dead object.
        Ref<GameObject> ref(&g);
        g.setActive(true);
        EXPECT_TRUE(image.enabled());
        f.frames(1);
        EXPECT_FLOAT_EQ(image.color.a, 1);
        EXPECT_EQ(image.color.r, 0);
        // This makes 102 frames. The first leaves alpha at 255 of 255 and each of the other 101
        // takes 2.5 off: 255 - 252.5 = 2.5. The next frame uses up the rest and ends the fade.
        f.frames(101);
        EXPECT_NEAR(image.color.a, 2.5f / 255, 1e-6f);
        ASSERT_TRUE(ref.get());
        EXPECT_TRUE(image.enabled());
        f.frames(1);
        if (destroys) {
            EXPECT_EQ(ref.get(), nullptr);
        } else {
            ASSERT_TRUE(ref.get());
            EXPECT_FALSE(image.enabled());
            EXPECT_TRUE(g.activeSelf());
        }
    }
}

TEST(ButtonAnimation, TurnsOnceInTwoRealSecondsWhileTheGameRunsAtHalfSpeed) {
    UiFixture f;
    f.world.time().timeScale = 0.5f;
    GameObject& g = f.world.createObject("Button");
    g.addComponent<ButtonAnimation>();
    f.frames(60);
    float z = g.transform().localEulerAngles().z;
    EXPECT_GT(z, 180);
    EXPECT_LT(z, 359);
    // Together 122 frames, just over two real seconds. On the game's clock at half speed only
    // about one second has passed, and a turn timed by it would be half done.
    f.frames(62);
    // A rotation carried through a full 360 degrees has w = -1, so 1 shows that the button ends on
    // the identity itself.
    EXPECT_NEAR(g.transform().localRotation().w, 1, 1e-6f);
    EXPECT_EQ(g.transform().localEulerAngles(), Vec3(0, 0, 0));
}

TEST(DialogAnimation, SlidesInFromAnEdgeAndOutPastOneThenHides) {
    UiFixture f;
    GameObject& canvasObject = f.world.createObject("Canvas");
    canvasObject.addComponent<Canvas>();
    GameObject& dialog = dormant(f.world, "Dialog", &canvasObject.transform());
    dialog.addComponent<RectTransform>();
    auto& anim = dialog.addComponent<DialogAnimation>();
    f.frames(1);
    const Vec3 middle{640, 360, 0};
    int edges[4] = {};
    for (int round = 0; round < 24; ++round) {
        // The edge is chosen at random. A fixed seed per round makes the run repeatable, and 24
        // rounds are enough for all four edges to come up, which the last line checks.
        Random::seed(round);
        dialog.setActive(true);
        // The slide starts at one edge at once: one coordinate is the middle's, the other an edge's.
        Vec3 p = dialog.transform().position();
        bool onX = p.y == middle.y && (p.x == 0 || p.x == 1280);
        bool onY = p.x == middle.x && (p.y == 0 || p.y == 720);
        ASSERT_TRUE(onX || onY) << p.x << "," << p.y;
        // Counts the starting edge: 0 for the right, 1 for the left, 2 for y = 0 and 3 for y =
        // 720.
        edges[p.x == 1280 ? 0 : p.x == 0 ? 1 : p.y == 0 ? 2 : 3]++;
        f.frames(121);
        EXPECT_NEAR(distance(dialog.transform().position(), middle), 0, 0.01f);

        anim.exitAnimation();
        f.frames(70);
        ASSERT_TRUE(dialog.activeSelf());
        // The way out takes between 70 and 77 frames, about 1.2 s, against the two seconds allowed
        // for the way in.
        f.frames(7);
        ASSERT_FALSE(dialog.activeSelf());
        // Far beyond the screen: two screens out on the axis it left by.
        p = dialog.transform().position();
        EXPECT_TRUE(std::abs(p.x - 640) > 1280 || std::abs(p.y - 360) > 720) << p.x << "," << p.y;
        // Back to the middle by hand, since the way out leaves the dialog far off the screen and
        // the next round expects the place it had in the first.
        dialog.transform().setLocalPosition({0, 0, 0});
    }
    for (int n : edges) EXPECT_GT(n, 0);
}

TEST(DisableMe, GoesAfterItsTimeInGameTimeAndStartsAgainWhenShown) {
    UiFixture f;
    f.world.time().timeScale = 0.5f;
    GameObject& kept = dormant(f.world, "Kept");
    // With `destroy` off the object is merely hidden and can be shown again; the other one keeps
    // the default and is removed for good.
    kept.addComponent<DisableMe>().destroy = false;
    GameObject& gone = f.world.createObject("Gone");
    gone.addComponent<DisableMe>();
    Ref<GameObject> goneRef(&gone);
    kept.setActive(true);
    for (int shown = 0; shown < 2; ++shown) {
        // Two seconds of game time are four real seconds at half speed.
        f.frames(235);
        EXPECT_TRUE(kept.activeSelf());
        // At half speed the two seconds end at frame 240, between the checks at 235 and 245.
        // Showing the object again starts a full new wait, which the second pass measures.
        f.frames(10);
        EXPECT_FALSE(kept.activeSelf());
        kept.setActive(true);
    }
    EXPECT_EQ(goneRef.get(), nullptr);
}

TEST(TrailEffectManager, ShortensToATenthThenSwingsAroundIt) {
    struct Case {
        float start;
        std::vector<float> steps;
    } cases[] = {
        // Each turn takes a step of its own, in which the time holds. Four steps down from 0.3 leave it a
        // hair above 0.1 in single precision, so it goes once more.
        {0.3f, {0.25f, 0.2f, 0.15f, 0.1f, 0.05f, 0.05f, 0.1f, 0.1f, 0.05f}},
        {0.1f, {0.1f, 0.1f, 0.1f, 0.1f}},
    };
    for (const Case& c : cases) {
        UiFixture f;
        GameObject& g = f.world.createObject("Sword");
        auto& trail = g.addComponent<TrailRenderer>();
        trail.time = c.start;
        g.addComponent<TrailEffectManager>();
        f.frames(1);
        std::vector<float> seen;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            // Sampled before the frames run, so the first value is the starting one less a single
            // step: 0.3 gives 0.25. Six frames then lead to the next step.
            seen.push_back(trail.time);
            f.frames(6);
        }
        for (size_t i = 0; i < c.steps.size(); ++i)
            EXPECT_NEAR(seen[i], c.steps[i], 1e-4f) << "start " << c.start << " step " << i;
    }
}

TEST(LevelAnimation, StepsThroughItsFramesAndSizesInALoop) {
    UiFixture f;
    GameObject& g = dormant(f.world, "Pulse");
    auto& rect = g.addComponent<RectTransform>();
    auto& image = g.addComponent<Image>();
    auto& anim = g.addComponent<LevelAnimation>();
    anim.animations = {"a.png", "b.png", "c.png"};
    g.setActive(true);
    struct Step {
        float w, h;
        const char* sprite;
    } steps[] = {
        {52, 36, "a.png"}, {76, 46, "b.png"}, {90, 56, "c.png"}, {76, 46, "b.png"}, {52, 36, "a.png"}};
    // The checks come 4 frames into steps of 9, clear of the changes. The three pictures run
    // forward and then back, a, b, c, b, a, and the size grows and shrinks with them.
    for (const Step& s : steps) {
        f.frames(4);
        EXPECT_EQ(rect.sizeDelta, Vec2(s.w, s.h)) << s.sprite;
        EXPECT_EQ(image.sprite, s.sprite);
        f.frames(5);
    }
}
