// Background and build-index scene loads, lazy templates, bad scene data, and releasing templates that
// nothing points at any more.
#include "CoreTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

using namespace vt;
using namespace vt::test;

namespace {

// Holds a list of lazy templates and builds the one `pick` names when it starts, as a level loader does.
class Picker : public Component {
public:
    // Each entry only names a template; nothing is built until get is called on it.
    std::vector<TemplateRef> choices;
    int pick = 0;
    // Gives null when pick is out of range, so an empty list or a negative pick is no error. Both
    // start and the preload hook go through here, so what is prepared and what is used cannot
    // differ. The pointer leads into choices and does not outlive a change to that list.
    const TemplateRef* chosen() const {
        return pick >= 0 && pick < static_cast<int>(choices.size()) ? &choices[static_cast<size_t>(pick)]
                                                                    : nullptr;
    }
    void start() override {
        if (const TemplateRef* t = chosen())
            if (GameObject* root = t->get(world())) world().instantiate(*root);
    }
};

} // namespace

// The preload hook reads pick and choices from the component, so it relies on the fields having
// been filled in first. It names one path at most, which keeps the other choices unbuilt.
VT_COMPONENT(Picker) {
    t.field("choices", &Picker::choices);
    t.field("pick", &Picker::pick);
    t.preload([](const Picker& p, std::vector<std::string>& paths) {
        if (const TemplateRef* c = p.chosen()) paths.push_back(c->path());
    });
}

namespace {

bool loaded(const World& world, const std::string& path) {
    auto all = world.loadedTemplates();
    return std::find(all.begin(), all.end(), path) != all.end();
}

// A scene of `n` objects, each with a recorder labelled "new" and the tag "Fresh".
std::string freshScene(int n) {
    // For n = 2 the objects are S0 and S1 with one comma between them; for n = 0 the list is empty
    // and the scene still parses.
    std::string objects;
    for (int i = 0; i < n; ++i)
        objects += std::string(i ? "," : "") + R"({"name": "S)" + std::to_string(i) +
                   R"(", "tag": "Fresh", "components": [{"type": "Recorder", "fields": {"label": "new"}}]})";
    return R"({"objects": [)" + objects + "]}";
}

TEST(SceneLoad, BackgroundLoadTakesOverOnceReadyAndAllowed) {
    WorldFixture f;
    // The position in this list is the build index: First is 0 and Second is 1, so 7 further down
    // names no scene.
    f.assets.write("scenes/build.json", R"({"scenes": ["First", "Second"]})");
    f.scene("First", R"({"objects": [{"name": "F"}]})");
    f.scene("Second", R"({"objects": [{"name": "S"}]})");
    ASSERT_TRUE(f.world.loadSceneNow("First"));
    EXPECT_EQ(f.world.activeSceneBuildIndex(), 0);

    auto op = f.world.loadSceneAsync("Second");
    // Set before any frame runs, so the load has no chance to take over early.
    op->allowSceneActivation = false;
    // Built within a few frames, then held at 0.9 for as long as activation is not allowed.
    for (int i = 0; i < 30; ++i) {
        f.frames(1);
        // Progress in the first three frames is left unchecked, as reading and building may still
        // be going on. From the fourth frame on it must stand still at 0.9.
        if (i >= 3) {
            EXPECT_FLOAT_EQ(op->progress(), 0.9f) << "frame " << i;
        }
    }
    EXPECT_FALSE(op->isDone());
    EXPECT_NE(f.world.find("F"), nullptr) << "held until activation is allowed";
    EXPECT_EQ(f.world.find("S"), nullptr);
    EXPECT_EQ(f.world.activeScene(), "First");
    op->allowSceneActivation = true;
    f.frames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(f.world.find("F"), nullptr);
    EXPECT_NE(f.world.find("S"), nullptr);

    // Unlike loadSceneNow, this call only asks for the load. The old scene can still be searched
    // until the frame has run.
    f.world.loadScene(0);
    EXPECT_NE(f.world.find("S"), nullptr) << "an immediate load lands at the end of the frame";
    f.frames(1);
    EXPECT_EQ(f.world.activeScene(), "First");
    f.world.loadScene(7);
    EXPECT_TRUE(Log::contains("build index 7 couldn't be loaded"));
}

