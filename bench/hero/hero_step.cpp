// Cost of one hero physics step (input, ground ray, wall probes, animator, root motion, the physics world)
// with the hero running across open ground; hanging from a long ledge and shimmying along it (distance
// keeping, the corner probe, the handhold search); swimming along a long channel (the floating rule, the
// swim step); and falling as a ragdoll (the skeleton's bodies, the hero following his root bone). One frame
// of 0.02 s holds exactly one step.
//   bench_hero count [climb|swim|ragdoll] STEPS  runs that many steps after a warm-up, for callgrind
//                                                (bench/hero/run.sh)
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

enum class Mode { OnFoot, Climbing, Swimming, Ragdolling };

// The hero with the sound manager it talks to: on a wide floor running forward; hanging from a 60 m ledge
// along a wall ahead of him and shimmying right along it; swimming forward in water 3 m deep and 400 m
// across; or dropped from 2 km, so that he falls as a ragdoll for the whole count.
struct Yard {
    vt::World world;
    explicit Yard(Mode mode = Mode::OnFoot) {
        vt::Assets::setRoot(VT_SOURCE_DIR "/assets");
        vt::Log::setEcho(false);
        vt::resetProcessState();
        world.addSystem<vt::PhysicsWorld>();
        const bool climbing = mode == Mode::Climbing, swimming = mode == Mode::Swimming;
        vt::GameObject& floor = world.createObject("Floor");
        floor.transform().setPosition({0, swimming ? -3.1f : -0.1f, 0});
        floor.transform().setLocalScale({400, 0.2f, 400});
        floor.addComponent<vt::BoxCollider>();
        if (swimming) {
            // The hero knows water by this name.
            vt::GameObject& water = world.createObject("WaterTrigger");
            water.transform().setPosition({0, -1.5f, 0});
            water.transform().setLocalScale({400, 3, 400});
            water.addComponent<vt::BoxCollider>().isTrigger = true;
        }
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
        vt::GameObject* ninja = world.instantiate(*world.loadTemplate("templates/hero/Ninja.json"));
        if (swimming) ninja->transform().setPosition({0, -0.5f, 0});
        if (mode == Mode::Ragdolling) ninja->transform().setPosition({0, 2000, 0});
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
    Yard yard(static_cast<Mode>(state.range(0)));
    for (auto _ : state) yard.steps(1);
}
BENCHMARK(BM_HeroStep)->ArgName("mode")->DenseRange(0, 3)->Unit(benchmark::kMicrosecond)->Iterations(2000);

// The mode a count run names, and what the hero was doing at its end.
struct ModeName {
    const char* arg;
    Mode mode;
    HeroCtrl::BaseState state;
};
constexpr ModeName kModes[] = {{"climb", Mode::Climbing, HeroCtrl::BaseState::Climb},
                               {"swim", Mode::Swimming, HeroCtrl::BaseState::Swim},
                               {"ragdoll", Mode::Ragdolling, HeroCtrl::BaseState::PhysX}};

// A dependent chain of adds the compiler cannot fold away: a fixed number of instructions per round.
unsigned long spin(unsigned long rounds) {
    volatile unsigned long sink = 0;
    for (unsigned long i = 0; i < rounds; ++i) sink = sink + i;
    return sink;
}

} // namespace

int main(int argc, char** argv) {
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "count") == 0) {
        const ModeName* named = nullptr;
        for (const ModeName& m : kModes)
            if (argc == 4 && std::strcmp(argv[2], m.arg) == 0) named = &m;
        if (argc == 4 && !named) {
            std::fprintf(stderr, "bench_hero count: no mode \"%s\" (climb, swim or ragdoll)\n", argv[2]);
            return 2;
        }
        Yard yard(named ? named->mode : Mode::OnFoot);
        yard.steps(std::atoi(argv[argc - 1]));
        // The hero must really have run, shimmied, swum or fallen, or the count measures a hero standing
        // still; a run that ended in another state fails.
        const vt::GameObject* ninja = yard.world.findWithTag("Player");
        const auto* hero = ninja ? ninja->getComponent<HeroCtrl>() : nullptr;
        const vt::Vec3 at = ninja ? ninja->transform().position() : vt::Vec3();
        const auto state = named ? named->state : HeroCtrl::BaseState::Base;
        if (!hero || hero->baseState != state) {
            std::printf("hero NOT %s at the end\n", named ? named->arg : "on foot");
            return 1;
        }
        std::printf("hero %s, at (%.1f, %.1f, %.1f) m\n", named ? named->arg : "on foot", at.x, at.y, at.z);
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
