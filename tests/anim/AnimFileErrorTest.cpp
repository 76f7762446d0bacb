// Faulty clip, controller and mesh files: each error names the file and the item to fix, and a scene that
// uses one fails to load as a whole.
#include "AnimTestSupport.h"

#include "platform/anim/Animation.h"

namespace vt::test {
namespace {

// The valid clip written here lets the controller and scene tests refer to a file that loads, so
// that a case fails on its own fault and not on a missing clip.
struct FileErrorTest : AnimFixture {
    FileErrorTest() { write("anim/ok.clip.json", holdClip("0, 1, 0")); }

    // Only LoadError is turned into text. Any other exception leaves this helper and fails the
    // test, so a loader has to report a faulty file through LoadError.
    std::string errorOf(const std::function<void()>& load) {
        try {
            load();
        } catch (const LoadError& e) {
            return e.what();
        }
        return "";
    }
};

// Each case is written to disk and loaded through the normal entry point, then the message is
// searched for the file's path and for every listed fragment. Matching fragments leaves the rest
// of the wording free to change.
TEST_F(FileErrorTest, ClipErrorsNameTheFileAndTheItem) {
    struct Case {
        const char* json;
        std::vector<const char*> mentions;
    };
    // Each input holds one fault. With length 1, a key at 1.5 lies beyond the end; times 0.5 then
    // 0.2 run backwards, and the error names index 1, the later key, counting from 0. The misspelt
    // "lenght" is the fault under test and has to stay. The last input is cut off in the middle of
    // the JSON, so its list is empty and only the path is required.
    const Case cases[] = {
        {R"({"length": 1, "bones": {"hips": {"position": [[0, 0, 0, 0], [1.5, 0, 1, 0]]}}})",
         {"bone \"hips\".position", "1.5", "beyond the clip's length"}},
        {R"({"bones": {"head": {"rotation": [[0.5, 0, 0, 0], [0.2, 0, 90, 0]]}}})",
         {"bone \"head\".rotation[1]", "must increase"}},
        {R"({"bones": {"head": {"position": [[-1, 0, 0, 0]]}}})", {"bone \"head\".position[0]", "negative"}},
        {R"({"bones": {"head": {"position": [[0, 0, 0, 0], [0.5, 0, "up", 0]]}}})",
         {"bone \"head\".position[1]", "expected a number"}},
        {R"({"bones": {"head": {"position": [[0, 0, 0, 0], 0.5]}}})",
         {"bone \"head\".position[1]", "expected an array"}},
        {R"({"length": 1, "bones": {"head": {"scale": [[0, 1, 1]]}}})",
         {"bone \"head\".scale[0]", "[time, x, y, z]"}},
        {R"({"length": 1, "events": [{"time": 1.25, "function": "showText"}]})",
         {"event 0", "outside the clip"}},
        {R"({"length": 1, "events": [{"time": 0.5}]})", {"event 0.function"}},
        {R"({"length": 0})", {"length", "longer than 0"}},
        {R"({"length": 1, "lenght": 2})", {"unknown key \"lenght\""}},
        {R"({"length": 1, "interpolation": "smooth"})", {"interpolation", "\"smooth\""}},
        {R"({"length": 1, "rootMotion": {"position": [[0, 0, 0, 0], [2, 0, 0, 1]]}})",
         {"rootMotion.position", "beyond the clip's length"}},
        {R"({"length": 1,)", {}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].json);
        // The index gives each case a file of its own, so no case overwrites or reads another's
        // input.
        std::string path = "anim/bad" + std::to_string(i) + ".clip.json";
        write(path, cases[i].json);
        std::string err = errorOf([&] { AnimationClip::load(path); });
        EXPECT_NE(err.find(path), std::string::npos) << err;
        for (const char* m : cases[i].mentions) EXPECT_NE(err.find(m), std::string::npos) << err;
    }
    // A file that does not exist must also be reported by its path.
    EXPECT_NE(errorOf([] { AnimationClip::load("anim/missing.clip.json"); }).find("anim/missing.clip.json"),
              std::string::npos);
    // Here the message must be about the form of the path: one that climbs out with ".." is
    // refused as such, and not reported as a missing file.
    EXPECT_NE(
        errorOf([] { AnimationClip::load("../etc/passwd"); }).find("not a path inside the asset folder"),
        std::string::npos);
}

TEST_F(FileErrorTest, ControllerErrorsNameTheFileAndTheItem) {
    // Shared by most cases: one float and one bool parameter, so a case can use "Jump" where only
    // a float fits. The trailing comma is part of the fragment, as "layers" follows it.
    const std::string params =
        R"("parameters": [{"name": "Speed", "type": "float"}, {"name": "Jump", "type": "bool"}],)";
    // Left open after the states array, so that a case can append its transitions and close the
    // layer itself. "Run" has no clip, which is allowed and must not raise an error of its own.
    const std::string states =
        R"("states": [{"name": "Idle", "clip": "anim/ok.clip.json"}, {"name": "Run"}])";
    struct Case {
        std::string json;
        std::vector<std::string> mentions;
    };
    // A transition needs conditions or an exit time, so the case with offset 1.5 also sets
    // exitTime 1; without it that other rule would be broken too. The case with the missing clip
    // expects the state and the clip's path, while the loop also asks for the controller's path,
    // so the message has to name both files.
    const Case cases[] = {
        {"{" + params + R"("layers": [{)" + states +
             R"(, "transitions": [{"from": "Idle", "to": "Sprint", "exitTime": 0.5}]}]})",
         {"transition 0.to", "unknown state \"Sprint\""}},
        {"{" + params + R"("layers": [{)" + states +
             R"(, "transitions": [{"from": "Idle", "to": "Run", "conditions": [{"parameter": "Climb"}]}]}]})",
         {"condition 0.parameter", "unknown parameter \"Climb\""}},
        {"{" + params + R"("layers": [{)" + states +
             R"(, "transitions": [{"from": "Idle", "to": "Run", "conditions": [{"parameter": "Jump", "mode": "greater"}]}]}]})",
         {"condition 0", "\"greater\" does not apply to parameter \"Jump\""}},
        {"{" + params + R"("layers": [{)" + states +
             R"(, "transitions": [{"from": "Idle", "to": "Run", "exitTime": -0.5}]}]})",
         {"transition 0.exitTime", "negative"}},
        {"{" + params + R"("layers": [{)" + states +
             R"(, "transitions": [{"from": "Idle", "to": "Run", "offset": 1.5, "exitTime": 1}]}]})",
         {"transition 0.offset"}},
        {"{" + params + R"("layers": [{)" + states + R"(, "transitions": [{"from": "Idle", "to": "Run"}]}]})",
         {"transition 0", "needs conditions or an exit time"}},
        {"{" + params + R"("layers": [{"weight": 2, )" + states + "}]}", {"layer 0.weight"}},
        {"{" + params + R"("layers": [{"states": [{"name": "Idle", "clip": "anim/nothere.clip.json"}]}]})",
         {"state \"Idle\".clip", "anim/nothere.clip.json"}},
        {"{" + params +
             R"("layers": [{"states": [{"name": "Tree", "blendTree": {"x": "Jump", "motions": []}}]}]})",
         {"blendTree.x", "float parameter"}},
        {R"({"parameters": [{"name": "A", "type": "vector"}], "layers": []})", {"parameter \"A\".type"}},
        {"{" + params + R"("layers": [{"states": [{"name": "Idle"}, {"name": "Idle"}]}]})",
         {"state \"Idle\"", "twice"}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].json);
        std::string path = "anim/bad" + std::to_string(i) + ".controller.json";
        write(path, cases[i].json);
        std::string err = errorOf([&] { AnimatorController::load(path); });
        EXPECT_NE(err.find(path), std::string::npos) << err;
        for (const auto& m : cases[i].mentions) EXPECT_NE(err.find(m), std::string::npos) << err;
    }
}

