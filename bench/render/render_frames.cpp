// Cost of drawing the render test scene off-screen on the CPU rasteriser, as a ratio to a frame that only
// clears the screen at the same size (both measured in the same run), with its draw calls and triangles.
#include "platform/core/Data.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Offscreen.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <fstream>
#include <sstream>

namespace {

constexpr int kWidth = 960, kHeight = 540;

std::unique_ptr<vt::World> worldFrom(const std::string& text, const std::string& name) {
    auto world = std::make_unique<vt::World>();
    vt::Document doc = vt::Document::parse(text);
    if (!world->buildFromData(doc.root(), name)) return nullptr;
    // Let the effects fill up, as they would be in play.
    for (int i = 0; i < 60; ++i) world->frame(1.0f / 60);
    return world;
}

std::unique_ptr<vt::World> testScene() {
    std::ifstream in(VT_SOURCE_DIR "/assets/scenes/RenderTest.json");
    std::ostringstream text;
    text << in.rdbuf();
    return worldFrom(text.str(), "RenderTest.json");
}

std::unique_ptr<vt::World> emptyScene() {
    return worldFrom(
        R"({"objects": [{"name": "Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]}]})",
        "empty");
}

double timeFrame(vt::OffscreenRenderer& target, vt::World& world) {
    auto t0 = std::chrono::steady_clock::now();
    target.render(world);
    target.finish();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Alternates the two frames so that both see the same machine load; the ratio is the figure to compare.
void sceneToEmptyFrame(benchmark::State& state) {
    vt::Log::setEcho(false);
    auto scene = testScene(), empty = emptyScene();
    vt::OffscreenRenderer target;
    if (!scene || !empty || !target.open(kWidth, kHeight)) {
        state.SkipWithError("no off-screen GL or no test scene");
        return;
    }
    timeFrame(target, *scene); // first use uploads meshes and textures
    double sceneTime = 0, emptyTime = 0;
    for (auto _ : state) {
        sceneTime += timeFrame(target, *scene);
        emptyTime += timeFrame(target, *empty);
    }
    timeFrame(target, *scene);
    state.counters["scene_ms"] = sceneTime * 1e3 / static_cast<double>(state.iterations());
    state.counters["empty_ms"] = emptyTime * 1e3 / static_cast<double>(state.iterations());
    state.counters["ratio"] = sceneTime / emptyTime;
    state.counters["draw_calls"] = target.stats().drawCalls;
    state.counters["triangles"] = target.stats().triangles;
}
BENCHMARK(sceneToEmptyFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Many copies of one mesh and material: batching keeps the draw calls flat as the count grows.
void crowdOfCubes(benchmark::State& state) {
    vt::Log::setEcho(false);
    std::string text = R"({"objects": [{"name": "Camera", "tag": "MainCamera", "position": [0, 20, -40],
        "rotation": [25, 0, 0], "components": [{"type": "Camera"}]},
        {"name": "Sun", "rotation": [50, 30, 0], "components": [{"type": "Light"}]})";
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i)
        text += R"(, {"name": "C", "position": [)" + std::to_string(i % 40 - 20) + ", 0, " +
                std::to_string(i / 40) +
                R"(], "components": [{"type": "MeshRenderer", "fields": {"mesh": "cube"}}]})";
    text += "]}";
    auto world = worldFrom(text, "crowd");
    vt::OffscreenRenderer target;
    if (!world || !target.open(kWidth, kHeight)) {
        state.SkipWithError("no off-screen GL");
        return;
    }
    for (auto _ : state) timeFrame(target, *world);
    state.counters["draw_calls"] = target.stats().drawCalls;
    state.counters["triangles"] = target.stats().triangles;
}
BENCHMARK(crowdOfCubes)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
