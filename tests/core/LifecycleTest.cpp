// Lifecycle order, destruction, objects that survive loads, instantiation and scene-file errors.
#include "CoreTestSupport.h"
#include "platform/core/FieldPath.h"

#include <gtest/gtest.h>

using namespace vt;
using namespace vt::test;

// The quoted names are what scene files and field paths use to reach these members; a field left
// out here is refused as unknown when a scene sets it. The registration sits in one source file
// because the header with the class is included by several.
VT_COMPONENT(Recorder) {
    t.field("label", &Recorder::label);
    t.field("counter", &Recorder::counter);
    t.field("other", &Recorder::other);
    t.field("peer", &Recorder::peer);
    t.field("items", &Recorder::items);
    t.field("logFrames", &Recorder::logFrames);
    t.method("Bump", &Recorder::Bump);
}

namespace {

// Shared by most tests below. Only A logs its frames, B refers back to its parent by id, and C is
// inactive and so stays asleep until a test turns it on. The ids serve references inside the file,
// while lookups use the names, as in "A/B".
const char* kTwoLevels = R"({"objects": [
  {"id": "a", "name": "A", "components": [{"type": "Recorder", "fields": {"label": "A", "logFrames": true}}],
   "children": [
     {"id": "b", "name": "B", "components": [{"type": "Recorder", "fields": {"label": "B", "peer": {"ref": "a"}}}]},
     {"id": "c", "name": "C", "active": false, "components": [{"type": "Recorder", "fields": {"label": "C"}}]}
   ]}
]})";

TEST(Lifecycle, OrderWithinAndAcrossFramesAndScenes) {
    WorldFixture f;
    f.scene("One", kTwoLevels);
    f.scene(
        "Two",
        R"({"objects": [{"name": "D", "components": [{"type": "Recorder", "fields": {"label": "D"}}]}]})");
    ASSERT_TRUE(f.world.loadSceneNow("One"));
    // Awake and enable per component as objects wake; the inactive child stays asleep; starts wait for a
    // frame.
    EXPECT_EQ(events(), (std::vector<std::string>{"A.awake", "A.enable", "B.awake", "B.enable"}));
    events().clear();
    f.frames(2);
    // 1/60 s frames reach the first 0.02 s physics step in the second frame.
    EXPECT_EQ(events(), (std::vector<std::string>{"A.start", "B.start", "A.update", "A.late", "A.fixed",
                                                  "A.update", "A.late"}));
    // The reference was written as the id of an object, yet the field holds a component, so
    // loading has to pick the Recorder on that object.
    auto* b = f.world.findAny("A/B")->getComponent<Recorder>();
    EXPECT_EQ(b->peer, f.world.findAny("A")->getComponent<Recorder>());

    events().clear();
    // Waking happens inside this call, not at the next frame, as the check right after it shows.
    f.world.findAny("A/C")->setActive(true);
    EXPECT_EQ(events(), (std::vector<std::string>{"C.awake", "C.enable"}));
    events().clear();
    // Unlike loadSceneNow, this just asks for the load; the change of scene takes place during the
    // next frame.
    f.world.loadScene("Two");
    f.frames(1);
    // The old scene ends (each object disables, then is destroyed) before the new one wakes.
    auto from = std::find(events().begin(), events().end(), "A.disable");
    // That frame still runs its ordinary hooks on the old scene, so the comparison begins at the
    // first disable. D has woken but has no start entry yet, because starts wait for the following
    // frame.
    EXPECT_EQ(std::vector<std::string>(from, events().end()),
              (std::vector<std::string>{"A.disable", "A.destroy", "B.disable", "B.destroy", "C.disable",
                                        "C.destroy", "D.awake", "D.enable"}));
    EXPECT_EQ(f.world.activeScene(), "Two");
    EXPECT_EQ(f.world.find("A"), nullptr);
}

TEST(Lifecycle, FixedStepsFollowTheTimeScale) {
    for (float scale : {1.0f, 0.5f, 0.1f}) {
        // A new world for each scale starts the clock and the leftover physics time from zero.
        WorldFixture f;
        f.scene(
            "S",
            R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "fields": {"label": "A", "logFrames": true}}]}]})");
        ASSERT_TRUE(f.world.loadSceneNow("S"));
        f.world.time().timeScale = scale;
        events().clear();
        f.frames(600);
        long fixed = std::count(events().begin(), events().end(), "A.fixed");
        // Ten real seconds are 10 * scale game seconds, 50 steps each.
        EXPECT_NEAR(fixed, 500 * scale, 1) << "time scale " << scale;
    }
}

