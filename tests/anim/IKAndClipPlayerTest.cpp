// Two-bone IK and look-at, the animator's IK pass, and the clip player of guards and civilians.
#include "AnimTestSupport.h"

#include "platform/anim/Animation.h"
#include "platform/anim/IK.h"

namespace vt::test {

// Puts the left foot on a target in the IK pass of layer 1, as the hero's feet placement does.
class FootPlacer : public Component {
public:
    // In world space: the test compares it with the foot bone's position().
    Vec3 target;
    // 1 puts the foot on the target, 0 leaves it where the clip has it.
    float weight = 1;
    // One entry per call, in call order, including the layers on which nothing is placed.
    std::vector<int> layers;
    void onAnimatorIK(int layer) override {
        layers.push_back(layer);
        // Without this return the body would be lowered once for each layer with an IK pass: with
        // layers 1 and 2 the hips would end at 0.8, not 0.9.
        if (layer != 1) return;
        auto* a = getComponent<Animator>();
        a->SetIKPositionWeight(IKGoal::LeftFoot, weight);
        a->SetIKPosition(IKGoal::LeftFoot, target);
        // Relative to the pose of this frame, so it relies on the clip having been applied afresh.
        // The foot is still expected on its target although the body sinks after the target is
        // set.
        a->setBodyPosition(a->bodyPosition() - Vec3{0, 0.1f, 0});
    }
};

namespace {

TEST_F(AnimFixture, TwoBoneIKReachesWhatItCanAndStretchesTowardWhatItCannot) {
    makeCharacter();
    Transform &thigh = bone("upperLeg.L"), &shin = bone("lowerLeg.L"), &foot = bone("foot.L");
    // Bent a little at the knee, as a leg stands.
    shin.setLocalRotation(Quat::euler(10, 0, 0));
    // Read once for all cases: turning the thigh does not move the hip, so the targets built from
    // it stay valid.
    const Vec3 hip = thigh.position();
    struct Case {
        const char* what;
        Vec3 target;
        float weight;
        // Thigh and shin are 0.5 each, so the leg reaches 1.0 from the hip. The offset (0.3, -0.8,
        // 0) is 0.85 away and can be reached; 2 below or 3 ahead cannot.
        bool reachable;
    };
    const Case cases[] = {
        {"foot raised", hip + Vec3{0, -0.7f, 0.2f}, 1, true},
        {"foot to the side", hip + Vec3{0.3f, -0.8f, 0}, 1, true},
        {"half weight", hip + Vec3{0, -0.6f, 0.3f}, 0.5f, true},
        {"out of reach below", hip + Vec3{0, -2, 0}, 1, false},
        {"out of reach ahead", hip + Vec3{0, 0, 3}, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The solver writes into the bones, so each case starts again from the same slightly bent
        // leg.
        thigh.setLocalRotation(Quat::identity());
        shin.setLocalRotation(Quat::euler(10, 0, 0));
        Vec3 before = foot.position();
        solveTwoBoneIK(thigh, shin, foot, c.target, c.weight);
        // A partial weight aims between the old foot position and the target. At half weight the
        // foot goes from about 0.99 below the hip toward 0.6 below, so it should stop near 0.80.
        Vec3 goal = lerp(before, c.target, c.weight);
        // The bones keep their lengths.
        EXPECT_NEAR(distance(thigh.position(), shin.position()), 0.5f, 1e-4f);
        EXPECT_NEAR(distance(shin.position(), foot.position()), 0.5f, 1e-4f);
        if (c.reachable) {
            EXPECT_NEAR(distance(foot.position(), goal), 0.0f, 1e-3f);
        } else {
            // Straight, and pointing at the target.
            EXPECT_NEAR(distance(hip, foot.position()), 1.0f, 1e-3f);
            Vec3 dir = (foot.position() - hip).normalized(), want = (c.target - hip).normalized();
            // A dot product above 0.9999 allows less than one degree between the leg and the line
            // to the target.
            EXPECT_GT(dot(dir, want), 0.9999f);
        }
    }
}

TEST_F(AnimFixture, LookAtTurnsBodyAndHeadWithinTheClamp) {
    makeCharacter();
    Transform &chest = bone("chest"), &head = bone("head");
    // Clamp narrows the reach from 180 degrees at 0 to none at 1: the target at 135 degrees is
    // held to 90 with clamp 0.5 and to 0 with clamp 1. A head weight of 0.5 turns half of 90,
    // which is 45.
    struct Case {
        Vec3 target;
        float bodyWeight, headWeight, clamp;
        float expectedDegrees;
    };
    // The head looks along +z; a target to the right is 90 degrees away, one behind-right 135.
    const Case cases[] = {
        {{10, 0, 0}, 0, 1, 0, 90},  {{10, 0, 0}, 0, 0.5f, 0, 45}, {{10, 0, -10}, 0, 1, 0.5f, 90},
        {{10, 0, -10}, 0, 1, 1, 0}, {{10, 0, 0}, 0.5f, 1, 0, 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expectedDegrees);
        chest.setLocalRotation(Quat::identity());
        head.setLocalRotation(Quat::identity());
        // Built after both bones are reset, so the angle is measured from the rest pose and not
        // from the turn the previous case left.
        Vec3 target = head.position() + c.target;
        solveLookAt(&chest, head, Vec3::forward(), target, 1, c.bodyWeight, c.headWeight, c.clamp);
        Vec3 look = head.rotation() * Vec3::forward();
        // The height is dropped so that only the turn to the side counts; atan2(x, z) then gives 0
        // for +z and 90 for +x.
        Vec3 flat = Vec3{look.x, 0, look.z}.normalized();
        float yaw = std::atan2(flat.x, flat.z) * kRad2Deg;
        EXPECT_NEAR(yaw, c.expectedDegrees, 0.05f);
        if (c.bodyWeight > 0) {
            // Body weight 0.5 turns the chest half of the 90 degrees. The head makes up the rest,
            // which is why the total above is still 90.
            EXPECT_NEAR(angleBetween(chest.rotation(), Quat::identity()), 45.0f, 0.05f);
        }
    }
}

TEST_F(AnimFixture, IKPassRunsPerLayerOnTheFreshPose) {
    write("anim/stand.clip.json", holdClip("0, 1, 0"));
    write("anim/ik.controller.json", R"({"layers": [
        {"name": "Body", "states": [{"name": "Stand", "clip": "anim/stand.clip.json"}]},
        {"name": "Feet", "weight": 1, "ikPass": true, "states": [{"name": "Empty"}]},
        {"name": "Look", "ikPass": true, "states": [{"name": "Empty"}]}]})");
    addAnimator("anim/ik.controller.json");
    auto& placer = character->addComponent<FootPlacer>();
    placer.target = {-0.1f, 0.25f, 0.3f};
    run(1);
    // Layer 0 does not ask for an IK pass and gets no call; the other two are called in layer
    // order.
    EXPECT_EQ(placer.layers, (std::vector<int>{1, 2}));
    EXPECT_NEAR(distance(bone("foot.L").position(), placer.target), 0.0f, 1e-3f);
    EXPECT_NEAR(bone("hips").position().y, 0.9f, 1e-5f);
    // Next frame the pose starts again from the clip: the body is lowered once, not once more.
    placer.weight = 0;
    run(1);
    EXPECT_NEAR(bone("hips").position().y, 0.9f, 1e-5f);
    // With the weight at 0 the leg hangs straight from the lowered hips: 0.9 less two bones of
    // 0.5. Any bend left over from the last frame's IK would show here.
    EXPECT_NEAR(bone("foot.L").position().y, -0.1f, 1e-4f);
}

// ---- The clip player

struct ClipPlayerTest : AnimFixture {
    // Points to the component on the character; it is set once the constructor has built the
    // character.
    Animation* ani = nullptr;
    ClipPlayerTest() {
        // Each clip holds the hips at its own height, 1, 3 or 5, so the height of the hips tells
        // which clips are playing and how they are mixed. The punch alone is a one-shot, half a
        // second long.
        write("anim/guard/idle.clip.json", holdClip("0, 1, 0"));
        write("anim/guard/run.clip.json", holdClip("0, 3, 0"));
        write("anim/guard/punch01.clip.json", holdClip("0, 5, 0", false, 0.5f));
        makeCharacter();
        ani = &character->addComponent<Animation>();
        for (const char* n : {"idle", "run", "punch01"})
            ani->clips.push_back(AnimationClip::load(std::string("anim/guard/") + n + ".clip.json"));
        // The clip that starts by itself, without a call to Play.
        ani->clip = ani->clips[0];
    }
    float hipsY() { return bone("hips").localPosition().y; }
};

TEST_F(ClipPlayerTest, PlaysItsFirstClipAndCrossFadesBetweenClips) {
    run(1);
    EXPECT_TRUE(ani->IsPlaying("idle"));
    EXPECT_FLOAT_EQ(hipsY(), 1.0f);

    ani->CrossFade("run", 0.25f);
    run(8); // 0.125 s: half way
    EXPECT_TRUE(ani->IsPlaying("idle"));
    EXPECT_TRUE(ani->IsPlaying("run"));
    EXPECT_NEAR(ani->weight("run"), 0.5f, 1e-5f);
    // Frames here last 1/64 s, so eight are half of the 0.25 s fade: 0.5 * 1 + 0.5 * 3 = 2.
    EXPECT_NEAR(hipsY(), 2.0f, 1e-4f);
    run(8);
    EXPECT_FALSE(ani->IsPlaying("idle"));
    EXPECT_TRUE(ani->IsPlaying("run"));
    EXPECT_NEAR(hipsY(), 3.0f, 1e-5f);

    // Cross-fading to the clip that plays goes on without rewinding.
    float t = ani->time("run");
    ani->CrossFade("run");
    run(1);
    EXPECT_NEAR(ani->time("run"), t + 1.0f / 64, 1e-5f);
}

TEST_F(ClipPlayerTest, OneShotClipStopsAtItsEndHoldingItsPose) {
    run(1);
    ani->CrossFade("punch01", 0.1f);
    // Sixteen frames are 0.25 s: the 0.1 s fade is over, so idle has stopped, while the punch has
    // as long again to go.
    run(16);
    EXPECT_TRUE(ani->IsPlaying("punch01"));
    EXPECT_FALSE(ani->IsPlaying("idle"));
    run(16); // 0.5 s
    EXPECT_FALSE(ani->IsPlaying("punch01"));
    EXPECT_FALSE(ani->isPlaying());
    run(4);
    // Nothing plays any more, yet the hips stay at the punch's 5 and do not fall back to idle's 1.
    EXPECT_FLOAT_EQ(hipsY(), 5.0f);
    // Playing it again starts it over.
    ani->Play("punch01");
    EXPECT_TRUE(ani->IsPlaying("punch01"));
    EXPECT_FLOAT_EQ(ani->time("punch01"), 0.0f);
    // An unknown name is logged and changes nothing: the punch goes on.
    ani->Play("walking");
    EXPECT_TRUE(Log::contains("no clip named 'walking'"));
    EXPECT_TRUE(ani->IsPlaying("punch01"));
}

TEST_F(ClipPlayerTest, PlayStopsTheOthersAtOnce) {
    run(1);
    ani->CrossFade("run", 1);
    run(4);
    ani->Play("idle");
    EXPECT_TRUE(ani->IsPlaying("idle"));
    // Checked before another frame runs, so Play itself must have stopped the clip. The frame
    // after it is needed only to write the pose.
    EXPECT_FALSE(ani->IsPlaying("run"));
    run(1);
    EXPECT_FLOAT_EQ(hipsY(), 1.0f);
}

TEST_F(ClipPlayerTest, ACarryingClipKeepsPaceWithTheGroundSpeedItIsGivenAndOthersKeepTheirOwn) {
    // A walk that carries the character 2 m over its 1 s loop.
    write("anim/guard/walking.clip.json",
          R"({"length": 1, "loop": true, "bones": {"hips": {"position": [[0, 0, 1, 0], [1, 0, 1, 0]]}},)"
          R"( "rootMotion": {"position": [[0, 0, 0, 0], [1, 0, 0, 2]]}})");
    ani->clips.push_back(AnimationClip::load("anim/guard/walking.clip.json"));
    run(1);
    ani->CrossFade("walking", 0);
    struct Case {
        float speed, rate;
    } cases[] = {{1, 0.5f}, {2, 1}, {0, 0}, {4, 2}, {50, 2.5f}};
    for (const auto& c : cases) {
        ani->matchGroundSpeed(c.speed);
        const float before = ani->time("walking");
        run(16);
        EXPECT_NEAR(ani->time("walking") - before, c.rate * 0.25f, 1e-4f) << c.speed;
    }
    // The idle clip carries nobody: it plays at its own pace whatever the ground speed.
    ani->CrossFade("idle", 0);
    ani->matchGroundSpeed(0);
    run(16);
    EXPECT_NEAR(ani->time("idle"), 0.25f, 1e-4f);
}

TEST_F(ClipPlayerTest, OutOfViewItKeepsItsClipsTimingButPosesOnlyWhereAClipEnds) {
    run(1);
    ani->cullingType = AnimationCullingType::BasedOnRenderers;
    ani->setVisible(false);
    ani->CrossFade("run", 0.25f);
    run(8);
    // The bones stay put while the clips' time and fades go on as if it were seen.
    EXPECT_FLOAT_EQ(hipsY(), 1.0f);
    EXPECT_NEAR(ani->weight("run"), 0.5f, 1e-5f);
    // A one-shot clip still ends on time, and its last pose is held when it comes back into view.
    ani->CrossFade("punch01", 0.1f);
    run(31);
    EXPECT_TRUE(ani->IsPlaying("punch01"));
    EXPECT_FLOAT_EQ(hipsY(), 1.0f);
    run(1);
    EXPECT_FALSE(ani->IsPlaying("punch01"));
    EXPECT_FLOAT_EQ(hipsY(), 5.0f);
    // Seen again, or always animated, it poses every frame.
    ani->Play("run");
    ani->setVisible(true);
    run(1);
    EXPECT_FLOAT_EQ(hipsY(), 3.0f);
    ani->Play("idle");
    ani->setVisible(false);
    ani->cullingType = AnimationCullingType::AlwaysAnimate;
    run(1);
    EXPECT_FLOAT_EQ(hipsY(), 1.0f);
}

} // namespace
} // namespace vt::test
