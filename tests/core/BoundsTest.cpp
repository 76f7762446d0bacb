// What bounds the engine keeps against hostile data and settings: nesting depth of scene files, the time
// scale, the fixed steps of one frame, and destruction whatever the sign of game time.
#include "core/CoreTestSupport.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

using namespace vt;
using namespace vt::test;

namespace {

// The recorder's fields are registered by the lifecycle tests of this program.

// One object with `depth` levels of children below the root, the innermost carrying a recorder.
std::string nested(int depth) {
    // Each step adds one wrapper outside the leaf and its matching "]}", so depth counts the leaf
    // itself: 1 gives the bare leaf, 3 gives n1 > n2 > leaf. The closers are all alike, so
    // appending them in the same order as the openers still balances.
    std::string open, close;
    for (int i = 1; i < depth; ++i) {
        open += "{\"name\": \"n" + std::to_string(i) + "\", \"children\": [";
        close += "]}";
    }
    return open + R"({"name": "leaf", "components": [{"type": "Recorder", "fields": {"label": "leaf"}}]})" +
           close;
}

TEST(Bounds, ScenesAndTemplatesNestedTooDeepAreRefusedWithAClearError) {
    struct Case {
        int depth;
        // 128 and 129 sit on either side of the limit. 12000 checks that a far deeper file ends in
        // the same refusal rather than exhausting the stack.
        bool loads;
    } cases[] = {{1, true}, {128, true}, {129, false}, {12000, false}};
    for (const Case& c : cases) {
        WorldFixture f;
        f.scene("Keep", R"({"objects": [{"name": "kept"}]})");
        f.scene("Deep", "{\"objects\": [" + nested(c.depth) + "]}");
        f.assets.write("templates/deep.json", nested(c.depth));
        f.scene("Uses", R"({"objects": [{"template": "templates/deep.json"}]})");
        // A good scene has to be running first, or the checks after a refusal would have nothing
        // to find still alive.
        ASSERT_TRUE(f.world.loadSceneNow("Keep"));
        EXPECT_EQ(f.world.loadSceneNow("Deep"), c.loads) << c.depth;
        if (!c.loads) {
            // At depth 129 the wrappers are n1 to n128 and the leaf would be level 129, so the
            // object named is the one whose children go over. At 12000 the message is the same,
            // because n128 is still the first to cross the limit from the root.
            EXPECT_TRUE(
                Log::contains("scenes/Deep.json: object \"n128\": children nested more than 128 levels"))
                << c.depth;
            EXPECT_TRUE(f.world.find("kept")) << c.depth << ": the previous scene is still running";
            EXPECT_EQ(f.world.objects().size(), 1u) << c.depth << ": nothing half-built is left";
        }
        EXPECT_EQ(f.world.loadTemplate("templates/deep.json") != nullptr, c.loads) << c.depth;
        // The template is placed by a root object of the scene, and 128 levels still load that
        // way, so placing it adds no level to the count.
        EXPECT_EQ(f.world.loadSceneNow("Uses"), c.loads) << c.depth;
    }
}

TEST(Bounds, TheTimeScaleIsKeptFiniteAndNotNegativeAndAFrameAsksForBoundedFixedSteps) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    struct Case {
        float asked, taken;
        // A message is expected just where the value taken differs from the one asked. The upper
        // limit of 100 is itself allowed and stays silent, while not-a-number goes to 0 like a
        // negative scale.
        bool logged;
    } cases[] = {
        {0.5f, 0.5f, false}, {1, 1, false},     {100, 100, false},  {-1, 0, true},     {-kInf, 0, true},
        {NAN, 0, true},      {1e6f, 100, true}, {1e30f, 100, true}, {kInf, 100, true},
    };
    for (const Case& c : cases) {
        WorldFixture f;
        f.scene("S", R"({"objects": [{"name": "r", "components": [{"type": "Recorder",
                          "fields": {"label": "r", "logFrames": true}}]}]})");
        ASSERT_TRUE(f.world.loadSceneNow("S"));
        // One frame at the normal scale gets waking and starting out of the way. Clearing the
        // events after it means the counts below cover the three measured frames alone.
        f.frames(1);
        events().clear();
        const double before = f.world.time().time;
        // The scale is a plain assignment that can hold a bad value for the moment. The correction
        // shows once frames have run, which is why it is read back after them.
        f.world.time().timeScale = c.asked;
        f.frames(3, 1.0f / 30);
        EXPECT_EQ(f.world.time().timeScale, c.taken) << c.asked;
        EXPECT_EQ(Log::contains("Time scale"), c.logged) << c.asked;
        EXPECT_TRUE(std::isfinite(f.world.time().frameDeltaTime)) << c.asked;
        EXPECT_GE(f.world.time().time, before) << c.asked << ": game time never runs backwards";
        // At scale 100 a frame of 1/30 s asks for about 3.3 s of game time. With each frame held
        // to 1/3 s, three frames add at most 1 s, and the small extra allows for rounding.
        EXPECT_LE(f.world.time().time - before, 3.0 / 3 + 1e-6) << c.asked << ": at most 1/3 s per frame";
        auto fixed = std::count(events().begin(), events().end(), "r.fixed");
        // A frame of 1/3 s holds 16.7 physics steps of 0.02 s, so with time carried over from the
        // frame before it can reach 17.
        EXPECT_LE(fixed, 3 * 17) << c.asked;
        // Update runs once per frame whatever the scale, even when the scale is 0 and game time
        // stands still.
        EXPECT_EQ(std::count(events().begin(), events().end(), "r.update"), 3) << c.asked;
    }
}