TEST(SceneLoad, AFailedBackgroundLoadKeepsTheCurrentScene) {
    WorldFixture f;
    f.scene("First", R"({"objects": [{"name": "F"}]})");
    ASSERT_TRUE(f.world.loadSceneNow("First"));
    // A failed load also counts as done, so code that waits on isDone has to look at failed before
    // it relies on the new scene.
    auto op = f.world.loadSceneAsync("Missing");
    f.frames(2);
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(op->failed);
    EXPECT_NE(f.world.find("F"), nullptr);
    EXPECT_TRUE(Log::contains("Scene 'Missing' couldn't be loaded"));
}

TEST(SceneLoad, ABackgroundLoadBuildsOverSeveralFramesWhileTheOldSceneRuns) {
    WorldFixture f;
    f.scene(
        "First",
        R"({"objects": [{"name": "F", "components": [{"type": "Recorder", "fields": {"label": "old"}}]}]})");
    f.scene("Second", freshScene(40));
    ASSERT_TRUE(f.world.loadSceneNow("First"));
    f.frames(1);
    Recorder* old = f.world.find("F")->getComponent<Recorder>();
    const size_t objectsBefore = f.world.objects().size();
    // Forty objects in slices of eight need five building frames, which gives the loop below
    // several half-built states to look at.
    f.world.setLoadSlice(8);
    // Drops what the first scene has logged so far, so the later counts cover only this load.
    events().clear();

    auto op = f.world.loadSceneAsync("Second");
    int frames = 0, rises = 0;
    float last = op->progress();
    while (!op->isDone() && frames < 100) {
        int counter = old->counter;
        f.frames(1);
        ++frames;
        // Once the load is done the old scene is destroyed and `old` points at nothing, so the
        // checks below must not run for that frame. For the same reason the counter is read before
        // the frame.
        if (op->isDone()) break;
        EXPECT_EQ(old->counter, counter + 1) << "the old scene runs on, frame " << frames;
        EXPECT_GE(op->progress(), last);
        EXPECT_LE(op->progress(), 0.9f);
        // Counts the frames on which progress went up. A load that did all its building in one go
        // would rise too few times to pass the check after the loop.
        rises += op->progress() > last;
        last = op->progress();
        // What is built so far stays dormant: not awake, not found, not in the list the systems draw from.
        EXPECT_EQ(f.world.find("S0"), nullptr);
        EXPECT_EQ(f.world.findWithTag("Fresh"), nullptr);
        EXPECT_EQ(f.world.objects().size(), objectsBefore);
        EXPECT_EQ(std::count(events().begin(), events().end(), "new.awake"), 0);
    }
    ASSERT_TRUE(op->isDone());
    EXPECT_FALSE(op->failed);
    // Forty objects at eight a frame, after the frame that asked and the one that took the parsed file.
    EXPECT_GE(frames, 6);
    EXPECT_GE(rises, 4);
    EXPECT_EQ(f.world.find("F"), nullptr);
    // All forty appear together at the takeover, though they were built over several frames, and
    // each has awoken exactly once.
    EXPECT_EQ(f.world.findGameObjectsWithTag("Fresh").size(), 40u);
    EXPECT_EQ(std::count(events().begin(), events().end(), "new.awake"), 40);
    EXPECT_NE(std::find(events().begin(), events().end(), "old.destroy"), events().end());
}

TEST(SceneLoad, OnlyTheLazyTemplateAComponentWillUseIsBuiltAndBeforeTheSceneTakesOver) {
    WorldFixture f;
    std::string choices;
    for (int i = 0; i < 13; ++i) {
        f.assets.write("templates/L" + std::to_string(i) + ".json",
                       R"({"name": "L)" + std::to_string(i) + R"(", "children": [{"name": "Wall"}]})");
        choices +=
            std::string(i ? "," : "") + R"({"template": "templates/L)" + std::to_string(i) + R"(.json"})";
    }
    f.scene("Empty", R"({"objects": []})");
    // The raw string is closed around the generated list and opened again after it. Pick 7 lies in
    // the middle of the thirteen, so building just the first or the last choice would not pass.
    f.scene("Game", R"({"objects": [{"name": "P", "components": [{"type": "Picker", "fields": {"pick": 7,
        "choices": [)" + choices +
                        "]}}]}]}");
    for (bool background : {false, true}) {
        SCOPED_TRACE(background ? "background" : "immediate");
        ASSERT_TRUE(f.world.loadSceneNow("Empty"));
        // With the empty scene loaded, nothing refers to the template built in the previous pass.
        // Without this the background pass could find L7 already there and prove nothing about its
        // own load.
        f.world.unloadUnusedAssets();
        if (background) {
            auto op = f.world.loadSceneAsync("Game");
            op->allowSceneActivation = false;
            f.frames(5);
            ASSERT_FLOAT_EQ(op->progress(), 0.9f);
            // Checked while activation is still held back, so the template cannot have come from
            // the picker's start.
            EXPECT_TRUE(loaded(f.world, "templates/L7.json")) << "prepared during the load";
            op->allowSceneActivation = true;
            f.frames(1);
            ASSERT_TRUE(op->isDone());
        } else {
            ASSERT_TRUE(f.world.loadSceneNow("Game"));
        }
        // Gives the picker a frame in which start runs and makes the clone that is looked for
        // next.
        f.frames(1);
        EXPECT_NE(f.world.find("L7(Clone)/Wall"), nullptr);
        EXPECT_EQ(f.world.loadedTemplates(), std::vector<std::string>{"templates/L7.json"});
    }
}

