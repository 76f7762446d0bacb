// Instructions of one steady training-yard frame (the hero running and punching) under callgrind, with the
// shares of dynamic_cast and of the interface layout, and the physics step against Bullet's own step.
//   bench_yard [HEROES]             runs itself twice under callgrind and prints the figures
//   bench_yard frames N [HEROES]    the workload alone: the yard, a warm-up, then N more frames
// With HEROES above 1, more heroes stand beside the first, all running on the same input.
#include "app/GameSession.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "state/GameConstants.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kWarmUp = 60;
constexpr int kShort = 60, kLong = 180;

// The hero runs forward from the yard's start and throws a punch every half second.
int workload(int frames, int heroes) {
    vt::Log::setEcho(false);
    vt::Assets::setRoot(VT_SOURCE_DIR "/assets");
    std::string dir = (std::filesystem::temp_directory_path() / "vanteroth-yard-XXXXXX").string();
    if (!mkdtemp(dir.data())) return 1;
    GameConstants::initialiseStatics();
    float z = 0;
    {
        vt::SessionOptions options;
        options.dataDir = dir;
        vt::GameSession session(options);
        vt::World& world = session.world();
        if (!world.loadSceneNow("HeroYard")) return 1;
        const vt::GameObject* ninja = world.loadTemplate("templates/hero/Ninja.json");
        if (!ninja) return 1;
        for (int i = 1; i < heroes; ++i)
            world.instantiate(*ninja, {static_cast<float>(i % 2 ? i + 1 : -i) * 1.5f, 0, -14}, vt::Quat{});
        world.input().setAxis("Vertical", 1);
        for (int i = 0; i < kWarmUp + frames; ++i) {
            world.input().setButton("Punch", i % 30 == 0);
            world.frame(kFrame);
        }
        if (const vt::GameObject* hero = world.findWithTag("Player")) z = hero->transform().position().z;
    }
    std::filesystem::remove_all(dir);
    // The hero must really have run, or the figure measures a hero standing still.
    std::printf("hero ran to z = %.1f m\n", z);
    return 0;
}

// Runs `argv` with its standard output in `outFile`; true when it exits with status 0.
bool run(const std::vector<std::string>& args, const std::string& outFile) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return rc == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Inclusive instructions of the whole run and of the functions whose names contain the given texts.
struct Counts {
    double total = 0;
    std::map<std::string, double> of;
};

Counts profile(const std::string& self, int frames, int heroes, const std::vector<std::string>& names,
               const std::string& dir) {
    Counts c;
    std::string out = dir + "/callgrind." + std::to_string(frames);
    if (!run({"valgrind", "--tool=callgrind", "--callgrind-out-file=" + out, self, "frames",
              std::to_string(frames), std::to_string(heroes)},
             dir + "/workload.txt"))
        return c;
    std::string annotated = dir + "/annotated.txt";
    if (!run({"callgrind_annotate", "--inclusive=yes", "--threshold=100", out}, annotated)) return c;
    std::ifstream in(annotated);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string number;
        words >> number;
        std::string digits;
        for (char ch : number)
            if (ch >= '0' && ch <= '9')
                digits += ch;
            else if (ch != ',')
                digits.clear();
        if (digits.empty()) continue;
        double n = std::strtod(digits.c_str(), nullptr);
        if (line.find("PROGRAM TOTALS") != std::string::npos) c.total = n;
        for (const auto& name : names)
            if (line.find(name) != std::string::npos && c.of[name] < n) c.of[name] = n;
    }
    return c;
}

int measure(const std::string& self, int heroes) {
    const std::string dynamicCast = "__dynamic_cast", layout = "vt::UiSystem::layout()",
                      step = "vt::PhysicsWorld::physicsStep(",
                      bullet = "btDiscreteDynamicsWorld::stepSimulation(";
    std::vector<std::string> names{dynamicCast, layout, step, bullet};
    std::string dir = (std::filesystem::temp_directory_path() / "vanteroth-yardprof-XXXXXX").string();
    if (!mkdtemp(dir.data())) return 1;
    Counts a = profile(self, kShort, heroes, names, dir), b = profile(self, kLong, heroes, names, dir);
    std::filesystem::remove_all(dir);
    if (a.total <= 0 || b.total <= 0) {
        std::fprintf(stderr, "bench_yard: the callgrind runs failed (is valgrind installed?)\n");
        return 1;
    }
    auto perFrame = [&](const std::string& n) { return (b.of[n] - a.of[n]) / (kLong - kShort); };
    double frame = (b.total - a.total) / (kLong - kShort);
    std::printf("yard frame, %d hero%s: %.0f instructions\n", heroes, heroes == 1 ? "" : "es", frame);
    std::printf("dynamic_cast: %.1f%% of the frame\n", 100 * perFrame(dynamicCast) / frame);
    std::printf("interface layout: %.1f%% of the frame\n", 100 * perFrame(layout) / frame);
    double bulletStep = perFrame(bullet);
    std::printf("physics step / Bullet's step: %.2f\n", bulletStep > 0 ? perFrame(step) / bulletStep : 0.0);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "frames") == 0)
        return workload(std::atoi(argv[2]), argc == 4 ? std::max(1, std::atoi(argv[3])) : 1);
    if (argc <= 2 && (argc == 1 || std::atoi(argv[1]) >= 1))
        return measure(std::filesystem::canonical("/proc/self/exe").string(),
                       argc == 2 ? std::atoi(argv[1]) : 1);
    std::fprintf(stderr, "usage: bench_yard [HEROES] | bench_yard frames N [HEROES]\n");
    return 2;
}
