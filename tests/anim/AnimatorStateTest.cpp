// The animator's state machine: transitions by conditions and exit times, state names and tags, normalized
// time through a transition, blend weights of cross-fades and blend trees, damped floats, controller swap.
#include "AnimTestSupport.h"

#include <cmath>
#include <functional>

namespace vt::test {
namespace {

// Steps a controller frame by frame and compares state, transition and pose with counts worked out
// by hand. Most tests share one controller, built in the fixture, and drive it by setting
// parameters, running frames and reading the state info back. The step is a power of two, so frame
// times add up without rounding: 32 frames are exactly half a second. Counts are often written as
// 1 + n, because the frame that takes a transition does not yet advance the state it enters.
constexpr float kDt = 1.0f / 64;

// Each clip holds the hips at its own height (idle 1, run 2, jump 3, punch 4), so the height alone
// tells which state, or which mix of two, made the pose.
struct StateMachineTest : AnimFixture {
    StateMachineTest() {
        write("anim/idle.clip.json", holdClip("0, 1, 0"));
        write("anim/run.clip.json", holdClip("0, 2, 0"));
        write("anim/jump.clip.json", holdClip("0, 3, 0", false, 0.5f));
        write("anim/punch.clip.json", holdClip("0, 4, 0", true, 0.5f));
        // A transition without a duration switches at once. PunchCombo is a sub-machine: a
        // transition to it enters Punch1, one from it applies to each punch, and its states are
        // addressed with a dot. Hit reuses the half-second jump clip, so its exit time of 0.5
        // comes after 16 frames.
        write("anim/hero.controller.json", R"({
          "parameters": [
            {"name": "Speed", "type": "float"}, {"name": "Jump", "type": "bool"},
            {"name": "gotHit", "type": "trigger"}, {"name": "Mode", "type": "int"}],
          "layers": [{
            "name": "Body", "defaultState": "Idle",
            "states": [
              {"name": "Idle", "clip": "anim/idle.clip.json", "tag": "Still"},
              {"name": "Run", "clip": "anim/run.clip.json", "tag": "Move"},
              {"name": "Jump", "clip": "anim/jump.clip.json", "tag": "Jump"},
              {"name": "Hit", "clip": "anim/jump.clip.json", "tag": "Hit"},
              {"name": "PunchCombo", "states": [
                {"name": "Punch1", "clip": "anim/punch.clip.json", "tag": "Action"},
                {"name": "Punch2", "clip": "anim/punch.clip.json", "tag": "Action"}]}],
            "transitions": [
              {"from": "Idle", "to": "Run", "conditions": [{"parameter": "Speed", "mode": "greater", "threshold": 0.5}], "duration": 0.25},
              {"from": "Run", "to": "Idle", "conditions": [{"parameter": "Speed", "mode": "less", "threshold": 0.1}], "duration": 0.25},
              {"from": "Idle", "to": "Jump", "conditions": [{"parameter": "Jump"}]},
              {"from": "Jump", "to": "Idle", "exitTime": 1, "duration": 0.125},
              {"from": "Hit", "to": "Idle", "exitTime": 0.5},
              {"from": "Idle", "to": "PunchCombo", "conditions": [{"parameter": "Mode", "mode": "equals", "threshold": 2}]},
              {"from": "PunchCombo.Punch1", "to": "PunchCombo.Punch2", "exitTime": 0.75},
              {"from": "PunchCombo", "to": "Idle", "conditions": [{"parameter": "Mode", "mode": "notEqual", "threshold": 2}]}],
            "anyState": [{"to": "Hit", "conditions": [{"parameter": "gotHit"}], "canTransitionToSelf": false}]
          }]})");
    }
    // Needs addAnimator or makeCharacter first, because the bone lookup throws for a name that was
    // not registered.
    float hipsY() { return bone("hips").localPosition().y; }
};

TEST_F(StateMachineTest, TransitionsFollowConditionsAndExitTimes) {
    struct Case {
        const char* what;
        std::function<void(Animator&)> set;
        int frames;
        // Then, optionally, a second change and more frames.
        std::function<void(Animator&)> then;
        int moreFrames;
        const char* state;
        bool inTransition;
    };
    // Stands in for "no second change", so the loop can call it without a test; calling an empty
    // std::function would throw.
    auto none = [](Animator&) {};
    // The fade from Idle to Run takes 0.25 s, or 16 frames, after the frame that starts it: 8
    // frames are still inside it, 18 are past it. The jump cases clear the bool after one frame,
    // or Idle would jump again as soon as it is reached.
    const Case cases[] = {
        {"no condition holds", none, 80, none, 0, "Idle", false},
        {"float below its threshold", [](Animator& a) { a.SetFloat("Speed", 0.4f); }, 10, none, 0, "Idle",
         false},
        {"float above: cross-fade under way", [](Animator& a) { a.SetFloat("Speed", 0.6f); }, 8, none, 0,
         "Idle", true},
        {"float above: cross-fade done", [](Animator& a) { a.SetFloat("Speed", 0.6f); }, 18, none, 0, "Run",
         false},
        {"bool: instant switch", [](Animator& a) { a.SetBool("Jump", true); }, 2, none, 0, "Jump", false},
        // 0.5 s of jump reaches exit time 1, then 0.125 s of cross-fade back.
        {"exit time of a one-shot state", [](Animator& a) { a.SetBool("Jump", true); }, 1,
         [](Animator& a) { a.SetBool("Jump", false); }, 32 + 7, "Jump", true},
        {"exit time of a one-shot state, fade done", [](Animator& a) { a.SetBool("Jump", true); }, 1,
         [](Animator& a) { a.SetBool("Jump", false); }, 32 + 8, "Idle", false},
        {"int equals enters the sub-machine's first state", [](Animator& a) { a.SetInteger("Mode", 2); }, 2,
         none, 0, "PunchCombo.Punch1", false},
        // Punch1 lasts 0.5 s: exit time 0.75 comes after 24 frames in it.
        {"exit time inside a looping state", [](Animator& a) { a.SetInteger("Mode", 2); }, 1 + 23, none, 0,
         "PunchCombo.Punch1", false},
        {"exit time inside a looping state, reached", [](Animator& a) { a.SetInteger("Mode", 2); }, 1 + 24,
         none, 0, "PunchCombo.Punch2", false},
        {"a sub-machine's transition leaves from each of its states",
         [](Animator& a) { a.SetInteger("Mode", 2); }, 1 + 25, [](Animator& a) { a.SetInteger("Mode", 0); },
         1, "Idle", false},
        {"trigger from any state", [](Animator& a) { a.SetTrigger("gotHit"); }, 2, none, 0, "Hit", false},
        // The trigger is used up: after Hit's exit time the animator stays in Idle.
        {"trigger consumed once", [](Animator& a) { a.SetTrigger("gotHit"); }, 2 + 17 + 20, none, 0, "Idle",
         false},
        {"a reset trigger does nothing",
         [](Animator& a) { a.SetTrigger("gotHit"), a.ResetTrigger("gotHit"); }, 2, none, 0, "Idle", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh character per case, so no parameter, trigger or running transition carries over.
        // It is built by hand, which leaves bone() and hipsY() unusable here.
        GameObject& g = world.createObject("Ninja");
        GameObject& hips = world.createObject("hips", &g.transform());
        (void)hips;
        Animator& a = g.addComponent<Animator>();
        a.controller = AnimatorController::load("anim/hero.controller.json");
        c.set(a);
        run(c.frames, kDt);
        c.then(a);
        run(c.moreFrames, kDt);
        // While a cross-fade runs, the current state is still the one being left. That is why the
        // case under way expects Idle together with inTransition.
        AnimatorStateInfo st = a.GetCurrentAnimatorStateInfo(0);
        EXPECT_TRUE(st.IsName(c.state)) << "in " << st.fullPath();
        EXPECT_EQ(a.IsInTransition(0), c.inTransition);
        world.destroy(&g);
        run(1);
    }
}

TEST_F(StateMachineTest, NamesTagsAndNormalizedTimeThroughATransition) {
    Animator& a = addAnimator("anim/hero.controller.json");
    run(128, kDt); // two seconds of a looping one-second idle
    AnimatorStateInfo idle = a.GetCurrentAnimatorStateInfo(0);
    // Normalized time counts passes and does not wrap: 2 s of a 1 s clip give 2, not 0.
    EXPECT_NEAR(idle.normalizedTime, 2.0f, 1e-4f);
    EXPECT_FLOAT_EQ(idle.length, 1.0f);
    EXPECT_TRUE(idle.IsName("Idle"));
    // A state answers to its bare name and to the name with its layer in front.
    EXPECT_TRUE(idle.IsName("Body.Idle"));
    EXPECT_TRUE(idle.IsTag("Still"));
    EXPECT_FALSE(idle.IsTag("Move"));

    a.SetFloat("Speed", 1);
    run(1, kDt); // the transition starts
    run(8, kDt); // half way
    EXPECT_TRUE(a.IsInTransition(0));
    AnimatorStateInfo during = a.GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(during.IsName("Idle"));
    EXPECT_TRUE(during.IsTag("Still"));
    // Idle keeps running while it fades out, so it has gained all 9 frames. Run entered on the
    // first of them and has gained 8.
    EXPECT_NEAR(during.normalizedTime, 2.0f + 9 * kDt, 1e-4f);
    AnimatorStateInfo next = a.GetNextAnimatorStateInfo(0);
    EXPECT_TRUE(next.IsName("Run"));
    EXPECT_NEAR(next.normalizedTime, 8 * kDt, 1e-4f);
    // Idle holds the hips at 1, Run at 2: half way the pose is half way.
    EXPECT_NEAR(hipsY(), 1.5f, 1e-4f);

    run(8, kDt);
    EXPECT_FALSE(a.IsInTransition(0));
    AnimatorStateInfo after = a.GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(after.IsName("Run"));
    EXPECT_TRUE(after.IsTag("Move"));
    // Run's clock goes on from the fade and does not restart when the transition ends: 8 + 8
    // frames.
    EXPECT_NEAR(after.normalizedTime, 16 * kDt, 1e-4f);
    // With no transition under way there is no next state to describe, so the info must not go on
    // naming Run.
    EXPECT_FALSE(a.GetNextAnimatorStateInfo(0).IsName("Run"));
    EXPECT_NEAR(hipsY(), 2.0f, 1e-5f);

    // A one-shot state's time keeps growing past 1 while it holds its last pose.
    a.SetFloat("Speed", 0);
    // One frame to take the transition and 16 to fade. Idle has to be current again, because the
    // transition to Jump starts from there.
    run(17, kDt);
    a.SetBool("Jump", true);
    run(1 + 24, kDt); // 0.375 s of a 0.5 s jump
    AnimatorStateInfo jump = a.GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(jump.IsTag("Jump"));
    EXPECT_NEAR(jump.normalizedTime, 0.75f, 1e-4f);
}

TEST_F(StateMachineTest, PlayAndCrossFadeGoToNamedStates) {
    Animator& a = addAnimator("anim/hero.controller.json");
    run(4);
    // Play takes effect at once; the state is read back below before a frame has run.
    a.Play("Jump", 0, 0.5f);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Jump"));
    EXPECT_FLOAT_EQ(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
    run(1);
    // One frame is 1/64 s, which is 1/32 of the half-second jump clip.
    EXPECT_NEAR(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f + 1.0f / 32, 1e-5f);
    // The controller lists no transition from Jump to Run. A cross-fade asked for in code does not
    // need one.
    a.CrossFade("Run", 0.25f);
    run(1);
    EXPECT_TRUE(a.IsInTransition(0));
    EXPECT_TRUE(a.GetNextAnimatorStateInfo(0).IsName("Run"));
    // An unknown name is logged and changes nothing else: the cross-fade to Run must still be
    // under way afterwards.
    a.Play("Sprint");
    EXPECT_TRUE(Log::contains("no state 'Sprint' in layer 0"));
    EXPECT_TRUE(a.IsInTransition(0));

    // A long frame that jumps over a looping state's exit time still takes the transition.
    a.SetInteger("Mode", 2);
    // Mode has to be 2, or the sub-machine's own transition to Idle would apply as well. Starting
    // at 0.7 puts the exit time of 0.75 inside the next frame, which ends at a wrapped time below
    // it.
    a.Play("PunchCombo.Punch1", 0, 0.7f);
    world.frame(0.2f); // 0.7 + 0.4 passes of the half-second punch: past 0.75 and round to 0.1
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("PunchCombo.Punch2"));
}

// Uses the plain fixture, as the test writes its own clips and controller. The tree's y axis is
// shown as the hips' z.
TEST_F(AnimFixture, BlendTreeWeighsItsMotionsByGradientBands) {
    // Each motion puts the hips at its own place in the plane, so the blended hips show the blend.
    const char* places[][2] = {{"0, 0", "0, 0, 0"},
                               {"0, 1", "0, 0, 1"},
                               {"0, -1", "0, 0, -1"},
                               {"1, 0", "1, 0, 0"},
                               {"-1, 0", "-1, 0, 0"}};
    std::string motions;
    for (int i = 0; i < 5; ++i) {
        std::string clip = "anim/m" + std::to_string(i) + ".clip.json";
        write(clip, holdClip(places[i][1]));
        // The comma goes before each entry but the first, since JSON allows none after the last.
        motions +=
            std::string(i ? "," : "") + R"({"clip": ")" + clip + R"(", "position": [)" + places[i][0] + "]}";
    }
    write("anim/tree.controller.json",
          R"({"parameters": [{"name": "AxisX", "type": "float"}, {"name": "AxisY", "type": "float"}],
        "layers": [{"states": [{"name": "WalkTree", "blendTree": {"x": "AxisX", "y": "AxisY", "motions": [)" +
              motions + "]}}]}]}");
    Animator& a = addAnimator("anim/tree.controller.json");
    struct Case {
        float x, y;
        Vec3 hips;
    };
    // A motion's weight is the smallest, over the other motions, of 1 minus how far the point has
    // gone towards that other one, held to 0..1; the weights are then scaled to add up to 1. At
    // (0.5, 0.5) the centre, (0, 1) and (1, 0) get 0.5 each, hence a third each. At (2, 0),
    // outside the motions, (1, 0) takes the whole weight.
    const Case cases[] = {{0, 0, {0, 0, 0}},
                          {0, 0.5f, {0, 0, 0.5f}},
                          {0.3f, 0, {0.3f, 0, 0}},
                          {-1, 0, {-1, 0, 0}},
                          {0, -0.25f, {0, 0, -0.25f}},
                          {2, 0, {1, 0, 0}},
                          {0.5f, 0.5f, {1 / 3.0f, 0, 1 / 3.0f}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        a.SetFloat("AxisX", c.x);
        a.SetFloat("AxisY", c.y);
        // One frame is enough, because SetFloat without damping applies the value in full.
        run(1);
        Vec3 p = bone("hips").localPosition();
        EXPECT_NEAR(p.x, c.hips.x, 1e-4f);
        EXPECT_NEAR(p.z, c.hips.z, 1e-4f);
    }
}

TEST_F(StateMachineTest, DampedFloatFollowsTheCriticallyDampedSpring) {
    Animator& a = addAnimator("anim/hero.controller.json");
    const float damp = 0.15f, total = 0.3f;
    const float w = 2 / damp;
    // Position at time t of a critically damped spring that starts at rest at 0 and is drawn to 1.
    // Here w * total is 4, which gives about 0.908.
    const float expected = 1 - (1 + w * total) * std::exp(-w * total);
    for (int steps : {15, 30, 60}) {
        SCOPED_TRACE(steps);
        // The undamped call has to clear the spring's speed as well as its value, or the second
        // and third rounds would start moving and leave the curve. No frames are run: the damped
        // calls advance the value by the time step they are given.
        a.SetFloat("Speed", 0);
        for (int i = 0; i < steps; ++i) a.SetFloat("Speed", 1, damp, total / steps);
        // The same curve whatever the step length.
        EXPECT_NEAR(a.GetFloat("Speed"), expected, 2e-5f);
    }
    // Four seconds, more than 26 times the damping time, so the value has settled on its target.
    for (int i = 0; i < 200; ++i) a.SetFloat("Speed", 1, damp, 0.02f);
    EXPECT_NEAR(a.GetFloat("Speed"), 1.0f, 1e-5f);
    // Never overshoots on the way.
    a.SetFloat("Speed", 0);
    float last = 0;
    for (int i = 0; i < 100; ++i) {
        a.SetFloat("Speed", 1, damp, 0.01f);
        EXPECT_GE(a.GetFloat("Speed"), last);
        EXPECT_LE(a.GetFloat("Speed"), 1.0f);
        last = a.GetFloat("Speed");
    }
}

TEST_F(StateMachineTest, UndeclaredParametersLogOnceAndDoNothing) {
    Animator& a = addAnimator("anim/hero.controller.json");
    a.SetBool("Climb", true);
    a.SetBool("Climb", true);
    // The type has to match as well as the name. Had the call set the bool, the check at the end
    // would find the animator in Jump.
    a.SetFloat("Jump", 1); // declared, but as a bool
    EXPECT_FALSE(a.GetBool("Climb"));
    EXPECT_FALSE(a.GetBool("Jump"));
    int climbLines = 0;
    // Counts the log lines that name the parameter. Reading it with GetBool above must not add a
    // second one.
    for (const auto& l : Log::captured()) climbLines += l.find("'Climb'") != std::string::npos;
    EXPECT_EQ(climbLines, 1);
    EXPECT_TRUE(Log::contains("'Jump' has another type"));
    run(4);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

TEST_F(StateMachineTest, ControllerSwapKeepsParametersOfTheSameNameAndType) {
    write("anim/swim.controller.json", R"({
      "parameters": [{"name": "Speed", "type": "float"}, {"name": "Jump", "type": "int", "default": 7},
                     {"name": "WaterLevel", "type": "float", "default": 0.5}],
      "layers": [{"states": [{"name": "Float", "clip": "anim/idle.clip.json", "tag": "MoveTree"},
                             {"name": "Stroke", "clip": "anim/run.clip.json"}],
                  "transitions": [{"from": "Float", "to": "Stroke", "conditions": [{"parameter": "Speed", "mode": "greater", "threshold": 0.5}]}]},
                 {"name": "Feet", "weight": 0, "ikPass": true, "states": [{"name": "Empty"}]}]})");
    Animator& a = addAnimator("anim/hero.controller.json");
    a.SetFloat("Speed", 0.3f);
    a.SetBool("Jump", true);
    // One frame into Jump, 32 to its end and 7 of the 8 of the fade back, by the counts used
    // above. So the swap comes in the middle of a transition, which the new controller must not
    // inherit.
    run(40);
    ASSERT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Jump") ||
                a.GetCurrentAnimatorStateInfo(0).IsName("Idle"));

    // The swap shows without a frame in between: layers, parameters and state are read right after
    // it.
    a.controller = AnimatorController::load("anim/swim.controller.json");
    EXPECT_EQ(a.layerCount(), 2);
    EXPECT_FLOAT_EQ(a.GetFloat("Speed"), 0.3f);
    EXPECT_EQ(a.GetInteger("Jump"), 7); // a bool before, an int now: the new default
    EXPECT_FLOAT_EQ(a.GetFloat("WaterLevel"), 0.5f);
    EXPECT_FALSE(a.IsInTransition(0));
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsTag("MoveTree"));
    EXPECT_FLOAT_EQ(a.GetLayerWeight(1), 0.0f);
    // Layer weights are held to 0..1. The layer's one state has no clip, so even at full weight it
    // leaves the hips to the first layer.
    a.SetLayerWeight(1, 1.4f);
    EXPECT_FLOAT_EQ(a.GetLayerWeight(1), 1.0f);
    a.SetFloat("Speed", 1);
    run(2);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Stroke"));
    EXPECT_NEAR(hipsY(), 2.0f, 1e-5f);

    // And back: the hero controller finds Speed as it was left.
    a.controller = AnimatorController::load("anim/hero.controller.json");
    EXPECT_FLOAT_EQ(a.GetFloat("Speed"), 1.0f);
    // Jump was an int in the swim controller, so the earlier true is not brought back and the bool
    // starts from its default.
    EXPECT_FALSE(a.GetBool("Jump"));
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

TEST_F(StateMachineTest, CullingModesOutOfView) {
    struct Case {
        AnimatorCullingMode mode;
        bool advances, writesBones;
    };
    const Case cases[] = {{AnimatorCullingMode::AlwaysAnimate, true, true},
                          {AnimatorCullingMode::CullUpdateTransforms, true, false},
                          {AnimatorCullingMode::CullCompletely, false, false}};
    Animator& a = addAnimator("anim/hero.controller.json");
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        a.cullingMode = c.mode;
        // All cases share one animator, so each begins with a visible frame that puts the hips
        // back at 1.
        a.setVisible(true);
        run(1);
        a.setVisible(false);
        float before = a.GetCurrentAnimatorStateInfo(0).normalizedTime;
        // A height that no clip holds: if the animator writes the bones they return to 1, and if
        // not they stay at 9.
        bone("hips").setLocalPosition({0, 9, 0});
        run(4);
        EXPECT_EQ(a.GetCurrentAnimatorStateInfo(0).normalizedTime > before, c.advances);
        EXPECT_EQ(hipsY() == 1.0f, c.writesBones);
    }
}

TEST_F(StateMachineTest, DisabledAnimatorHoldsItsStateAndPose) {
    Animator& a = addAnimator("anim/hero.controller.json");
    run(10);
    a.setEnabled(false);
    bone("hips").setLocalPosition({0, 9, 0});
    // Long enough for a whole pass of idle, so a clock that kept running would show clearly
    // against the 10 frames from before.
    run(64);
    EXPECT_FLOAT_EQ(hipsY(), 9.0f);
    EXPECT_NEAR(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 10 * kDt, 1e-5f);
    a.setEnabled(true);
    run(1);
    EXPECT_FLOAT_EQ(hipsY(), 1.0f);
}

} // namespace
} // namespace vt::test
