// Frame cost of the engine core against a bare loop doing the same calls, and the instantiate-and-destroy
// cost of a 20-object template. Run under callgrind at two frame counts; the difference divided by the
// extra frames is the cost of one frame without the set-up (bench/core/run.sh does this).
//   bench_core core|bare|instantiate FRAMES
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

#include <coroutine>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kObjects = 10000;
constexpr int kRoutines = 1000;

class Idle : public vt::Component {
public:
    int ticks = 0;
    float weight = 1;
    void update() override {}
    vt::Routine spin() {
        for (;;) co_await vt::nextFrame;
    }
};

// The baseline: the same hooks called through a plain vector, and plain coroutines resumed in a loop.
struct Hooks {
    virtual ~Hooks() = default;
    virtual void fixedUpdate() {}
    virtual void update() {}
    virtual void lateUpdate() {}
};
struct IdleHooks : Hooks {
    void update() override {}
};
struct OtherHooks : Hooks {
    void update() override {}
};
// Chosen at run time, so that the compiler cannot see through the calls and drop them.
[[gnu::noinline]] std::unique_ptr<Hooks> makeHooks(int kind) {
    if (kind == 7) return std::make_unique<OtherHooks>();
    return std::make_unique<IdleHooks>();
}
struct Bare {
    struct promise_type {
        Bare get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() {}
    };
    std::coroutine_handle<promise_type> h;
};
Bare bareSpin() {
    for (;;) co_await std::suspend_always{};
}

int runCore(int frames) {
    vt::World world;
    std::vector<Idle*> idles;
    for (int i = 0; i < kObjects; ++i) idles.push_back(&world.createObject("o").addComponent<Idle>());
    for (int i = 0; i < kRoutines; ++i)
        idles[static_cast<size_t>(i)]->startRoutine(idles[static_cast<size_t>(i)]->spin());
    for (int f = 0; f < frames; ++f) world.frame(1.0f / 60);
    return static_cast<int>(world.routines().running());
}

int runBare(int frames, int kind) {
    std::vector<std::unique_ptr<Hooks>> objs;
    for (int i = 0; i < kObjects; ++i) objs.push_back(makeHooks(kind));
    std::vector<Bare> cos;
    for (int i = 0; i < kRoutines; ++i) cos.push_back(bareSpin());
    double acc = 0;
    for (int f = 0; f < frames; ++f) {
        acc += 1.0 / 60;
        while (acc >= 0.02) {
            acc -= 0.02;
            for (auto& o : objs) o->fixedUpdate();
        }
        for (auto& o : objs) o->update();
        for (auto& c : cos) c.h.resume();
        for (auto& o : objs) o->lateUpdate();
    }
    for (auto& c : cos) c.h.destroy();
    return static_cast<int>(objs.size());
}

int runInstantiate(int rounds) {
    auto dir = std::filesystem::temp_directory_path() / "vt-bench-core";
    std::filesystem::create_directories(dir / "templates");
    std::string children;
    for (int i = 0; i < 19; ++i)
        children +=
            std::string(i ? "," : "") + R"({"name": "part)" + std::to_string(i) +
            R"(", "position": [0, 1, 0], "components": [{"type": "Idle", "fields": {"weight": 2.5}}]})";
    std::ofstream(dir / "templates/Twenty.json")
        << R"({"name": "Twenty", "components": [{"type": "Idle"}], "children": [)" << children << "]}";
    vt::Assets::setRoot(dir.string());
    vt::World world;
    vt::GameObject* t = world.loadTemplate("templates/Twenty.json");
    if (!t) return 1;
    for (int r = 0; r < rounds; ++r) {
        world.destroy(world.instantiate(*t, vt::Vec3{0, 0, 0}, vt::Quat::identity()));
        world.frame(1.0f / 60);
    }
    std::filesystem::remove_all(dir);
    return static_cast<int>(world.objects().size());
}

} // namespace

VT_COMPONENT(Idle) {
    t.field("weight", &Idle::weight);
}

int main(int argc, char** argv) {
    vt::Log::setEcho(false);
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_core core|bare|instantiate FRAMES\n");
        return 2;
    }
    std::string mode = argv[1];
    int n = std::atoi(argv[2]);
    int r = mode == "core" ? runCore(n) : mode == "bare" ? runBare(n, argc) : runInstantiate(n);
    std::printf("%s %d -> %d\n", mode.c_str(), n, r);
    return 0;
}
