// The game's command line: play, sim and the tools that later commands add.
#include "app/GameSession.h"
#include "app/ScenarioRunner.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

void usage() {
    std::fprintf(stderr, "usage: vanteroth <command> [options]\n"
                         "  play [--data-dir DIR]                 run the game in a window\n"
                         "  sim SCRIPT.json [--data-dir DIR]      replay a scenario headless\n"
                         "common options: --assets DIR (asset folder), --seed N\n");
}

struct Args {
    std::string command;
    std::vector<std::string> positional;
    vt::SessionOptions session;
    bool ok = true;
};

Args parse(int argc, char** argv) {
    Args a;
    if (argc < 2) {
        a.ok = false;
        return a;
    }
    a.command = argv[1];
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n", arg.c_str());
                a.ok = false;
                return {};
            }
            return argv[++i];
        };
        if (arg == "--data-dir")
            a.session.dataDir = value();
        else if (arg == "--assets")
            vt::Assets::setRoot(value());
        else if (arg == "--seed")
            a.session.seed = std::strtoull(value().c_str(), nullptr, 10);
        else if (arg.rfind("--", 0) == 0) {
            std::fprintf(stderr, "unknown option %s\n", arg.c_str());
            a.ok = false;
        } else
            a.positional.push_back(arg);
    }
    return a;
}

} // namespace

int main(int argc, char** argv) {
    if (const char* quiet = std::getenv("VT_QUIET_LOG"); quiet && *quiet == '1') vt::Log::setEcho(false);
    Args args = parse(argc, argv);
    if (!args.ok) {
        usage();
        return 2;
    }
    if (args.command == "sim") {
        if (args.positional.size() != 1) {
            usage();
            return 2;
        }
        return vt::ScenarioRunner::runFile(args.positional[0], args.session, std::cout);
    }
    if (args.command == "play") {
        std::fprintf(stderr, "play: the desktop window is not part of this build yet\n");
        return 1;
    }
    usage();
    return 2;
}