// Each case leaves the previous scene running, with an error naming the file and the item, and nothing of the
// failed scene in the world; both for an immediate load and a background one.
TEST(SceneLoad, BadSceneDataFailsCleanly) {
    // All the mentions of a case must occur in one and the same error text, so the file, the item
    // and the cause are reported together.
    struct Case {
        const char* label;
        const char* scene;
        std::vector<std::string> mentions;
    };
    // Big itself and Part0 to Part5 come before the bad Part6, so seven good objects exist when
    // the failure comes and have to be thrown away with it.
    const char* bigTemplate =
        R"({"name": "Big", "children": [{"name": "Part0"}, {"name": "Part1"}, {"name": "Part2"},
        {"name": "Part3"}, {"name": "Part4"}, {"name": "Part5"},
        {"name": "Part6", "components": [{"type": "NoSuchThing"}]}, {"name": "Part7"}]})";
    // Seven of the eight scenes begin with a good object A, which must not be left behind when a
    // later item fails. The id "door" does exist, but in the scene that is running, and a
    // reference from the new scene must not reach it.
    const Case cases[] = {
        {"unknown component",
         R"({"objects": [{"name": "A"}, {"name": "B", "components": [{"type": "Nope"}]}]})",
         {"scenes/Bad.json", "object \"B\"", "unknown component type \"Nope\""}},
        {"unknown field",
         R"({"objects": [{"name": "A"}, {"name": "B", "components": [{"type": "Recorder", "fields": {"labell": 1}}]}]})",
         {"scenes/Bad.json", "object \"B\", component Recorder, field \"labell\"", "unknown field"}},
        {"unknown template",
         R"({"objects": [{"name": "A"}, {"name": "C", "template": "templates/Nope.json"}]})",
         {"templates/Nope.json: no such file", "wanted by scenes/Bad.json: object \"C\""}},
        {"reference to an object of another scene",
         R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "fields": {"other": {"ref": "door"}}}]}]})",
         {"scenes/Bad.json", "object \"A\", component Recorder, field \"other\"", "unknown id \"door\""}},
        {"lazy template failing part-way",
         R"({"objects": [{"name": "A"}, {"name": "P", "components": [{"type": "Picker",
             "fields": {"choices": [{"template": "templates/Big.json"}]}}]}]})",
         {"templates/Big.json", "object \"Part6\"", "unknown component type \"NoSuchThing\"",
          "wanted by scenes/Bad.json: object \"P\", component Picker"}},
        {"lazy template that does not exist",
         R"({"objects": [{"name": "P", "components": [{"type": "Picker",
             "fields": {"choices": [{"template": "templates/Gone.json"}]}}]}]})",
         {"scenes/Bad.json: object \"P\", component Picker, field \"choices\"",
          "template \"templates/Gone.json\" does not exist"}},
        {"malformed scene file", R"({"objects": [{"name": "A"},]})", {"scenes/Bad.json", "parse error"}},
        {"malformed template file",
         R"({"objects": [{"name": "A"}, {"name": "W", "template": "templates/Broken.json"}]})",
         {"templates/Broken.json", "parse error", "wanted by scenes/Bad.json: object \"W\""}},
    };
    // Each case runs twice, as the two ways of loading report differently: the immediate one
    // returns false and logs, the background one also keeps the text in its operation.
    for (bool background : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.label) + (background ? ", background" : ", immediate"));
            WorldFixture f;
            f.assets.write("templates/Big.json", bigTemplate);
            f.assets.write("templates/Broken.json", R"({"name": "Broken",)");
            f.scene("First", R"({"objects": [{"id": "door", "name": "F",
                "components": [{"type": "Recorder", "fields": {"label": "old"}}]}]})");
            f.scene("Bad", c.scene);
            ASSERT_TRUE(f.world.loadSceneNow("First"));
            f.frames(1);
            Recorder* old = f.world.find("F")->getComponent<Recorder>();
            const size_t objectsBefore = f.world.objects().size();
            std::string error;
            if (background) {
                // Slices of two objects, so that the template's bad part comes several frames in.
                f.world.setLoadSlice(2);
                auto op = f.world.loadSceneAsync("Bad");
                f.frames(12);
                ASSERT_TRUE(op->isDone());
                EXPECT_TRUE(op->failed);
                error = op->error;
                EXPECT_TRUE(Log::contains(error));
                EXPECT_TRUE(Log::contains("Scene 'Bad' couldn't be loaded"));
            } else {
                EXPECT_FALSE(f.world.loadSceneNow("Bad"));
                ASSERT_FALSE(Log::captured().empty());
                // The immediate load hands back no text, so the error is taken from the last line
                // logged. Nothing else may log between the load and this read.
                error = Log::captured().back();
            }
            for (const auto& m : c.mentions)
                EXPECT_NE(error.find(m), std::string::npos) << m << " in " << error;
            EXPECT_EQ(f.world.activeScene(), "First");
            EXPECT_EQ(f.world.objects().size(), objectsBefore);
            EXPECT_EQ(f.world.findAny("A"), nullptr);
            // The template that failed part-way must not be listed as loaded, or a later load
            // could be given the half-built one.
            EXPECT_FALSE(loaded(f.world, "templates/Big.json"));
            // One step per frame, so two frames must add exactly two; the old scene neither pauses
            // nor restarts.
            int counter = old->counter;
            f.frames(2);
            EXPECT_EQ(old->counter, counter + 2) << "the previous scene still runs";
        }
    }
}