TEST(Lifecycle, DestroyHappensAtTheEndOfTheFrameOrAfterItsDelay) {
    WorldFixture f;
    f.scene("S", kTwoLevels);
    ASSERT_TRUE(f.world.loadSceneNow("S"));
    f.frames(1);
    GameObject* b = f.world.find("B");
    // This only marks the object. Code that still holds the pointer can go on using it until the
    // frame ends.
    f.world.destroy(b);
    EXPECT_EQ(f.world.find("B"), b) << "still there until the frame ends";
    events().clear();
    f.frames(1);
    EXPECT_EQ(f.world.find("B"), nullptr);
    EXPECT_EQ(std::count(events().begin(), events().end(), "B.destroy"), 1);
    // B has left its parent's child list as well as the world; the one child remaining is the
    // inactive C.
    EXPECT_EQ(f.world.findAny("A")->transform().childCount(), 1);

    // Half a second is 30 frames of 1/60 s. After 25 frames, about 0.42 s, A must still be there;
    // after 35, about 0.58 s, it must be gone. The margin on both sides keeps rounding from
    // deciding the result.
    f.world.destroy(f.world.findAny("A"), 0.5f);
    f.frames(25);
    EXPECT_NE(f.world.find("A"), nullptr);
    f.frames(10);
    EXPECT_EQ(f.world.findAny("A"), nullptr);
    EXPECT_TRUE(f.world.objects().empty()) << "children go with their parent";
    EXPECT_EQ(std::count(events().begin(), events().end(), "C.destroy"), 0)
        << "C never woke, so it has no end";
}

TEST(Lifecycle, ObjectsMarkedToSurviveOutliveSceneLoads) {
    WorldFixture f;
    f.scene("S", kTwoLevels);
    f.scene("T", R"({"objects": []})");
    ASSERT_TRUE(f.world.loadSceneNow("S"));
    // B is a child, and it could not stay in place if A were removed, so the mark has to reach up
    // to the root.
    f.world.dontDestroyOnLoad(*f.world.find("B"));
    f.frames(1);
    // Scene T is empty, so whatever is found afterwards was carried over from S.
    ASSERT_TRUE(f.world.loadSceneNow("T"));
    // Marking a child keeps its whole root.
    EXPECT_NE(f.world.find("A"), nullptr);
    EXPECT_NE(f.world.find("B"), nullptr);
    // The absence of a destroy event shows that A was kept, not destroyed and built again.
    EXPECT_EQ(std::count(events().begin(), events().end(), "A.destroy"), 0);
}

TEST(Lifecycle, InstantiateCopiesFieldsAndRemapsReferencesInsideTheCopy) {
    WorldFixture f;
    // The root refers to its own child by id. That reference is the one that must be redirected
    // when the template is copied.
    f.assets.write("templates/Pair.json", R"({"id": "root", "name": "Pair",
      "components": [{"type": "Recorder", "fields": {"label": "P", "counter": 7, "other": {"ref": "hand"}}}],
      "children": [{"id": "hand", "name": "Hand", "position": [1, 2, 3]}]})");
    f.scene("S", R"({"objects": [{"id": "o", "name": "Outside"},
      {"name": "Holder", "components": [{"type": "Recorder", "fields": {"label": "H",
        "other": {"template": "templates/Pair.json"}, "items": [{"ref": "o"}, null]}}]}]})");
    ASSERT_TRUE(f.world.loadSceneNow("S"));
    auto* holder = f.world.find("Holder")->getComponent<Recorder>();
    ASSERT_NE(holder->other, nullptr);
    EXPECT_TRUE(holder->other->isTemplate());
    EXPECT_EQ(f.world.find("Pair"), nullptr) << "templates are not part of the scene";
    // The null entry keeps its place in the list instead of being dropped, so the positions of
    // later items would not shift.
    ASSERT_EQ(holder->items.size(), 2u);
    EXPECT_EQ(holder->items[0], &f.world.find("Outside")->transform());
    EXPECT_EQ(holder->items[1], nullptr);

    GameObject* copy = f.world.instantiate(*holder->other, Vec3{5, 0, 0}, Quat::identity());
    EXPECT_EQ(copy->name, "Pair(Clone)");
    auto* rec = copy->getComponent<Recorder>();
    EXPECT_EQ(rec->counter, 7);
    EXPECT_EQ(rec->other, &copy->transform().getChild(0)->gameObject())
        << "points into the copy, not the template";
    // The hand's local (1, 2, 3) is added to the copy's position (5, 0, 0), with no rotation to
    // turn it, which gives (6, 2, 3).
    EXPECT_EQ(copy->transform().getChild(0)->position(), (Vec3{6, 2, 3}));
    // The copy wakes before instantiate returns. The "P" shows that its fields were already filled
    // in by then, so awake can rely on them.
    EXPECT_EQ(events().back(), "P.enable");
    // A copy of a live object keeps references to objects outside the copied tree.
    GameObject* second = f.world.instantiate(*f.world.find("Holder"));
    // Outside is not part of the Holder tree, so there is no copy of it to point to and the
    // original is kept.
    EXPECT_EQ(second->getComponent<Recorder>()->items[0], &f.world.find("Outside")->transform());
}

