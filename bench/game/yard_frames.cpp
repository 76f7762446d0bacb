// The training yard as a player meets it, headless: the hero (or a crowd of heroes) running back and forth
// and fighting, for instruction counts of the steady frame, and the yard's memory, draw calls and triangles.
//   bench_yard frames HEROES N   loads the yard, warms up, then runs N frames (callgrind: bench/run.sh)
//   bench_yard stats             peak resident memory after a few seconds of play, draw calls, triangles
#include "app/GameSession.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Offscreen.h"

#include <algorithm>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

constexpr float kFrame = 1.0f / 60;
// One cycle of play: the hero runs ahead and punches, then runs back and kicks.
// Frame counts that are whole cycles make two runs differ by the same mix of work.
constexpr int kCycle = 120;

struct Yard {
    std::string dataDir;
    std::unique_ptr<vt::GameSession> session;
    int frame = 0;

    explicit Yard(int heroes) {
        vt::Log::setEcho(false);
        dataDir =
            (std::filesystem::temp_directory_path() / ("vt-bench-yard-" + std::to_string(getpid()))).string();
        vt::SessionOptions options;
        options.dataDir = dataDir;
        session = std::make_unique<vt::GameSession>(options);
        vt::World& world = session->world();
        if (!world.loadSceneNow("HeroYard")) {
            std::fprintf(stderr, "bench_yard: the yard did not load\n");
            std::exit(1);
        }
        // The extra heroes stand in a row beside the first, all driven by the same controls.
        vt::GameObject* ninja = world.loadTemplate("templates/hero/Ninja.json");
        for (int i = 1; i < heroes; ++i) {
            vt::GameObject* copy = world.instantiate(*ninja);
            copy->transform().setPosition(
                {static_cast<float>((i % 2 ? 1 : -1) * (1 + i / 2)) * 1.5f, 0, -14});
        }
        run(kCycle);
    }
    ~Yard() {
        session.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }

    void run(int n) {
        vt::World& world = session->world();
        for (int i = 0; i < n; ++i, ++frame) {
            const int f = frame % kCycle;
            const int half = kCycle / 2, run = half * 3 / 4;
            const float ahead = f < half ? 1.0f : -1.0f;
            world.input().setAxis("Vertical", f % half < run ? ahead : 0.0f);
            world.input().setButton("Punch", f == run);
            world.input().setButton("Kick", f == half + run);
            world.frame(kFrame);
        }
    }
};

long peakResidentKb() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return r.ru_maxrss;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && !std::strcmp(argv[1], "frames")) {
        Yard yard(std::max(1, std::atoi(argv[2])));
        yard.run(std::atoi(argv[3]));
        // The heroes must really have moved, or the count measures heroes standing still.
        for (const vt::GameObject* hero : yard.session->world().findGameObjectsWithTag("Player"))
            std::printf("%s at x %.2f z %.2f\n", hero->name.c_str(), hero->transform().position().x,
                        hero->transform().position().z);
        return 0;
    }
    if (argc == 2 && !std::strcmp(argv[1], "stats")) {
        Yard yard(1);
        yard.run(4 * kCycle);
        std::printf("peak_rss_kb %ld\n", peakResidentKb());
        vt::OffscreenRenderer target;
        if (!target.open(1280, 720)) {
            std::printf("draw_calls n/a\ntriangles n/a\n");
            return 0;
        }
        target.render(yard.session->world());
        target.finish();
        std::printf("draw_calls %d\ntriangles %d\n", target.stats().drawCalls, target.stats().triangles);
        return 0;
    }
    std::fprintf(stderr, "usage: bench_yard frames HEROES N | bench_yard stats\n");
    return 2;
}
