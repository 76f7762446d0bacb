// Cost of the animation step (state machine, two-float blend tree, pose, root motion, IK pass, skinning
// palette) for a crowd of 19-bone characters.
//   bench_anim count CHARACTERS FRAMES   runs that many frames, for callgrind (bench/anim/run.sh)
//   bench_anim [google benchmark flags]  wall time per frame at 1, 50 and 500 characters
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace vt;

// One joint of the skeleton. The parent is an index into kBones, or -1 for the root, and the
// offset is local to that parent.
struct BoneDef {
    const char* name;
    int parent;
    Vec3 at;
};
// A parent must stand before its children, because Crowd looks it up in the list of bones it has
// made so far.
const BoneDef kBones[] = {
    {"hips", -1, {0, 1, 0}},
    {"spine", 0, {0, 0.15f, 0}},
    {"chest", 1, {0, 0.2f, 0}},
    {"neck", 2, {0, 0.25f, 0}},
    {"head", 3, {0, 0.1f, 0}},
    {"upperArm.L", 2, {-0.2f, 0.2f, 0}},
    {"lowerArm.L", 5, {-0.3f, 0, 0}},
    {"hand.L", 6, {-0.25f, 0, 0}},
    {"upperArm.R", 2, {0.2f, 0.2f, 0}},
    {"lowerArm.R", 8, {0.3f, 0, 0}},
    {"hand.R", 9, {0.25f, 0, 0}},
    {"upperLeg.L", 0, {-0.1f, 0, 0}},
    {"lowerLeg.L", 11, {0, -0.45f, 0}},
    {"foot.L", 12, {0, -0.45f, 0}},
    {"toes.L", 13, {0, -0.05f, 0.1f}},
    {"upperLeg.R", 0, {0.1f, 0, 0}},
    {"lowerLeg.R", 15, {0, -0.45f, 0}},
    {"foot.R", 16, {0, -0.45f, 0}},
    {"toes.R", 17, {0, -0.05f, 0.1f}},
};

// Writes a one-second looping clip as JSON. Root motion goes from z 0 to z = speed over that
// second, so speed is also units per second.
std::string clipJson(float swing, float speed) {
    std::string bones;
    for (size_t b = 0; b < std::size(kBones); ++b) {
        std::string keys;
        // Five keys at 0, 0.25, 0.5, 0.75 and 1. The first and last have even k and so the same
        // angle, which lets the loop close without a jump.
        for (int k = 0; k <= 4; ++k) {
            // The sign flips from key to key and every third bone swings half as far: with swing
            // 25, bone 0 goes -12.5, 12.5, -12.5 and bone 1 goes -25, 25, -25.
            float a = swing * ((k % 2) ? 1.0f : -1.0f) * (b % 3 == 0 ? 0.5f : 1.0f);
            keys += std::string(k ? "," : "") + "[" + std::to_string(k * 0.25f) + ", " + std::to_string(a) +
                    ", 0, 0]";
        }
        bones += std::string(b ? "," : "") + "\"" + kBones[b].name + "\": {\"rotation\": [" + keys + "]}";
    }
    return R"({"length": 1, "loop": true, "interpolation": "cubic", "bones": {)" + bones +
           R"(}, "rootMotion": {"position": [[0, 0, 0, 0], [1, 0, 0, )" + std::to_string(speed) + "]]}}";
}

