// Cost of one hero physics step (input, ground ray, wall probes, animator, root motion, the physics world)
// with the hero running across open ground, and with him hanging from a long ledge and shimmying along it
// (distance keeping, the corner probe, the handhold search); one frame of 0.02 s holds exactly one step.
//   bench_hero count [climb] STEPS  runs that many steps after a warm-up, for callgrind (bench/hero/run.sh)
//   bench_hero spin N          a plain loop of N rounds, timed, to relate instructions to seconds
//   bench_hero [google benchmark flags]  wall time per step
#include "hero/HeroCtrl.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "sound/SoundManager.h"
#include "state/GameConstants.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr float kStep = 0.02f;

// The hero on a wide floor with the sound manager it talks to, running forward; or, `climbing`, hanging
// from a 60 m ledge along a wall ahead of him and shimmying right along it.
struct Yard {
    vt::World world;
    explicit Yard(bool climbing = false) {
        vt::Assets::setRoot(VT_SOURCE_DIR "/assets");
        vt::Log::setEcho(false);
        vt::resetProcessState();
        world.addSystem<vt::PhysicsWorld>();
        vt::GameObject& floor = world.createObject("Floor");
        floor.transform().setPosition({0, -0.1f, 0});
        floor.transform().setLocalScale({400, 0.2f, 400});
        floor.addComponent<vt::BoxCollider>();
        vt::GameObject& sm = world.createObject("SoundManager");
        sm.tag = "SoundManager";
        auto& sound = sm.addComponent<SoundManager>();
        sound.ExtraAudioSource = &sm.addComponent<vt::AudioSource>();
        if (climbing) {
            vt::GameObject& wall = world.createObject("Wall");
            wall.transform().setPosition({0, 1.5f, 0.8f});
            wall.transform().setLocalScale({60, 3, 0.6f});
            wall.addComponent<vt::BoxCollider>();
            vt::GameObject* ledge = world.instantiate(*world.loadTemplate("templates/kit/Ledge.json"));
            // A copy is named "(Clone)"; the hero knows a ledge by its own name.
            ledge->name = "climbObject";
            ledge->transform().setPosition({29, 3, 0.5f});
            ledge->transform().setLocalScale({60, 1, 1});
        }
        world.instantiate(*world.loadTemplate("templates/hero/Ninja.json"));
        world.input().setAxis("Vertical", 1);
        steps(50);
        if (!climbing) return;
        world.input().setButton("Climb", true);
        steps(1);
        world.input().setButton("Climb", false);
        world.input().setAxis("Vertical", 0);
        world.input().setAxis("Horizontal", 1);
        steps(100);
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) world.frame(kStep);
    }
};

void BM_HeroStep(benchmark::State& state) {
    Yard yard;
    for (auto _ : state) yard.steps(1);
}
BENCHMARK(BM_HeroStep)->Unit(benchmark::kMicrosecond)->Iterations(2000);

void BM_HeroClimbStep(benchmark::State& state) {
    Yard yard(true);
    for (auto _ : state) yard.steps(1);
}
BENCHMARK(BM_HeroClimbStep)->Unit(benchmark::kMicrosecond)->Iterations(2000);

// A dependent chain of adds the compiler cannot fold away: a fixed number of instructions per round.
unsigned long spin(unsigned long rounds) {
    volatile unsigned long sink = 0;
    for (unsigned long i = 0; i < rounds; ++i) sink = sink + i;
    return sink;
}

} // namespace

int main(int argc, char** argv) {
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "count") == 0) {
        const bool climbing = argc == 4 && std::strcmp(argv[2], "climb") == 0;
        Yard yard(climbing);
        yard.steps(std::atoi(argv[argc - 1]));
        // The hero must really have run or shimmied, or the count measures a hero standing still.
        const vt::GameObject* ninja = yard.world.findWithTag("Player");
        const auto* hero = ninja ? ninja->getComponent<HeroCtrl>() : nullptr;
        const vt::Vec3 at = ninja ? ninja->transform().position() : vt::Vec3();
        if (climbing)
            std::printf("hero %s, shimmied to x = %.1f m\n",
                        hero && hero->baseState == HeroCtrl::BaseState::Climb ? "hanging" : "NOT CLIMBING",
                        at.x);
        else
            std::printf("hero ran to z = %.1f m\n", at.z);
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "spin") == 0) {
        const unsigned long rounds = std::strtoul(argv[2], nullptr, 10);
        const auto t0 = std::chrono::steady_clock::now();
        const unsigned long sum = spin(rounds);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        std::printf("%lu rounds in %.6f s (%lu)\n", rounds, s, sum);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