TEST(SceneLoad, AParseFailureOnTheWorkerIsReportedOnTheMainThread) {
    WorldFixture f;
    f.scene("First", R"({"objects": [{"name": "F"}]})");
    f.scene("Broken", R"({"objects": [)");
    ASSERT_TRUE(f.world.loadSceneNow("First"));
    auto op = f.world.loadSceneAsync("Broken");
    // However long the worker has had, nothing is reported until the frame takes its result.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(Log::captured().empty());
    // The operation's own error text also stays empty until then, so code polling it sees no
    // failure ahead of the frame that reports it.
    EXPECT_TRUE(op->error.empty());
    f.frames(1);
    EXPECT_FALSE(op->isDone()) << "the frame that asked does not take the result";
    f.frames(1);
    ASSERT_TRUE(op->isDone());
    EXPECT_TRUE(op->failed);
    EXPECT_NE(op->error.find("scenes/Broken.json"), std::string::npos) << op->error;
    EXPECT_TRUE(Log::contains("scenes/Broken.json"));
    EXPECT_NE(f.world.find("F"), nullptr);
}

TEST(SceneLoad, UnusedTemplatesAreReleasedAndUsedOnesKept) {
    WorldFixture f;
    f.assets.write("templates/Kept.json", R"({"name": "Kept"})");
    f.assets.write("templates/Dropped.json", R"({"name": "Dropped"})");
    f.scene("S", R"({"objects": [{"name": "H", "components": [{"type": "Recorder",
        "fields": {"other": {"template": "templates/Kept.json"}}}]}]})");
    ASSERT_TRUE(f.world.loadSceneNow("S"));
    // A plain pointer held here does not count as a use of the template, so it is not read again
    // after the unload.
    GameObject* dropped = f.world.loadTemplate("templates/Dropped.json");
    ASSERT_NE(dropped, nullptr);
    // This one is referred to by a component's field in the live scene, and that is what keeps it
    // through the unload.
    GameObject* kept = f.world.find("H")->getComponent<Recorder>()->other;
    f.world.unloadUnusedAssets();
    EXPECT_EQ(f.world.find("H")->getComponent<Recorder>()->other, kept);
    EXPECT_EQ(kept->name, "Kept");
    // Loading the dropped one again builds a new template object.
    EXPECT_NE(f.world.loadTemplate("templates/Dropped.json"), nullptr);
    // A missing file gives null and a logged error, so callers have to check the result.
    EXPECT_EQ(f.world.loadTemplate("templates/Nope.json"), nullptr);
    EXPECT_TRUE(Log::contains("templates/Nope.json: no such file"));
}

} // namespace