// Unlike the clip and controller tests, each case looks for a single fragment, which in most cases
// joins the array's name to the fault.
TEST_F(FileErrorTest, MeshErrorsNameTheFileAndTheItem) {
    // One bone and one vertex, so 0 is the only valid index for either, and a complete file needs
    // exactly four joints and four weights.
    const std::string bones = R"("bones": [{"name": "hips"}], "positions": [0, 0, 0], )";
    struct Case {
        std::string json;
        const char* mention;
    };
    // Joint 1 names a second bone that is not there, a lone weight of 0.5 leaves the vertex short
    // of a full 1, and index 3, at position 2 of the indices, points past the only vertex.
    const Case cases[] = {
        {"{" + bones + R"("joints": [1, 0, 0, 0], "weights": [1, 0, 0, 0]})",
         "joints: vertex 0 names no bone"},
        {"{" + bones + R"("joints": [0, 0, 0, 0], "weights": [0.5, 0, 0, 0]})",
         "weights: the weights of vertex 0"},
        {"{" + bones + R"("joints": [0, 0, 0], "weights": [1, 0, 0, 0]})",
         "joints: the count must be a multiple of 4"},
        {"{" + bones + R"("joints": [0, 0, 0, 0], "weights": [1, 0, 0, 0], "indices": [0, 0, 3]})",
         "indices: index 2 names no vertex"},
        {"{" + bones + R"("joints": [0, 0, 0, 0], "weights": [1, 0, 0, 0], "colors": [1, 1, 1]})", "colors"},
        {"{" + bones + R"("joints": [0, 0, 0, 0], "weights": [1, 0, null, 0]})",
         "weights[2]: expected a number"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        std::string path = "anim/bad" + std::to_string(i) + ".mesh.json";
        write(path, cases[i].json);
        std::string err = errorOf([&] { SkinnedMesh::load(path); });
        EXPECT_NE(err.find(path), std::string::npos) << err;
        EXPECT_NE(err.find(cases[i].mention), std::string::npos) << err;
    }
}

// A clip cannot know which skeleton will play it, so a wrong bone name passes loading and shows up
// only against a character. It is then logged, and the rest of the clip must still play.
TEST_F(FileErrorTest, UnknownBoneIsReportedWithItsClipWhenBound) {
    write(
        "anim/wave.clip.json",
        R"({"length": 1, "bones": {"hand.R": {"position": [[0, 0, 0, 0]]}, "hips": {"position": [[0, 0, 2, 0]]}}})");
    write("anim/wave.controller.json",
          R"({"layers": [{"states": [{"name": "Wave", "clip": "anim/wave.clip.json"}]}]})");
    // Also builds the "Ninja" skeleton, which has hips, a left leg, a chest and a head but no
    // "hand.R".
    addAnimator("anim/wave.controller.json");
    // The frame has to run before the checks, as it poses the bones. The hips start at height 1,
    // so the 2 expected below can only come from the clip.
    run(1);
    EXPECT_TRUE(Log::contains("anim/wave.clip.json: bone \"hand.R\" is not under Ninja"));
    // The bones it does find still move.
    EXPECT_FLOAT_EQ(bone("hips").localPosition().y, 2.0f);
}

// A fault in an asset must stop the whole scene, not leave a guard without its animator. The
// second half loads a sound scene of the same shape, which shows that the refusal comes from the
// controller.
TEST_F(FileErrorTest, SceneWithABadControllerDoesNotLoad) {
    // The default state "B" is not among the layer's states.
    write("anim/broken.controller.json", R"({"layers": [{"states": [{"name": "A"}], "defaultState": "B"}]})");
    write("scenes/test.json", R"({"objects": [{"name": "Guard", "components": [
        {"type": "Animator", "fields": {"controller": "anim/broken.controller.json"}}]}]})");
    Document doc = Document::load(assets.file("scenes/test.json"));
    // A failed build is reported by the return value and the log, not by an exception, and must
    // leave no "Guard" behind in the world.
    EXPECT_FALSE(world.buildFromData(doc.root(), "scenes/test.json"));
    EXPECT_TRUE(Log::contains("anim/broken.controller.json: layer 0.defaultState: unknown state \"B\""));
    EXPECT_EQ(world.find("Guard"), nullptr);

    // And a good one builds, the animator and clip player copied with their assets.
    write("anim/good.controller.json",
          R"({"layers": [{"states": [{"name": "A", "clip": "anim/ok.clip.json"}]}]})");
    // The child "hips" gives ok.clip.json the bone it moves. The clip is named both in "clips" and
    // as "clip".
    write("scenes/good.json", R"({"objects": [{"name": "Guard", "components": [
        {"type": "Animator", "fields": {"controller": "anim/good.controller.json", "applyRootMotion": true,
                                        "cullingMode": "CullCompletely"}},
        {"type": "Animation", "fields": {"clips": ["anim/ok.clip.json"], "clip": "anim/ok.clip.json"}}],
        "children": [{"name": "hips"}]}]})");
    Document good = Document::load(assets.file("scenes/good.json"));
    ASSERT_TRUE(world.buildFromData(good.root(), "scenes/good.json"));
    GameObject* guard = world.find("Guard");
    ASSERT_NE(guard, nullptr);
    // The checks below look at the copy, not the built object, so they cover reading the fields
    // from the scene and carrying them over in instantiate().
    GameObject* copy = world.instantiate(*guard);
    auto* a = copy->getComponent<Animator>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->controller->path(), "anim/good.controller.json");
    EXPECT_TRUE(a->applyRootMotion);
    EXPECT_EQ(a->cullingMode, AnimatorCullingMode::CullCompletely);
    // Still one entry: naming the same file as "clip" does not add it to the list a second time.
    EXPECT_EQ(copy->getComponent<Animation>()->clips.size(), 1u);
}

} // namespace
} // namespace vt::test
