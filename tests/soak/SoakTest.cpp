// The soak: the whole game headless under a seeded list of random inputs (buttons, keys, axes, clicks on
// whatever buttons are showing, time scales) across every scene there is, with scene reloads, for a few
// simulated minutes. The memory held at the end must be within 5% of what it was once every scene had been
// loaded. VT_SOAK_FRAMES and VT_SOAK_SEED change the length and the list (see README).
#include "app/GameSession.h"
#include "common/TempDir.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/video/VideoSystem.h"
#include "state/GameConstants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <random>
#include <unistd.h>

#ifdef __SANITIZE_ADDRESS__
// The sanitizer runtime's count of live heap bytes (GCC ships no header declaring it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

using namespace vt;

constexpr float kFrame = 1.0f / 60;

// Resident memory in MB, after handing freed memory back so that only what is held counts.
double residentMb() {
    malloc_trim(0);
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The memory the check holds to: the live heap, which is what the game holds. Resident memory also counts
// the allocator's free pages that scenes of other sizes leave scattered between live blocks (and under the
// address sanitizer a quarantine of up to 256 MB), which level off but do not say what was kept.
double heldMb() {
#ifdef __SANITIZE_ADDRESS__
    return static_cast<double>(__sanitizer_get_current_allocated_bytes()) / (1024.0 * 1024.0);
#else
    // Blocks past the allocator's mmap threshold (atlases, sprites, physics pools) are counted apart from the
    // arenas; the threshold moves up as such blocks are freed, so the same block may land in either.
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
#endif
}

uint64_t envOr(const char* name, uint64_t fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtoull(v, nullptr, 10) : fallback;
}

// Every scene file of the game, build list or not.
std::vector<std::string> everyScene() {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(VT_SOURCE_DIR "/assets/scenes"))
        if (e.path().extension() == ".json" && e.path().stem() != "build") out.push_back(e.path().stem());
    std::sort(out.begin(), out.end());
    return out;
}

// One random input; the list of them is made from the seed before the run.
struct Step {
    enum Kind { Press, HoldKey, Axis, Click, Wait, Load, TimeScale } kind;
    std::string name;
    float value = 0;
    int frames = 1;
};

std::vector<Step> randomSteps(uint64_t seed, size_t count, const std::vector<std::string>& scenes) {
    static const char* buttons[] = {"Jump", "Punch", "Kick", "SelectWeapon", "Climb", "Throw", "CamControl"};
    static const char* keys[] = {"w", "a", "s", "d", "Space", "Escape", "1", "2", "c", "e", "g", "v", "x"};
    static const char* axes[] = {"Horizontal", "Vertical", "Mouse X", "Mouse Y"};
    static const float scales[] = {0.1f, 0.5f, 1, 1, 1};
    std::mt19937_64 rng(seed);
    auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
    std::vector<Step> steps;
    for (size_t i = 0; i < count; ++i) {
        Step s{Step::Wait, "", 0, 1 + static_cast<int>(pick(30))};
        switch (pick(20)) {
        case 0 ... 4:
            s.kind = Step::Press, s.name = buttons[pick(std::size(buttons))];
            break;
        case 5 ... 7:
            s.kind = Step::HoldKey, s.name = keys[pick(std::size(keys))];
            break;
        case 8 ... 11:
            s.kind = Step::Axis, s.name = axes[pick(std::size(axes))];
            s.value = static_cast<float>(static_cast<int>(pick(201)) - 100) / 100.0f;
            break;
        case 12 ... 14:
            s.kind = Step::Click;
            break;
        case 15:
            s.kind = Step::Load, s.name = scenes[pick(scenes.size())];
            break;
        case 16:
            s.kind = Step::TimeScale, s.value = scales[pick(std::size(scales))];
            break;
        default:
            break;
        }
        steps.push_back(s);
    }
    return steps;
}

struct Soak {
    World& world;
    std::mt19937_64 rng;
    uint64_t frames = 0;
    int reloads = 0;

