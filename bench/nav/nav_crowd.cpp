// Navigation cost on a level-sized arena (180 m square, 2,000 pillars): 100 wandering agents stepped
// through our agent layer inside a world frame and through a bare DetourCrowd doing the same work, and
// the mesh build for the arena. Prints the engine/bare ratio per step and the build time in steps.
//   bench_nav engine|bare STEPS   warms up, then runs that many steps of one side (callgrind: bench/run.sh)
//   bench_nav [google benchmark flags]
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshBuilder.h"
#include "platform/nav/NavMeshData.h"
#include "platform/nav/NavMeshSystem.h"
#include "platform/physics/Collider.h"

#include <benchmark/benchmark.h>
#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourCrowd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// Must stay within the 1000 spots, which supply the start points, and the 128 slots BareSide gives
// its crowd.
constexpr int kAgents = 100;
constexpr float kStep = 1.0f / 60;
// Both sides use this one arrival distance; a different value on either would change how often it
// asks for new paths.
constexpr float kArrive = 0.5f;
// Both sides seed their wander generators with this, so they draw from the same sequence of random
// numbers.
constexpr unsigned kSeed = 7;

struct Arena {
    std::vector<vt::Vec3> verts;
    std::vector<int> tris;
    std::vector<vt::Vec3> spots;
};

