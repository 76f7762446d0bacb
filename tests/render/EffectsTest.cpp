// Particle bursts and glows, and trails, as the game drives them.
#include "RenderTestSupport.h"

#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"

using namespace vt;
using namespace vt::test;

namespace {

// Builds one-object scenes from JSON text, steps the world in fixed sixtieths of a second, and
// reads live particles and trail points straight from the components, without drawing. The
// fixture's build() already runs one frame, so the bursts have started before the first check and
// the loops below come on top of that frame. Time bounds therefore leave room for a frame or so.
constexpr float kDt = 1.0f / 60;

TEST(Particles, ABurstFliesFallsFadesAndEnds) {
    RenderFixture f;
    f.build(R"({"objects": [{"name": "Blood", "position": [0, 2, 0], "components": [{"type": "ParticleSystem",
        "fields": {"count": 30, "lifetime": 0.5, "speed": 3, "gravity": 1, "spread": 30,
                   "startColor": "#ff0000", "endColor": "#ff000000", "destroyWhenDone": true}}]}]})");
    auto* ps = f.object("Blood").getComponent<ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(ps->particles().size(), 30u);
    // The given speed of 3 is an upper limit: launches may be as slow as half of it, 1.5. The y of
    // a unit vector is the cosine of its angle to the up axis, so a 30 degree cone means at least
    // 0.866.
    for (const auto& p : ps->particles()) {
        // The velocity each was given, before gravity's pull since.
        Vec3 launch = p.velocity + Vec3::up() * (9.81f * p.age);
        EXPECT_GE(launch.normalized().y, std::cos(30 * kDeg2Rad) - 1e-3f)
            << "inside the cone about the up axis";
        EXPECT_LE(launch.length(), 3.001f);
        EXPECT_GE(launch.length(), 1.499f);
    }
    // Fifteen frames are 0.25 s of the 0.5 s lifetime, so alpha is near 0.5; one frame more would
    // give 0.467, still within the tolerance.
    for (int i = 0; i < 15; ++i) f.world.frame(kDt);
    float meanY = 0;
    for (const auto& p : ps->particles()) meanY += p.position.y / static_cast<float>(ps->particles().size());
    EXPECT_LT(ps->particles()[0].velocity.y, 3.0f) << "gravity slows the rise";
    EXPECT_GT(meanY, 2.0f);
    EXPECT_NEAR(ps->colorOf(ps->particles()[0]).a, 0.5f, 0.05f) << "half way through its life, half faded";

    // Now 35 frames, 0.58 s, have passed. The object is looked up by name because ps went with it.
    for (int i = 0; i < 20; ++i) f.world.frame(kDt);
    EXPECT_EQ(f.world.findAny("Blood"), nullptr) << "a finished burst removes its object when asked to";
}

TEST(Particles, ALoopingGlowKeepsItsCountUntilStopped) {
    RenderFixture f;
    f.build(R"({"objects": [{"name": "Shield", "components": [{"type": "ParticleSystem",
        "fields": {"count": 40, "looping": true, "lifetime": 1, "localSpace": true}}]}]})");
    auto* ps = f.object("Shield").getComponent<ParticleSystem>();
    for (int i = 0; i < 120; ++i) f.world.frame(kDt);
    EXPECT_NEAR(static_cast<float>(ps->particles().size()), 40.0f, 2.0f);
    ps->stop();
    EXPECT_TRUE(ps->isPlaying()) << "stopped, but particles are still alive";
    // Just over the one second lifetime, so even a particle born right before stop() has died.
    for (int i = 0; i < 61; ++i) f.world.frame(kDt);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->particles().empty());
    ps->play();
    EXPECT_TRUE(ps->isPlaying());
}

TEST(Trail, PointsLiveForTheTrailTimeAndTimeZeroHidesIt) {
    RenderFixture f;
    f.build(R"({"objects": [{"name": "Sword", "components": [{"type": "TrailRenderer",
        "fields": {"time": 0.25, "minVertexDistance": 0.05}}]}]})");
    GameObject& sword = f.object("Sword");
    auto* trail = sword.getComponent<TrailRenderer>();
    // Each step of 0.1 exceeds minVertexDistance, and the last, with i at 59, ends at x 5.9.
    for (int i = 0; i < 60; ++i) {
        sword.transform().setPosition({static_cast<float>(i) * 0.1f, 0, 0});
        f.world.frame(kDt);
    }
    // A quarter second at sixty frames.
    EXPECT_NEAR(static_cast<float>(trail->points().size()), 15.0f, 1.0f);
    EXPECT_NEAR(trail->points().back().position.x, 5.9f, 1e-4f) << "the head is where the sword is";
    EXPECT_LT(trail->ageOf(trail->points().back()), trail->ageOf(trail->points().front()));

    // Standing still, the head follows instead of piling up points.
    for (int i = 0; i < 30; ++i) f.world.frame(kDt);
    EXPECT_LE(trail->points().size(), 2u);

    trail->time = 0;
    f.world.frame(kDt);
    EXPECT_TRUE(trail->points().empty());
}

} // namespace
