// Timed routines under time scales, across deactivation, nested, by name, and the input latches.
#include "CoreTestSupport.h"

#include <gtest/gtest.h>

using namespace vt;
using namespace vt::test;

namespace {

// Checks when routines started on a component resume and end, then how the input state reports
// presses and records its writes. Waiter's routines leave traces in marks, childDone and finished;
// the tests step a fresh world frame by frame and read those traces between steps. Waits are
// judged by frames counted at 60 to the second or by the clock values noted in marks. The input
// tests write to the world's input state directly and read back what a component or the list of
// kept changes saw.
class Waiter : public Component {
public:
    WaitForSeconds delay{1.0f};
    std::vector<double> marks;
    bool childDone = false;
    bool finished = false;

    Routine waitTwiceOnOneObject() {
        co_await delay;
        marks.push_back(time().time);
        co_await delay;
        marks.push_back(time().time);
    }
    Routine waitReal() {
        co_await WaitForSecondsRealtime(1.0f);
        marks.push_back(time().unscaledTime);
    }
    Routine child() {
        co_await WaitForSeconds(0.5f);
        childDone = true;
    }
    Routine parent() {
        marks.push_back(time().time);
        co_await child();
        marks.push_back(time().time);
        co_await nextFrame;
        finished = true;
    }
    Routine stopsItself() {
        co_await nextFrame;
        // Called from inside the routine it stops, so finished stays false only if the wait below
        // is never resumed.
        stopAllRoutines();
        co_await nextFrame;
        finished = true;
    }
    // Taking the pointer by value gives the suspended coroutine its own share of the operation,
    // while the test keeps another to set done.
    Routine onAsync(std::shared_ptr<AsyncOperation> op) {
        co_await WaitFor{op};
        finished = true;
    }
};

VT_COMPONENT(Waiter) {
    // The by-name start looks for this string; the other routines have no entry and are started by
    // calling them.
    t.routine("parent", &Waiter::parent);
}

struct Flag : AsyncOperation {
    bool done = false;
    bool isDone() const override { return done; }
};

TEST(Routines, ScaledWaitsFollowTheTimeScaleAndTheWaitObjectIsReusable) {
    for (float scale : {1.0f, 0.5f, 0.1f}) {
        WorldFixture f;
        auto& w = f.world.createObject("W").addComponent<Waiter>();
        f.world.time().timeScale = scale;
        w.startRoutine(w.waitTwiceOnOneObject());
        // Real seconds until the first resume are 1 / scale; allow one frame of slack.
        int frames = 0;
        while (w.marks.empty() && frames < 2000) f.frames(1), ++frames;
        EXPECT_NEAR(frames / 60.0, 1.0 / scale, 1.0 / 60 + 1e-9) << "scale " << scale;
        while (w.marks.size() < 2 && frames < 4000) f.frames(1), ++frames;
        ASSERT_EQ(w.marks.size(), 2u);
        // marks holds scaled time, so the gap is 1.0 at each scale, give or take one frame's
        // worth: at 0.5 that is 1/120.
        EXPECT_NEAR(w.marks[1] - w.marks[0], 1.0, scale / 60 + 1e-6)
            << "the second wait is as long as the first";
    }
}

TEST(Routines, RealtimeWaitsIgnoreTheTimeScale) {
    WorldFixture f;
    auto& w = f.world.createObject("W").addComponent<Waiter>();
    f.world.time().timeScale = 0.1f;
    w.startRoutine(w.waitReal());
    // 60 frames make one real second and one more is slack. At scale 0.1 a scaled wait would have
    // covered only about 0.1 of its second by now.
    f.frames(61);
    ASSERT_EQ(w.marks.size(), 1u);
    EXPECT_NEAR(w.marks[0], 1.0, 1.0 / 60 + 1e-6);
}

TEST(Routines, DeactivationStopsRoutinesAndDisablingDoesNot) {
    WorldFixture f;
    GameObject& g = f.world.createObject("W");
    auto& w = g.addComponent<Waiter>();
    w.startRoutine(w.waitTwiceOnOneObject());
    f.frames(30);
    // No frame runs between the two calls, so coming back to life at once must not revive the
    // routine, here half way through its first wait.
    g.setActive(false);
    g.setActive(true);
    f.frames(200);
    EXPECT_TRUE(w.marks.empty()) << "the routine ended with the deactivation";
    EXPECT_EQ(f.world.routines().running(), 0u);

    w.startRoutine(w.waitTwiceOnOneObject());
    w.setEnabled(false);
    // 70 frames are about 1.17 s, past the first one-second wait but short of the second, hence
    // exactly one mark.
    f.frames(70);
    EXPECT_EQ(w.marks.size(), 1u) << "a disabled component's routine goes on";

    g.setActive(false);
    EXPECT_FALSE(w.startRoutine(w.waitReal())) << "an inactive object cannot start one";
    EXPECT_TRUE(Log::contains("couldn't be started because the game object 'W' is inactive"));
}

TEST(Routines, AwaitingAnotherRoutineAndStartingByName) {
    WorldFixture f;
    auto& w = f.world.createObject("W").addComponent<Waiter>();
    ASSERT_TRUE(w.startRoutine("parent"));
    ASSERT_EQ(w.marks.size(), 1u) << "runs at once up to its first wait";
    int frames = 0;
    while (!w.childDone && frames < 100) f.frames(1), ++frames;
    EXPECT_NEAR(frames, 30, 1);
    // The loop stopped in the frame that set childDone, so a second mark shows that the parent
    // resumed in that same frame.
    ASSERT_EQ(w.marks.size(), 2u);
    EXPECT_NEAR(w.marks[1] - w.marks[0], 0.5, 1.0 / 60 + 1e-6);
    EXPECT_FALSE(w.finished);
    f.frames(1);
    EXPECT_TRUE(w.finished);
    EXPECT_FALSE(w.startRoutine("missing"));
    EXPECT_TRUE(Log::contains("Coroutine 'missing' couldn't be started"));
}

TEST(Routines, StoppingItselfAndWaitingOnAnAsyncOperation) {
    WorldFixture f;
    auto& w = f.world.createObject("W").addComponent<Waiter>();
    w.startRoutine(w.stopsItself());
    f.frames(5);
    EXPECT_FALSE(w.finished);
    EXPECT_EQ(f.world.routines().running(), 0u);

    auto op = std::make_shared<Flag>();
    w.startRoutine(w.onAsync(op));
    f.frames(5);
    EXPECT_FALSE(w.finished);
    op->done = true;
    f.frames(1);
    EXPECT_TRUE(w.finished);
}

TEST(Routines, DestroyingTheObjectEndsItsRoutines) {
    WorldFixture f;
    GameObject& g = f.world.createObject("W");
    auto& w = g.addComponent<Waiter>();
    w.startRoutine(w.waitTwiceOnOneObject());
    f.world.destroy(&g);
    f.frames(1);
    EXPECT_EQ(f.world.routines().running(), 0u);
}

TEST(Input, APressIsSeenByExactlyOnePhysicsStepAndOneFrame) {
    WorldFixture f;
    InputState& in = f.world.input();
    struct Reader : Component {
        int stepDowns = 0, frameDowns = 0;
        // buttonDown adds 0 or 1, so a press seen twice leaves 2 and a missed one leaves 0.
        void fixedUpdate() override { stepDowns += world().input().buttonDown("Jump"); }
        void update() override { frameDowns += world().input().buttonDown("Jump"); }
    };
    auto& r = f.world.createObject("R").addComponent<Reader>();
    f.frames(1);
    in.setButton("Jump", true);
    // 1/120 s frames: several frames pass before the next physics step, which still sees the press.
    for (int i = 0; i < 6; ++i) f.world.frame(1.0f / 120);
    EXPECT_EQ(r.stepDowns, 1);
    EXPECT_EQ(r.frameDowns, 1);
    EXPECT_TRUE(in.button("Jump"));
    in.setKey("1", true);
    EXPECT_TRUE(in.key("1"));
    EXPECT_FALSE(in.button("1")) << "keys and named buttons are separate";
}

TEST(Input, KeptChangesComeInTheOrderWrittenAndOnlyWhenTheyChangeSomething) {
    WorldFixture f;
    InputState& in = f.world.input();
    in.setButton("Jump", true);
    EXPECT_TRUE(in.takeChanges().empty()) << "nothing is kept until asked";
    in.keepChanges(true);
    // A tap inside one frame, a key, an axis moved and moved back, writes that change nothing, a load.
    in.setButton("Jump", false);
    in.setButton("Jump", false);
    in.setKey("e", true);
    in.setAxis("Vertical", 1);
    in.setAxis("Vertical", 1);
    in.setAxis("Vertical", 0);
    // The key e is still held here, yet the list expects a single Cleared entry and no separate
    // release.
    in.clear();
    using K = InputChange::Kind;
    // Axis entries carry value and leave held false; button and key entries carry held and leave
    // value 0.
    struct Want {
        K kind;
        const char* name;
        float value;
        bool held;
    } want[] = {{K::Button, "Jump", 0, false},
                {K::Key, "e", 0, true},
                {K::Axis, "Vertical", 1, false},
                {K::Axis, "Vertical", 0, false},
                {K::Cleared, "", 0, false}};
    const std::vector<InputChange> got = in.takeChanges();
    // Must be an assertion that ends the test: the loop runs to got.size() and would read past
    // want if got were longer.
    ASSERT_EQ(got.size(), std::size(want));
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].kind, want[i].kind);
        EXPECT_EQ(got[i].name, want[i].name);
        EXPECT_EQ(got[i].value, want[i].value);
        EXPECT_EQ(got[i].held, want[i].held);
    }
    EXPECT_TRUE(in.takeChanges().empty()) << "taken once";
}

} // namespace