// Writes its own assets to a scratch folder, builds the characters from them and steps them with
// frame(). Crowds in one process share that folder and the destructor deletes it, so only one
// should be alive at a time.
class Crowd {
public:
    explicit Crowd(int characters) {
        dir_ = std::filesystem::temp_directory_path() / ("vt-bench-anim-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_ / "anim");
        Assets::setRoot(dir_.string());
        Log::setEcho(false);
        // The stream is a temporary, so each file is flushed and closed before the loads below
        // read it.
        auto put = [&](const std::string& rel, const std::string& text) {
            std::ofstream(dir_ / rel) << text;
        };
        put("anim/idle.clip.json", clipJson(5, 0));
        put("anim/walk.clip.json", clipJson(25, 1.5f));
        put("anim/run.clip.json", clipJson(40, 4));
        // The three motions lie on the y axis, so AxisY 0.25 falls midway between idle and walk.
        // Jump is entered on its bool but left on exit time alone.
        put("anim/crowd.controller.json", R"({
          "parameters": [{"name": "AxisX", "type": "float"}, {"name": "AxisY", "type": "float"},
                         {"name": "Jump", "type": "bool"}],
          "layers": [{"states": [
              {"name": "MoveTree", "tag": "MoveTree", "blendTree": {"x": "AxisX", "y": "AxisY", "motions": [
                  {"clip": "anim/idle.clip.json", "position": [0, 0]}, {"clip": "anim/walk.clip.json", "position": [0, 0.5]},
                  {"clip": "anim/run.clip.json", "position": [0, 1]}]}},
              {"name": "Jump", "clip": "anim/walk.clip.json"}],
            "transitions": [{"from": "MoveTree", "to": "Jump", "conditions": [{"parameter": "Jump"}], "duration": 0.2},
                            {"from": "Jump", "to": "MoveTree", "exitTime": 0.9, "duration": 0.2}]},
            {"name": "Feet", "ikPass": true, "weight": 1, "states": [{"name": "Empty"}]}]})");
        // A single vertex bound fully to joint 0, while the bone list still names the whole
        // skeleton.
        std::string mesh = R"({"bones": [)";
        for (size_t b = 0; b < std::size(kBones); ++b)
            mesh += std::string(b ? "," : "") + "{\"name\": \"" + kBones[b].name + "\"}";
        mesh += R"(], "positions": [0, 0, 0], "joints": [0, 0, 0, 0], "weights": [1, 0, 0, 0]})";
        put("anim/crowd.mesh.json", mesh);

        // Loaded once, outside the loop, so parsing does not grow with the crowd.
        auto controller = AnimatorController::load("anim/crowd.controller.json");
        auto skin = SkinnedMesh::load("anim/crowd.mesh.json");
        for (int i = 0; i < characters; ++i) {
            GameObject& g = world.createObject("Guard" + std::to_string(i));
            // Rows of 25, two units apart: character 27 stands at x 4, z 2.
            g.transform().setPosition({static_cast<float>(i % 25) * 2, 0, static_cast<float>(i / 25) * 2});
            std::vector<Transform*> made;
            for (const auto& b : kBones) {
                GameObject& bone = world.createObject(b.name, b.parent < 0 ? &g.transform() : made[b.parent]);
                bone.transform().setLocalPosition(b.at);
                made.push_back(&bone.transform());
            }
            Animator& a = g.addComponent<Animator>();
            a.controller = controller;
            a.applyRootMotion = true;
            a.mesh = skin;
            animators.push_back(&a);
        }
    }
    ~Crowd() {
        // The error_code overload does not throw on a file error, which would end the program if
        // it escaped a destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // What a game's frame does to each character, then the frame itself.
    void frame() {
        for (size_t i = 0; i < animators.size(); ++i) {
            Animator& a = *animators[i];
            // The index offsets the ramp, so characters sit at different blends: in frame 0
            // character 30 asks for 0.3, and after 0.99 the target drops back to 0.
            a.SetFloat("AxisY", static_cast<float>((i + frame_) % 100) / 100, 0.15f, 1.0f / 60);
            // True for one frame in 120 per character and staggered: character 0 jumps in frame 0,
            // character 1 in frame 119.
            a.SetBool("Jump", (frame_ + i) % 120 == 0);
        }
        world.frame(1.0f / 60);
        ++frame_;
    }

    World world;
    std::vector<Animator*> animators;

private:
    std::filesystem::path dir_;
    size_t frame_ = 0;
};

void BM_AnimateCrowd(benchmark::State& state) {
    // Built before the timed loop, so writing and loading the assets is not measured.
    Crowd crowd(static_cast<int>(state.range(0)));
    for (auto _ : state) crowd.frame();
    state.counters["characters"] = static_cast<double>(state.range(0));
    // Counts one item per character per frame, so the item rate can be compared across crowd
    // sizes.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AnimateCrowd)->Arg(1)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // Anything but exactly these three arguments falls through to the benchmark library.
    if (argc == 4 && std::string(argv[1]) == "count") {
        Crowd crowd(std::atoi(argv[2]));
        int frames = std::atoi(argv[3]);
        for (int i = 0; i < frames; ++i) crowd.frame();
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