TEST(Bounds, ASceneLoadRemovesTheOldSceneAfterANegativeTimeScale) {
    WorldFixture f;
    f.scene(
        "A",
        R"({"objects": [{"name": "a", "components": [{"type": "Recorder", "fields": {"label": "a"}}]}]})");
    f.scene("B", R"({"objects": [{"name": "b"}]})");
    ASSERT_TRUE(f.world.loadSceneNow("A"));
    f.world.time().timeScale = -1;
    // Ninety frames are 1.5 s of real time, enough to take the clock well below zero if the
    // negative scale were applied as given. Removing scene A must not depend on the clock having
    // moved forward.
    f.frames(90);
    ASSERT_TRUE(f.world.loadSceneNow("B"));
    EXPECT_NE(std::find(events().begin(), events().end(), "a.destroy"), events().end());
    ASSERT_EQ(f.world.objects().size(), 1u);
    EXPECT_EQ(f.world.objects()[0]->name, "b");
    // No check follows: these frames just have to run on the new scene after the old one is gone.
    f.frames(2);
}

TEST(Bounds, NonFiniteValuesNeverReachATransform) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    WorldFixture f;
    Transform& parent = f.world.createObject("parent").transform();
    Transform& child = f.world.createObject("child", &parent).transform();
    parent.setLocalPosition({1, 2, 3});
    parent.setLocalEulerAngles({0, 90, 0});
    parent.setLocalScale({2, 2, 2});
    // The child's world position is worked out through its parent, so a bad number stored in the
    // parent would show here as well.
    const Vec3 seen = child.position();
    // Each call spoils a single component and leaves the others finite, so a setter that looked at
    // just one of them would be caught. Local and world setters and the relative moves are all
    // covered.
    const std::function<void()> spoilers[] = {
        [&] { parent.setLocalPosition({NAN, 0, 0}); },     [&] { parent.setPosition({0, kInf, 0}); },
        [&] { parent.setLocalRotation({NAN, 0, 0, 1}); },  [&] { parent.setRotation({0, kInf, 0, 1}); },
        [&] { parent.setLocalEulerAngles({0, kInf, 0}); }, [&] { parent.rotate({NAN, 0, 0}); },
        [&] { parent.setLocalScale({1, -kInf, 1}); },      [&] { parent.translate({0, 0, kInf}); },
    };
    for (size_t i = 0; i < std::size(spoilers); ++i) {
        // The expected text is the same for all the calls, so without this a message from an
        // earlier one would satisfy the check for a later one that stayed silent.
        Log::clearCapture();
        spoilers[i]();
        EXPECT_TRUE(Log::contains("Transform: refused a non-finite")) << i;
        EXPECT_TRUE(isFinite(child.position())) << i;
        EXPECT_NEAR(distance(child.position(), seen), 0, 1e-5f) << i << ": the placement is kept";
    }
    // Scene data too: a number that only a double can hold is refused by name.
    f.scene("Far", R"({"objects": [{"name": "far", "position": [1e300, 0, 0]}]})");
    // 1e300 is a finite double, but a float ends near 3.4e38, so the check has to consider the
    // value as the position would hold it.
    EXPECT_FALSE(f.world.loadSceneNow("Far"));
    EXPECT_TRUE(Log::contains("object \"far\", field \"position\": expected a finite number"));
}

} // namespace
