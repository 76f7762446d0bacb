// The camera shake: how many frames it lasts, how far it strays, and what a second start does.
#include "camera/ShakeCamera.h"

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using vt::Quat;
using vt::Vec3;

struct Pose {
    Vec3 position;
    Quat rotation;
    bool operator==(const Pose&) const = default;
};

struct ShakeScene {
    ShakeScene() {
        vt::Log::setEcho(false);
        vt::Random::seed(7);
        vt::GameObject& g = world.createObject("Main Camera");
        g.transform().setPosition({1, 2, 3});
        g.transform().setRotation(Quat::euler(5, 45, 0));
        shake = &g.addComponent<ShakeCamera>();
        shake->shakePosition = shake->shakeRotation = true;
        world.frame(1.0f / 60.0f);
    }
    Pose pose() const { return {shake->transform().position(), shake->transform().rotation()}; }
    // The poses after the start and after each of `frames` frames.
    std::vector<Pose> run(int frames) {
        std::vector<Pose> out{pose()};
        for (int i = 0; i < frames; ++i) {
            world.frame(1.0f / 60.0f);
            out.push_back(pose());
        }
        return out;
    }
    // How many poses in a row differ from the one before, counting the start against `rest`.
    static int shakenFrames(const Pose& rest, const std::vector<Pose>& poses) {
        int n = 0;
        for (const Pose* prev = &rest; n < static_cast<int>(poses.size()) && !(poses[n] == *prev); ++n)
            prev = &poses[n];
        return n;
    }

    vt::World world;
    ShakeCamera* shake = nullptr;
};

TEST(ShakeCamera, LastsUntilTheIntensityDecaysAndLeavesTheLastPose) {
    struct Case {
        float intensity, decay;
        int frames;
    };
    const Case cases[] = {{0.5f, 0.02f, 25}, {1.0f, 0.25f, 4}, {0.0f, 0.02f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.intensity);
        ShakeScene s;
        s.shake->shakeIntensity = c.intensity;
        s.shake->shakeDecay = c.decay;
        const Pose rest = s.pose();
        s.shake->DoShake();
        const std::vector<Pose> poses = s.run(40);
        EXPECT_EQ(ShakeScene::shakenFrames(rest, poses), c.frames);
        for (int i = 0; i < c.frames; ++i) {
            // Each frame strays no farther than the strength left.
            EXPECT_LE(vt::distance(poses[i].position, rest.position), c.intensity - c.decay * i + 1e-5f);
            EXPECT_GT(angleBetween(poses[i].rotation, rest.rotation), 0);
        }
        // Once over, the view holds where the last frame left it.
        for (size_t i = c.frames; i < poses.size(); ++i) EXPECT_EQ(poses[i], poses.back());
        if (c.frames > 0) {
            EXPECT_NE(poses.back(), rest);
        }
    }
}

TEST(ShakeCamera, ASecondStartWhileShakingRecentresButStartsNoSecondShake) {
    ShakeScene s;
    const Pose before = s.pose();
    s.shake->DoShake();
    const std::vector<Pose> first = s.run(10);
    ASSERT_EQ(ShakeScene::shakenFrames(before, first), 11);
    const Pose recentred = first.back();
    s.shake->DoShake();
    const std::vector<Pose> second = s.run(30);
    // Nothing moves at the second start, and the first shake runs out its 25 frames: 11 so far, 14 to go.
    EXPECT_EQ(second.front(), recentred);
    EXPECT_EQ(ShakeScene::shakenFrames(recentred, {second.begin() + 1, second.end()}), 14);
    // From the second start on, the shake strays about the pose it then had.
    for (int i = 1; i <= 14; ++i)
        EXPECT_LE(vt::distance(second[i].position, recentred.position), 0.5f - 0.02f * (10 + i) + 1e-5f);

    // Started again once over, it shakes for the full length again.
    const Pose settled = s.pose();
    s.shake->DoShake();
    EXPECT_EQ(ShakeScene::shakenFrames(settled, s.run(40)), 25);
}

TEST(ShakeCamera, StartsByNameFromSceneData) {
    ShakeScene s;
    const vt::TypeInfo* type = vt::Registry::find("ShakeCamera");
    ASSERT_NE(type, nullptr);
    ASSERT_NE(type->findRoutine("ProcessShake"), nullptr);
    const Pose rest = s.pose();
    (*type->findMethod("DoShake"))(*s.shake, vt::MethodArg{});
    EXPECT_EQ(ShakeScene::shakenFrames(rest, s.run(30)), 25);
}

} // namespace
