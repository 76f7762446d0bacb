// Root motion carried by the animator or handed to a component, clip events calling operations by name, cubic
// curves, and the skinning palette the renderer draws with.
#include "AnimTestSupport.h"

#include "platform/core/Registry.h"

namespace vt::test {

// Records what the animator hands it: the events it receives and, when it takes root motion, the deltas.
class MotionProbe : public Component {
public:
    bool takeRootMotion = false;
    Vec3 moved;
    int moves = 0;
    std::vector<std::string> calls;
    void onAnimatorMove() override {
        if (!takeRootMotion) return Component::onAnimatorMove();
        moved += getComponent<Animator>()->deltaPosition();
        ++moves;
    }
    void showText(int step) { calls.push_back("showText " + std::to_string(step)); }
    void BackToPlay() { calls.push_back("BackToPlay"); }
};

VT_COMPONENT(MotionProbe) {
    t.method("showText", &MotionProbe::showText);
    t.method("BackToPlay", &MotionProbe::BackToPlay);
}

namespace {

struct RootMotionTest : AnimFixture {
    RootMotionTest() {
        // Walks 1.5 units forward per second, looping.
        write("anim/walk.clip.json", R"({"length": 1, "loop": true,
            "rootMotion": {"position": [[0, 0, 0, 0], [1, 0, 0, 1.5]]}})");
        // Once: one unit forward while turning a quarter to the right, on a cubic curve.
        write("anim/turn.clip.json", R"({"length": 1, "interpolation": "cubic",
            "rootMotion": {"position": [[0, 0, 0, 0], [0.5, 0.2, 0, 0.6], [1, 0, 0, 1]],
                           "rotation": [[0, 0, 0, 0], [0.5, 0, 30, 0], [1, 0, 90, 0]]}})");
        write("anim/move.controller.json", R"({"parameters": [{"name": "Turn", "type": "bool"}],
            "layers": [{"states": [{"name": "Walk", "clip": "anim/walk.clip.json"},
                                   {"name": "Turn", "clip": "anim/turn.clip.json"}],
                        "transitions": [{"from": "Walk", "to": "Turn", "conditions": [{"parameter": "Turn"}]}]}]})");
    }
};

TEST_F(RootMotionTest, LoopingWalkIntegratesToItsAuthoredDistance) {
    Animator& a = addAnimator("anim/move.controller.json");
    a.applyRootMotion = true;
    character->transform().setRotation(Quat::euler(0, 90, 0)); // facing +x
    for (float dt : {1.0f / 50, 1.0f / 30}) {
        SCOPED_TRACE(dt);
        character->transform().setPosition({});
        int frames = static_cast<int>(std::lround(3.0f / dt));
        run(frames, dt);
        Vec3 p = character->transform().position();
        EXPECT_NEAR(p.x, 4.5f, 2e-3f);
        EXPECT_NEAR(p.z, 0.0f, 2e-3f);
    }
}

TEST_F(RootMotionTest, TurningClipEndsWhereItsCurveEnds) {
    Animator& a = addAnimator("anim/move.controller.json");
    a.applyRootMotion = true;
    a.SetBool("Turn", true);
    run(1, 1.0f / 60); // into the turn at once, having walked one frame
    Vec3 start = character->transform().position();
    run(75, 1.0f / 60); // past the clip's end: it stands still there
    Vec3 end = character->transform().position() - start;
    EXPECT_NEAR(end.x, 0.0f, 1e-3f);
    EXPECT_NEAR(end.z, 1.0f, 1e-3f);
    EXPECT_NEAR(character->transform().eulerAngles().y, 90.0f, 0.05f);
}

TEST_F(RootMotionTest, ComponentThatTakesRootMotionMovesTheCharacterItself) {
    Animator& a = addAnimator("anim/move.controller.json");
    a.applyRootMotion = true;
    auto& probe = character->addComponent<MotionProbe>();
    probe.takeRootMotion = true;
    run(64);
    EXPECT_EQ(probe.moves, 64);
    EXPECT_NEAR(probe.moved.z, 1.5f, 1e-3f);
    EXPECT_EQ(character->transform().position(), Vec3{});

    // A component that does not override the pass leaves it to the animator; without root motion nothing
    // moves.
    probe.takeRootMotion = false;
    run(32);
    EXPECT_NEAR(character->transform().position().z, 0.75f, 1e-3f);
    a.applyRootMotion = false;
    run(32);
    EXPECT_NEAR(character->transform().position().z, 0.75f, 1e-3f);
    EXPECT_NEAR(a.deltaPosition().z, 1.5f / 64, 1e-4f);
}