// Appends an axis-aligned box of 8 corners and 12 triangles to the arena.
void addBox(Arena& a, vt::Vec3 mn, vt::Vec3 mx) {
    // Taken before the corners are added, so the face indices below refer to this box and not to
    // the first one.
    const int b = static_cast<int>(a.verts.size());
    // Bit 0 of i picks x, bit 1 y and bit 2 z: corner 5 (binary 101) has the largest x, smallest y
    // and largest z.
    for (int i = 0; i < 8; ++i)
        a.verts.push_back({i & 1 ? mx.x : mn.x, i & 2 ? mx.y : mn.y, i & 4 ? mx.z : mn.z});
    // The corners are wound so that normals point outward. The top, {2, 6, 7, 3}, therefore faces
    // up, as Recast's slope test expects of walkable ground.
    const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                             {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    // Splits each four-cornered face into two triangles along the diagonal from its first to its
    // third corner.
    for (const auto& f : faces)
        a.tris.insert(a.tris.end(), {b + f[0], b + f[1], b + f[2], b + f[0], b + f[2], b + f[3]});
}

// Built on the first call and kept, so every user gets the same geometry.
const Arena& arena() {
    static const Arena a = [] {
        Arena r;
        std::mt19937 rng(kSeed);
        // Pillars reach 0.4 beyond their centre, so the outermost end at 88.4, inside the floor's
        // edge at 90.
        std::uniform_real_distribution<float> pos(-88, 88);
        addBox(r, {-90, -0.5f, -90}, {90, 0, 90});
        for (int i = 0; i < 2000; ++i) {
            // Two declarators are evaluated in order, so x is drawn before z and the layout is
            // repeatable for one standard library.
            const float x = pos(rng), z = pos(rng);
            addBox(r, {x - 0.4f, 0, z - 0.4f}, {x + 0.4f, 3, z + 0.4f});
        }
        return r;
    }();
    return a;
}

// The static pointer keeps the mesh alive until exit, so the returned reference, and BareSide's
// reference to its data, stay valid.
const vt::NavMesh& sharedMesh() {
    static const auto mesh = [] {
        auto m = vt::NavMeshBuilder::build(arena().verts, arena().tris, vt::NavSettings{});
        return m;
    }();
    return *mesh;
}

// Spots on the mesh that both sides draw their start points and destinations from.
const std::vector<vt::Vec3>& spots() {
    static const std::vector<vt::Vec3> s = [] {
        std::vector<vt::Vec3> out;
        std::mt19937 rng(kSeed + 1);
        std::uniform_real_distribution<float> pos(-85, 85);
        // A draw that finds no mesh nearby is dropped and another is made, so the list ends with
        // exactly 1000 usable points.
        while (out.size() < 1000) {
            vt::Vec3 p;
            // The point handed back by the mesh query is stored, not the one drawn.
            if (sharedMesh().samplePosition({pos(rng), 0, pos(rng)}, {0.5f, 2, 0.5f}, p)) out.push_back(p);
        }
        return out;
    }();
    return s;
}

// The game's side: a wanderer that picks the next spot on arrival, as a patrolling guard does.
class Wanderer : public vt::Component {
public:
    // One generator serves all wanderers, so who gets which spot depends on the order in which
    // they are updated.
    std::mt19937* rng = nullptr;
    vt::NavMeshAgent* nav = nullptr;
    int* retargets = nullptr;
    void update() override {
        // This test also gives an agent its first destination, since the set-up assigns none. A
        // pending path is not taken for an arrival.
        if (nav->remainingDistance() <= kArrive && !nav->pathPending()) {
            nav->SetDestination(next());
            ++*retargets;
        }
    }
    // The distribution includes both ends, hence the minus one.
    vt::Vec3 next() { return spots()[std::uniform_int_distribution<size_t>(0, spots().size() - 1)(*rng)]; }
};

// The world with its agents and wanderers. The wanderers hold pointers to rng and retargets in
// this object, so it must not be copied or moved once built.
struct EngineSide {
    vt::World world;
    std::mt19937 rng{kSeed};
    int retargets = 0;
    std::vector<vt::NavMeshAgent*> agents;
    explicit EngineSide(const std::string& folder) {
        auto& g = world.createObject("Arena").addComponent<vt::MeshCollider>();
        g.vertices = arena().verts;
        g.triangles = arena().tris;
        world.addSystem<vt::NavMeshSystem>(folder);
        for (int i = 0; i < kAgents; ++i) {
            vt::GameObject& o = world.createObject("Agent");
            // The first 100 spots in order, the same start points as BareSide uses.
            o.transform().setPosition(spots()[static_cast<size_t>(i)]);
            auto& a = o.addComponent<vt::NavMeshAgent>();
            a.speed = 3;
            a.radius = 0.4f;
            a.autoBraking = false;
            a.stoppingDistance = kArrive;
            auto& w = o.addComponent<Wanderer>();
            w.rng = &rng;
            w.nav = &a;
            w.retargets = &retargets;
            agents.push_back(&a);
        }
    }
};

// The same work on DetourCrowd directly: same mesh, agents, parameters, wander rule and writes of positions.
struct BareSide {
    // Owned here and released by the destructor with Detour's own free function.
    dtCrowd* crowd = dtAllocCrowd();
    std::mt19937 rng{kSeed};
    std::vector<int> ids;
    std::vector<vt::Vec3> positions;
    int retargets = 0;
    vt::NavMeshData& d = sharedMesh().data();
    BareSide() {
        // Room for 128 agents of radius up to 1; the agents added below have 0.4.
        crowd->init(128, 1, d.mesh);
        // Zeroed first, so the fields not set below select filter 0 and avoidance preset 0.
        dtCrowdAgentParams p{};
        p.radius = 0.4f;
        p.height = 2;
        p.maxAcceleration = 8;
        p.maxSpeed = 3;
        // With radius 0.4 this looks 4.8 units around for neighbours, and the next line gives 12
        // for path shortcuts.
        p.collisionQueryRange = p.radius * 12;
        p.pathOptimizationRange = p.radius * 30;
        p.separationWeight = 2;
        p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                        DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
        // Detour reads three floats from this address, so x, y and z must lie next to each other
        // in Vec3.
        for (int i = 0; i < kAgents; ++i)
            ids.push_back(crowd->addAgent(&spots()[static_cast<size_t>(i)].x, &p));
        positions.resize(kAgents);
    }
    ~BareSide() { dtFreeCrowd(crowd); }
    // Gives new targets to idle or arrived agents, advances the crowd, then copies the positions
    // out.
    void step() {
        for (int id : ids) {
            const dtCrowdAgent* ag = crowd->getAgent(id);
            const bool idle = ag->targetState == DT_CROWDAGENT_TARGET_NONE;
            // The last corner counts only when flagged as the end of the path; otherwise it is
            // just a turn on the way. The corner count is tested first because it is used as an
            // index, and corners are packed three floats each, so with 2 corners the last starts
            // at offset 3.
            const bool atEnd = ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->ncorners > 0 &&
                               (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END) &&
                               dtVdist(ag->npos, &ag->cornerVerts[(ag->ncorners - 1) * 3]) <= kArrive;
            if (!idle && !atEnd) continue;
            const vt::Vec3 t = spots()[std::uniform_int_distribution<size_t>(0, spots().size() - 1)(rng)];
            // Half extents: the search box is 4 wide and 6 high around the spot.
            const float ext[3] = {2, 3, 2};
            dtPolyRef ref = 0;
            float nearest[3];
            d.query->findNearestPoly(&t.x, ext, &d.filter, &ref, nearest);
            // A zero reference means no polygon was found; the agent then keeps its state and is
            // looked at again in the next step. The request itself is worked on in update().
            if (ref) crowd->requestMoveTarget(id, ref, nearest);
            ++retargets;
        }
        crowd->update(kStep, nullptr);
        for (size_t i = 0; i < ids.size(); ++i) {
            const float* p = crowd->getAgent(ids[i])->npos;
            positions[i] = {p[0], p[1], p[2]};
        }
        // Makes the copied positions count as used, so the compiler cannot drop the loop above.
        benchmark::DoNotOptimize(positions.data());
    }
};

// Creates the folder on the first call only. Once main has removed it, a further call returns the
// path without making it again.
std::string scratch() {
    static const std::string dir = [] {
        auto p = std::filesystem::temp_directory_path() / ("vt-bench-nav-" + std::to_string(getpid()));
        std::filesystem::create_directories(p);
        return p.string();
    }();
    return dir;
}

// Evidence that both sides do the same work: destinations reached per step and the agents' mean speed.
void report(benchmark::State& state, int retargets, float speedSum) {
    state.counters["arrivals/step"] =
        static_cast<double>(retargets) / static_cast<double>(state.iterations());
    // A snapshot of the speeds after the last step, not an average over the run.
    state.counters["speed"] = speedSum / kAgents;
}

// 300 steps are 5 simulated seconds. The parameter is a non-const reference, so callers pass a
// named lambda.
void warm(auto& step) {
    for (int i = 0; i < 300; ++i) step();
}

void BM_EngineStep(benchmark::State& state) {
    // The library may call this function several times while it settles on an iteration count.
    // Being static, the crowd carries on between calls and is built and warmed only once.
    static EngineSide side(scratch());
    static bool warmed = false;
    auto step = [] { side.world.frame(kStep); };
    if (!warmed) warm(step);
    warmed = true;
    // The counter runs on across calls, so only the difference belongs to this one.
    const int before = side.retargets;
    float speed = 0;
    for (auto _ : state) step();
    for (auto* a : side.agents) speed += a->velocity().length();
    report(state, side.retargets - before, speed);
}

void BM_BareStep(benchmark::State& state) {
    // Static for the same reason as the engine side, which also lets the second registration
    // continue with the warmed crowd.
    static BareSide side;
    static bool warmed = false;
    auto step = [] { side.step(); };
    if (!warmed) warm(step);
    warmed = true;
    const int before = side.retargets;
    float speed = 0;
    for (auto _ : state) side.step();
    for (int id : side.ids) speed += dtVlen(side.crowd->getAgent(id)->vel);
    report(state, side.retargets - before, speed);
}

void BM_BuildArena(benchmark::State& state) {
    int polys = 0;
    // Builds a new mesh in each iteration instead of using sharedMesh(), which would build only
    // once.
    for (auto _ : state)
        polys = vt::NavMeshBuilder::build(arena().verts, arena().tris, vt::NavSettings{})->polygonCount();
    state.counters["polygons"] = polys;
}

// Engine and bare runs alternate, so a slow drift in machine speed falls on both sides and not on
// one alone.
BENCHMARK(BM_EngineStep)->MinTime(2);
BENCHMARK(BM_BareStep)->MinTime(2);
BENCHMARK(BM_EngineStep)->MinTime(2)->Name("BM_EngineStep/again");
BENCHMARK(BM_BareStep)->MinTime(2)->Name("BM_BareStep/again");
BENCHMARK(BM_BuildArena)->Unit(benchmark::kMillisecond)->Iterations(3);

// Prints the usual table, then the ratios between the runs above.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            // Runs are grouped by the benchmark's function name, before any '/' suffix.
            const std::string name = r.benchmark_name().substr(0, r.benchmark_name().find('/'));
            // The adjusted time is per iteration in the run's own unit; dividing by the multiplier
            // gives seconds, so 12000 ns / 1e9 is 0.000012 s. Runs named with "/again" land in the
            // same list as the first ones.
            cpu_[name].push_back(r.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(r.time_unit));
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // Called after the last run, when the lists of times are complete.
    void Finalize() override {
        ConsoleReporter::Finalize();
        const double engine = mean("BM_EngineStep"), bare = mean("BM_BareStep"),
                     build = mean("BM_BuildArena");
        std::printf("engine step %.1f us, bare step %.1f us: ratio engine/bare %.3f\n", engine * 1e6,
                    bare * 1e6, engine / bare);
        std::printf("arena build %.1f ms = %.0f engine steps\n", build * 1e3, build / engine);
    }

private:
    // Returns 0 for a benchmark that did not run, for instance when a filter left it out; a ratio
    // divided by it then prints as inf or nan.
    double mean(const std::string& name) {
        const auto& v = cpu_[name];
        double sum = 0;
        for (double x : v) sum += x;
        return v.empty() ? 0 : sum / static_cast<double>(v.size());
    }
    std::map<std::string, std::vector<double>> cpu_;
};

} // namespace

int main(int argc, char** argv) {
    vt::Log::setEcho(false);
    // Builds and steps one side only, so an instruction count holds nothing of the other.
    if (argc == 3 && (!std::strcmp(argv[1], "engine") || !std::strcmp(argv[1], "bare"))) {
        const int steps = std::atoi(argv[2]);
        int retargets = 0;
        if (!std::strcmp(argv[1], "engine")) {
            EngineSide side(scratch());
            auto step = [&side] { side.world.frame(kStep); };
            warm(step);
            for (int i = 0; i < steps; ++i) step();
            retargets = side.retargets;
        } else {
            BareSide side;
            auto step = [&side] { side.step(); };
            warm(step);
            for (int i = 0; i < steps; ++i) step();
            retargets = side.retargets;
        }
        std::printf("%s: %d steps, %d arrivals\n", argv[1], steps, retargets);
        // Both sides are local to the branches above, so they are already destroyed when their
        // folder goes.
        std::filesystem::remove_all(scratch());
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    // Passing the reporter replaces the default console output; it still prints the usual table
    // through its base class.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::filesystem::remove_all(scratch());
    return 0;
}