TEST(Lifecycle, FieldsPrintAndSetByPath) {
    WorldFixture f;
    f.scene("S", kTwoLevels);
    ASSERT_TRUE(f.world.loadSceneNow("S"));
    struct Case {
        // A path is object names joined by "/", then a component and its field after a dot.
        // Properties of the object itself, such as position and activeSelf, follow the object
        // directly. A reference prints as the path "A", not as the id "a" from the scene file.
        const char* path;
        const char* json;
    } cases[] = {
        {"A/Recorder.label", "\"A\""},     {"A/B/Recorder.peer", "{\"ref\":\"A\"}"},
        {"A/B.position", "[0.0,0.0,0.0]"}, {"A/C.activeSelf", "false"},
        {"A/Recorder.items", "[]"},
    };
    for (const auto& c : cases) {
        OwnedData out;
        std::string error;
        ASSERT_TRUE(readFieldPath(f.world, c.path, out, error)) << c.path << ": " << error;
        EXPECT_EQ(out.dump(), c.json) << c.path;
    }
    Document v = Document::parse("42");
    std::string error;
    // The value goes through the same registered field as a scene file's would, and the next check
    // reads the member itself to confirm it arrived.
    ASSERT_TRUE(writeFieldPath(f.world, "A/B/Recorder.counter", v.root(), error)) << error;
    EXPECT_EQ(f.world.findAny("A/B")->getComponent<Recorder>()->counter, 42);
    OwnedData out;
    EXPECT_FALSE(readFieldPath(f.world, "A/Recorder.nothing", out, error));
    EXPECT_NE(error.find("no field \"nothing\""), std::string::npos);
    // An unknown object fails the same way as an unknown field: by returning false, without
    // stopping the program.
    EXPECT_FALSE(readFieldPath(f.world, "Nowhere/Recorder.label", out, error));
}

TEST(Lifecycle, BadSceneFilesNameTheFileObjectAndFieldAndBuildNothing) {
    struct Case {
        const char* text;
        // A part of the message, not the whole. For the first case, which is broken JSON, naming
        // the file is enough; the others must lead the designer to the object, the field or the
        // value at fault.
        const char* mustSay;
    } cases[] = {
        {R"({"objects": [ {"name": "A" ]})", "scenes/Bad.json"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         "object \"A\": unknown component type \"Nope\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "fields": {"bogus": 1}}]}]})",
         "object \"A\", component Recorder, field \"bogus\": unknown field"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "fields": {"counter": "x"}}]}]})",
         "field \"counter\": expected an integer, found a string"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "fields": {"other": {"ref": "missing"}}}]}]})",
         "field \"other\": reference to unknown id \"missing\""},
        {R"({"objects": [{"name": "A", "layer": 40}]})", "layer 40 is not between 0 and 31"},
        {R"({"objects": [{"name": "A", "children": [{"name": "K", "components": [{"type": "Recorder", "fields": {"items": [{"ref": 3}]}}]}]}]})",
         "object \"K\", component Recorder, field \"items\": [0]: expected a reference"},
    };
    for (const auto& c : cases) {
        WorldFixture f;
        f.scene("Good", R"({"objects": [{"name": "G"}]})");
        f.scene("Bad", c.text);
        // Good has no components that record events, so any event seen later could come only from
        // the refused scene.
        ASSERT_TRUE(f.world.loadSceneNow("Good"));
        size_t before = f.world.objects().size();
        EXPECT_FALSE(f.world.loadSceneNow("Bad")) << c.text;
        EXPECT_TRUE(Log::contains(c.mustSay))
            << "wanted: " << c.mustSay
            << "\ngot: " << (Log::captured().empty() ? "" : Log::captured().back());
        EXPECT_EQ(f.world.objects().size(), before) << "nothing half-built, the old scene stays";
        EXPECT_EQ(f.world.activeScene(), "Good");
        // GoogleTest evaluates the streamed text only when the check fails, so front() is not
        // called on an empty list.
        EXPECT_TRUE(events().empty()) << "no component of the bad file woke: " << events().front();
    }
}

TEST(Lifecycle, QuitReachesEveryLiveComponent) {
    WorldFixture f;
    f.scene("S", kTwoLevels);
    ASSERT_TRUE(f.world.loadSceneNow("S"));
    events().clear();
    f.world.quit();
    // The parent hears of it before its child. C is inactive and never woke, so it gets no quit,
    // just as it gets no destroy.
    EXPECT_EQ(events(), (std::vector<std::string>{"A.quit", "B.quit"}));
}

} // namespace