TEST_F(AnimFixture, EventsCallOperationsByNameOncePerPass) {
    write("anim/cut.clip.json", R"({"length": 2, "bones": {".": {"position": [[0, 0, 0, 0], [2, 0, 0, 10]]}},
        "events": [{"time": 0, "function": "showText", "argument": 0},
                   {"time": 1.0, "function": "showText", "argument": 1},
                   {"time": 2, "function": "BackToPlay"},
                   {"time": 1.5, "function": "Nobody"}]})");
    write("anim/cut.controller.json",
          R"({"layers": [{"states": [{"name": "Cut", "clip": "anim/cut.clip.json"}]}]})");
    GameObject& cam = world.createObject("CutSceneCamera");
    auto& probe = cam.addComponent<MotionProbe>();
    Animator& a = cam.addComponent<Animator>();
    a.controller = AnimatorController::load("anim/cut.controller.json");
    run(1, 0.25f);
    EXPECT_EQ(probe.calls, (std::vector<std::string>{"showText 0"}));
    // The clip moves the camera object itself.
    EXPECT_NEAR(cam.transform().position().z, 1.25f, 1e-4f);
    run(3, 0.25f);
    EXPECT_EQ(probe.calls, (std::vector<std::string>{"showText 0", "showText 1"}));
    run(20, 0.25f);
    EXPECT_EQ(probe.calls, (std::vector<std::string>{"showText 0", "showText 1", "BackToPlay"}));
    EXPECT_NEAR(cam.transform().position().z, 10.0f, 1e-4f);
    int unknown = 0;
    for (const auto& l : Log::captured())
        unknown += l.find("'Nobody' has no receiver on CutSceneCamera") != std::string::npos;
    EXPECT_EQ(unknown, 1);
}

TEST_F(AnimFixture, CubicCurvesPassThroughTheirKeysSmoothly) {
    write("anim/bob.clip.json", R"({"length": 2, "loop": true, "interpolation": "cubic",
        "bones": {"hips": {"position": [[0, 0, 0, 0], [1, 0, 1, 0], [2, 0, 0, 0]]}}})");
    write("anim/bob.controller.json",
          R"({"layers": [{"states": [{"name": "Bob", "clip": "anim/bob.clip.json"}]}]})");
    addAnimator("anim/bob.controller.json");
    run(16, 1.0f / 16);
    EXPECT_NEAR(bone("hips").localPosition().y, 1.0f, 1e-5f);
    // Slopes at the keys are 1, 0 and -1 per second: a quarter past the top the Hermite curve is at
    // h00 + h11 * -1 = 0.84375 + 0.046875, above the straight line's 0.75.
    run(4, 1.0f / 16);
    EXPECT_NEAR(bone("hips").localPosition().y, 0.890625f, 1e-4f);
    run(12, 1.0f / 16); // two seconds: round to the start
    EXPECT_NEAR(bone("hips").localPosition().y, 0.0f, 1e-5f);
}

TEST_F(AnimFixture, SkinningPaletteTakesBindPoseVerticesToTheAnimatedBones) {
    write("anim/box.mesh.json", R"({
        "bones": [{"name": "hips", "bindPosition": [0, 1, 0]},
                  {"name": "upperLeg.L", "bindPosition": [-0.1, 1, 0]}],
        "positions": [0, 1.5, 0,  -0.1, 0.5, 0,  0, 1, 0],
        "colors": [1, 0, 0, 1,  1, 0, 0, 1,  1, 0, 0, 1],
        "joints": [0, 0, 0, 0,  1, 0, 0, 0,  0, 0, 0, 0],
        "weights": [1, 0, 0, 0,  0.5, 0.5, 0, 0,  1, 0, 0, 0],
        "indices": [0, 1, 2]})");
    write("anim/kick.clip.json",
          R"({"length": 1, "bones": {"upperLeg.L": {"rotation": [[0, -90, 0, 0], [1, -90, 0, 0]]}}})");
    write("anim/kick.controller.json",
          R"({"layers": [{"states": [{"name": "Kick", "clip": "anim/kick.clip.json"}]}]})");
    Animator& a = addAnimator("anim/kick.controller.json");
    a.mesh = SkinnedMesh::load("anim/box.mesh.json");
    // Wherever the character stands, the palette is in the drawing object's own space.
    character->transform().setPosition({5, 0, 0});
    character->transform().setRotation(Quat::euler(0, 90, 0));
    GameObject& body = world.createObject("Body", &character->transform());
    body.transform().setLocalPosition({0, 0, 1});
    run(1);
    auto skin = [&](const std::vector<Mat4>& palette, int v) {
        Vec3 out;
        for (int k = 0; k < 4; ++k) {
            float w = a.mesh->boneWeights[v][k];
            if (w > 0) out += palette[a.mesh->boneIndices[v][k]].transformPoint(a.mesh->positions[v]) * w;
        }
        return out;
    };
    auto near = [](Vec3 got, Vec3 want) {
        EXPECT_LT(distance(got, want), 1e-5f) << got.x << " " << got.y << " " << got.z;
    };
    // The hips vertex stays put; the leg vertex sits half on the leg swung forward, half on the hips.
    Vec3 onLeg = Vec3{-0.1f, 1, 0} + Quat::euler(-90, 0, 0) * Vec3{0, -0.5f, 0};
    Vec3 leg = (onLeg + Vec3{-0.1f, 0.5f, 0}) * 0.5f;
    std::vector<Mat4> palette;
    ASSERT_TRUE(skinningPalette(*character, palette));
    ASSERT_EQ(palette.size(), 2u);
    near(skin(palette, 0), {0, 1.5f, 0});
    near(skin(palette, 1), leg);
    // A mesh drawn on a child object finds the character above it and gets the palette in its own space.
    ASSERT_TRUE(skinningPalette(body, palette));
    near(skin(palette, 0), {0, 1.5f, -1});
    near(skin(palette, 1), leg - Vec3{0, 0, 1});
    EXPECT_FALSE(skinningPalette(world.createObject("Bare"), palette));
}

} // namespace
} // namespace vt::test
