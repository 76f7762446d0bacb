// The game's command line: play, sim, shot and bake, and the usage text of every command.
#include "app/Desktop.h"
#include "app/GameSession.h"
#include "app/ScenarioRunner.h"
#include "app/ScratchDataDir.h"
#include "app/Shot.h"
#include "platform/core/Log.h"
#include "platform/core/Os.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshSystem.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

// The one usage text: the binary prints it for --help, and the ./vanteroth driver prints the same lines
// (it reads them from between the raw string's delimiters, so that it needs no build to do so).
constexpr const char* kUsage =
    R"usage(usage: ./vanteroth <command> [options]   (or build/vanteroth <command>, once built)
  play [--size WxH] [--data-dir DIR] [--capture-audio FILE.wav] [--startup-report] [--record FILE.json]
                                 the game in a window (--record: the run from the hero's scene on, as a
                                 scenario script that sim replays)
  sim SCRIPT.json [--data-dir DIR] [--seed N]
                                 replay a scenario headless (docs/scenarios.md)
  shot [--scene NAME | --level N [--dungeon]] [--at SECONDS] [--size WxH] --out FILE.png
                                 render a scene or level off-screen to a PNG, no display needed
  bake                           bake every scene's navigation mesh (the build does it)
  help                           this text
common options: --assets DIR (asset folder), --seed N
only through ./vanteroth, which installs what is missing and builds first:
  test [--sanitize | --arm64]    build and run every test (--sanitize: address and undefined-behaviour
                                 sanitizers, in build-asan/; --arm64: cross-built for arm64 in build-arm64/,
                                 the headless suite under qemu-aarch64)
  build                          only build
  bench                          the benchmark table: instruction counts, budgets and ratios
  VT_JOBS=N before a ./vanteroth command caps the build's and the suite's parallel jobs (default: every core)
)usage";

// For mistakes on the command line; help that was asked for is printed in main on stdout instead.
void usage() {
    std::fputs(kUsage, stderr);
}

// What parse hands to main. It has room for every command's options at once, since parse doesn't
// check which command an option belongs to; main passes on only the parts its command uses. Once
// `ok` is false, main prints the usage and runs nothing.
struct Args {
    std::string command;
    std::vector<std::string> positional;
    vt::SessionOptions session;
    vt::ShotOptions shot;
    vt::DesktopOptions desktop;
    int width = 1280, height = 720;
    bool ok = true;
};

// Both numbers must be read and lie in 1 to 8192: "1280x720" gives 1280 and 720, while "1280"
// fills only `w` and fails. `w` and `h` may already be overwritten when it returns false.
bool parseSize(const std::string& s, int& w, int& h) {
    return std::sscanf(s.c_str(), "%dx%d", &w, &h) == 2 && w > 0 && h > 0 && w <= 8192 && h <= 8192;
}

// Takes the first argument as the command, unchecked, then walks the rest. A bad option clears
// `ok` but doesn't end the loop, so one run reports every mistake it finds.
Args parse(int argc, char** argv) {
    Args a;
    if (argc < 2) {
        a.ok = false;
        return a;
    }
    a.command = argv[1];
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the argument after the current option and moves `i` onto it, so that the loop
        // doesn't read it again as an option. Call it once per option: a second call would swallow
        // the next argument too.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n", arg.c_str());
                a.ok = false;
                return {};
            }
            return argv[++i];
        };
        // Names are compared whole, so a value must be an argument of its own: "--seed=5" is an
        // unknown option. Most branches only store what they read, but --assets sets the asset
        // root right here.
        if (arg == "--data-dir")
            a.session.dataDir = value();
        else if (arg == "--assets")
            vt::Assets::setRoot(value());
        else if (arg == "--seed") {
            a.session.seed = std::strtoull(value().c_str(), nullptr, 10);
            // Tells an explicit --seed 0 from no seed at all.
            a.session.seedGiven = true;
        } else if (arg == "--capture-audio")
            a.session.captureAudio = value();
        else if (arg == "--scene")
            a.shot.scene = value();
        else if (arg == "--level") {
            std::string v = value();
            char* end = nullptr;
            long level = std::strtol(v.c_str(), &end, 10);
            // `*end` catches trailing text, as in "3x". An empty value leaves `end` at the
            // terminator and needs its own test. Negatives are refused because -1 in ShotOptions
            // means that the scene is shown, and the upper limit keeps the cast to int exact.
            if (v.empty() || *end || level < 0 || level > 1000) {
                std::fprintf(stderr, "--level takes a level index (0, 1, ...)\n");
                a.ok = false;
            }
            a.shot.level = static_cast<int>(level);
        } else if (arg == "--startup-report")
            a.desktop.startupReport = true;
        else if (arg == "--record")
            a.desktop.record = value();
        else if (arg == "--dungeon")
            a.shot.dungeon = true;
        else if (arg == "--at")
            a.shot.atSeconds = static_cast<float>(std::atof(value().c_str()));
        else if (arg == "--out")
            a.shot.out = value();
        else if (arg == "--size") {
            if (!parseSize(value(), a.width, a.height)) {
                std::fprintf(stderr, "--size takes WIDTHxHEIGHT\n");
                a.ok = false;
            }
            // Shot and play each have their own size, so both get it.
            a.shot.width = a.desktop.width = a.width;
            a.shot.height = a.desktop.height = a.height;
        } else if (arg.rfind("--", 0) == 0) {
            std::fprintf(stderr, "unknown option %s\n", arg.c_str());
            a.ok = false;
        } else
            a.positional.push_back(arg);
    }
    return a;
}

} // namespace

int main(int argc, char** argv) {
    // Comes first, so that the echo is already off when parsing and the commands begin.
    if (vt::environmentValue("VT_QUIET_LOG").starts_with('1')) vt::Log::setEcho(false);
    Args args = parse(argc, argv);
    if (!args.ok) {
        usage();
        return 2;
    }
    if (args.command == "--help" || args.command == "help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (args.command == "sim") {
        if (args.positional.size() != 1) {
            usage();
            return 2;
        }
        // The runner's result is the exit status: 0 passed, 1 failed, 2 could not run.
        return vt::ScenarioRunner::runFile(args.positional[0], args.session, std::cout);
    }
    if (args.command == "shot") {
        if (args.shot.out.empty()) {
            usage();
            return 2;
        }
        return vt::runShot(args.shot, args.session);
    }
    if (args.command == "play") return vt::runDesktop(args.desktop, args.session);
    if (args.command == "bake") {
        // Loading every scene starts their services (the reminder's schedule, the preferences); a build must
        // leave the player's own data alone.
        vt::ScratchDataDir scratch(args.session.dataDir, "vanteroth-bake-");
        if (!scratch.ok()) {
            std::fprintf(stderr, "bake: cannot make a temporary data folder\n");
            return 1;
        }
        // Must come after `scratch`, which fills in `args.session.dataDir`. Being declared later,
        // the session is also destroyed first, before the temporary folder is removed.
        vt::GameSession session(args.session);
        const int failed = vt::bakeAllScenes(session.world());
        std::printf("baked the navigation meshes; %d scene(s) could not be loaded\n", failed);
        // Not the count itself: an exit status usually keeps only eight bits, so 256 failures
        // would read as success.
        return failed ? 1 : 0;
    }
    // Reached only by an unknown command.
    usage();
    return 2;
}
