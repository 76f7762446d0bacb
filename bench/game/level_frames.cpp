// A castle level as its play bot meets it, headless: the bot's script plays the level through the player's
// inputs, for instruction counts of the steady frame (also with five times the level's guards and
// civilians), and the level's memory, draw calls and triangles.
//   bench_level frames SCRIPT N [crowd]   plays the bot's SCRIPT for exactly N frames (callgrind:
//   bench/run.sh);
//                                         "crowd" adds four copies of every guard and civilian once the level
//                                         stands, each on the navigation mesh beside its original
//   bench_level stats SCRIPT              peak resident memory over the bot's whole play, then draw calls and
//                                         triangles of a frame at the hero's start, when the bot has control
#include "app/ScenarioRunner.h"
#include "platform/core/FieldPath.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshSystem.h"
#include "platform/render/Offscreen.h"
#include "world/CivillionAI.h"
#include "world/EnemyAI.h"

#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The level template is built in the first frame of the gameplay scene; the copies join after it.
constexpr int kCrowdAt = 1;
// Every level's bot waits half a second on the objective panel and clicks Play: the frame after the click
// is the first the player controls, with the hero still at his spawn.
constexpr int kStartFrame = 32;
constexpr int kCopies = 4;

// Four copies of every guard and civilian in the level, each on the navigation mesh a step or two from its
// original (where the mesh has no room there, on the original's own spot).
int addCrowd(vt::World& world) {
    std::vector<vt::GameObject*> originals;
    for (EnemyAI* guard : world.all<EnemyAI>()) originals.push_back(&guard->gameObject());
    for (CivillionAI* civilian : world.all<CivillionAI>()) originals.push_back(&civilian->gameObject());
    vt::NavMeshSystem* nav = world.service<vt::NavMeshSystem>();
    int added = 0;
    for (vt::GameObject* original : originals) {
        const vt::Vec3 home = original->transform().position();
        for (int k = 0; k < kCopies; ++k) {
            const float angle = (static_cast<float>(k) + 0.5f) * 1.5707964f;
            vt::Vec3 at = home;
            for (float radius : {1.5f, 0.8f}) {
                const vt::Vec3 near = home + vt::Vec3{std::cos(angle) * radius, 0, std::sin(angle) * radius};
                vt::Vec3 onMesh;
                if (nav && nav->navMesh(world).samplePosition(near, {0.3f, 1.5f, 0.3f}, onMesh)) {
                    at = onMesh;
                    break;
                }
            }
            world.instantiate(*original, at, original->transform().rotation(),
                              original->transform().parent());
            ++added;
        }
    }
    return added;
}

// Runs the bot's script until `hook` stops it; false, with the runner's lines, when the script ended first
// or could not run, so that no figure ever measures a bot that stopped playing.
bool play(const std::string& script, const vt::ScenarioRunner::FrameHook& hook, const char* what) {
    std::ostringstream lines;
    bool stopped = false;
    const vt::ScenarioRunner::FrameHook watch = [&](vt::World& world, int framesRun) {
        stopped = !hook(world, framesRun);
        return !stopped;
    };
    vt::ScenarioRunner::runFile(script, {}, lines, watch);
    if (stopped) return true;
    std::fprintf(stderr, "bench_level: %s: the script ended before %s\n%s", script.c_str(), what,
                 lines.str().c_str());
    return false;
}

long peakResidentKb() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return r.ru_maxrss;
}

int frames(const std::string& script, int n, bool crowd) {
    int added = 0, guards = 0, alive = 0, civilians = 0;
    std::string state;
    const bool ok = play(
        script,
        [&](vt::World& world, int framesRun) {
            if (crowd && framesRun == kCrowdAt) added = addCrowd(world);
            if (framesRun < n) return true;
            // What the bot and the guards were doing when the run stopped, so that a reader of the figures
            // sees a level in play rather than one already lost or won.
            for (EnemyAI* guard : world.all<EnemyAI>()) {
                ++guards;
                alive += !guard->isDied;
            }
            for (CivillionAI* civilian : world.all<CivillionAI>()) civilians += civilian != nullptr;
            vt::OwnedData value;
            std::string error;
            state = vt::readFieldPath(world, "GameConstants.currentGameState", value, error) ? value.dump()
                                                                                             : error;
            return false;
        },
        "the frames were run");
    if (!ok) return 1;
    std::printf("frames %d, copies added %d, guards %d (%d alive), civilians %d, game state %s\n", n, added,
                guards, alive, civilians, state.c_str());
    return 0;
}

int stats(const std::string& script) {
    // The whole play, to the level's end: the memory peaks wherever the level is fullest.
    std::ostringstream lines;
    if (vt::ScenarioRunner::runFile(script, {}, lines) == vt::ScenarioRunner::CannotRun) {
        std::fprintf(stderr, "bench_level: %s could not run\n%s", script.c_str(), lines.str().c_str());
        return 1;
    }
    std::printf("peak_rss_kb %ld\n", peakResidentKb());
    vt::OffscreenRenderer target;
    if (!target.open(1280, 720)) {
        std::printf("draw_calls n/a\ntriangles n/a\n");
        return 0;
    }
    const bool started = play(
        script,
        [&](vt::World& world, int framesRun) {
            if (framesRun < kStartFrame) return true;
            target.render(world);
            target.finish();
            return false;
        },
        "the hero's start");
    if (!started) return 1;
    std::printf("draw_calls %d\ntriangles %d\n", target.stats().drawCalls, target.stats().triangles);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    vt::Log::setEcho(false);
    const bool crowd = argc == 5 && std::strcmp(argv[4], "crowd") == 0;
    if ((argc == 4 || crowd) && std::strcmp(argv[1], "frames") == 0)
        return frames(argv[2], std::atoi(argv[3]), crowd);
    if (argc == 3 && std::strcmp(argv[1], "stats") == 0) return stats(argv[2]);
    std::fprintf(stderr, "usage: bench_level frames SCRIPT N [crowd] | bench_level stats SCRIPT\n");
    return 2;
}