    void run(int n) {
        for (int i = 0; i < n; ++i, ++frames) tickGame(world, kFrame);
    }
    // A click on one of the buttons on screen, as a player's tap would land.
    void clickSomething() {
        std::vector<Button*> showing;
        for (const auto& o : world.objects())
            if (auto* b = o->getComponent<Button>(); b && b->isActiveAndEnabled() && b->interactable)
                showing.push_back(b);
        if (!showing.empty()) showing[static_cast<size_t>(rng() % showing.size())]->click();
    }
    void play(const Step& s) {
        InputState& in = world.input();
        switch (s.kind) {
        case Step::Press:
            in.setButton(s.name, true);
            run(1);
            in.setButton(s.name, false);
            break;
        case Step::HoldKey:
            in.setKey(s.name, true);
            run(s.frames);
            in.setKey(s.name, false);
            break;
        case Step::Axis:
            in.setAxis(s.name, s.value);
            break;
        case Step::Click:
            clickSomething();
            break;
        case Step::Load:
            world.loadScene(s.name);
            ++reloads;
            break;
        case Step::TimeScale:
            world.time().timeScale = s.value;
            break;
        case Step::Wait:
            break;
        }
        run(s.frames);
    }
};

TEST(Soak, RandomInputAcrossEverySceneKeepsMemoryFlat) {
    const uint64_t target = envOr("VT_SOAK_FRAMES", 3 * 60 * 60);
    const uint64_t seed = envOr("VT_SOAK_SEED", 1);
    Log::setEcho(false);
    resetProcessState();
    Assets::setRoot(VT_SOURCE_DIR "/assets");
    test::TempDir data;
    SessionOptions options;
    options.dataDir = data.path();
    options.seed = seed;
    GameSession session(options);
    World& world = session.world();
    const std::vector<std::string> scenes = everyScene();
    ASSERT_GE(scenes.size(), 4u);

    // First every scene once, so that each one's assets are in; that is the memory to hold to.
    Soak soak{world, std::mt19937_64(seed)};
    for (const std::string& name : scenes) {
        ASSERT_TRUE(world.loadSceneNow(name)) << name;
        ++soak.reloads;
        soak.run(30);
    }
    // The gameplay scene builds the current level only, and the soak's clicks move on to others (the level
    // end's next and restart buttons): each level once as well.
    for (int level = GameConstants::Total_Levels_In_Game - 1; level >= 0; --level) {
        GameConstants::currentLevel = level;
        ASSERT_TRUE(world.loadSceneNow(GameConstants::GAMEPLAY_SCREEN));
        soak.run(30);
    }
    // Assets the previous scene used stay cached until they are released; both measures release them first,
    // so that what counts is only what nothing can free any more.
    ASSERT_TRUE(world.loadSceneNow(GameConstants::MAIN_SCREEN));
    soak.run(30);
    world.unloadUnusedAssets();
    // The log's capture keeps its last lines for tests to read (at most a few thousand); it is not the
    // game's.
    Log::clearCapture();
    const double baseline = heldMb();
    std::printf("soak: seed %llu, %zu scenes; after the first load of each: %.1f MB resident, %.1f MB held\n",
                static_cast<unsigned long long>(seed), scenes.size(), residentMb(), baseline);

    const std::vector<Step> steps = randomSteps(seed, 1024, scenes);
    uint64_t nextReport = target / 4;
    for (size_t i = 0; soak.frames < target; ++i) {
        soak.play(steps[i % steps.size()]);
        if (soak.frames >= nextReport) {
            std::printf("soak: %llu frames, %d loads, scene %s, %.1f MB resident, %.1f MB held\n",
                        static_cast<unsigned long long>(soak.frames), soak.reloads,
                        world.activeScene().c_str(), residentMb(), heldMb());
            nextReport += target / 4;
        }
    }
    // Measured in the scene of the baseline, so that only what the soak left behind counts.
    ASSERT_TRUE(world.loadSceneNow(GameConstants::MAIN_SCREEN));
    soak.run(30);
    world.unloadUnusedAssets();
    const bool nonFinite = Log::contains("non-finite");
    Log::clearCapture();
    const double end = heldMb();
    std::printf("soak: done after %llu frames (%.0f simulated minutes) and %d scene loads: %.1f MB resident, "
                "%.1f MB held, %+.1f%%\n",
                static_cast<unsigned long long>(soak.frames), static_cast<double>(soak.frames) * kFrame / 60,
                soak.reloads, residentMb(), end, (end / baseline - 1) * 100);
    EXPECT_GT(soak.reloads, static_cast<int>(scenes.size()));
    EXPECT_LE(end, baseline * 1.05) << "the memory held grew by more than 5% over the soak";
    EXPECT_FALSE(nonFinite) << "no non-finite value reached an object";
}

} // namespace
