// The preferences store and the saved keys: defaults, pending writes, saves, damage and kills mid-save.
#include "state/SavedValues.h"
#include "common/TempDir.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/prefs/Prefs.h"
#include "state/GameConstants.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

using vt::Prefs;
using vt::PrefsStore;
using vt::test::TempDir;

namespace {

struct StoreFixture {
    TempDir dir;
    std::string path = dir.file("prefs.sqlite");
    std::unique_ptr<PrefsStore> store = std::make_unique<PrefsStore>(path);
    StoreFixture() {
        Prefs::use(store.get());
        vt::resetProcessState();
        vt::Log::setEcho(false);
    }
    ~StoreFixture() { Prefs::use(nullptr); }
    // As if the game were started again: what was saved survives, pending writes do not.
    void restart() {
        store = std::make_unique<PrefsStore>(path);
        Prefs::use(store.get());
    }
};

TEST(SavedValues, AFreshInstallReadsDefaults) {
    StoreFixture f;
    EXPECT_EQ(SavedValues::coins(), 0);
    GameConstants::unlockedLevel = 3;
    EXPECT_EQ(SavedValues::refreshUnlockedLevel(), 3) << "an absent level key leaves the in-memory value";
    SavedValues::loadCharacterUnlocked();
    EXPECT_EQ(GameConstants::characterUnlocked, (std::array<bool, 5>{true, false, false, false, false}));
    EXPECT_EQ(SavedValues::consent(), 0);
    EXPECT_FALSE(SavedValues::flag(SavedValues::PriestIntroduced));
    EXPECT_EQ(SavedValues::ninjaKey(3), "Ninja3");
    EXPECT_EQ(SavedValues::ninjaSwordKey(2), "NinjaSword2");
}

TEST(SavedValues, PendingWritesAreVisibleAtOnceButLastOnlyOnceSaved) {
    StoreFixture f;
    SavedValues::setConsent(2);
    EXPECT_EQ(SavedValues::consent(), 2) << "readers in the same run see the write";
    f.restart();
    EXPECT_EQ(SavedValues::consent(), 0) << "no save covered it";
    SavedValues::setConsent(2);
    SavedValues::setCoinsAndSave(140);
    f.restart();
    EXPECT_EQ(SavedValues::consent(), 2) << "the next save of any value made it permanent";
    EXPECT_EQ(SavedValues::coins(), 140);
    SavedValues::saveNinjaOwned(2);
    f.restart();
    SavedValues::loadCharacterUnlocked();
    EXPECT_EQ(GameConstants::characterUnlocked, (std::array<bool, 5>{true, false, true, false, false}));
}

TEST(SavedValues, HandEditedValuesOutsideTheirRangesAreClamped) {
    StoreFixture f;
    struct Case {
        int stored, level, consent;
    } cases[] = {{12, 9, 2}, {-3, 0, 0}, {5, 5, 2}};
    for (const auto& c : cases) {
        Prefs::setInt(SavedValues::unlockedLevel_ep, c.stored);
        Prefs::setInt(SavedValues::ConsentValue, c.stored);
        EXPECT_EQ(SavedValues::refreshUnlockedLevel(), c.level) << c.stored;
        EXPECT_EQ(SavedValues::consent(), c.consent) << c.stored;
    }
    Prefs::setInt(SavedValues::coinsInHand, -50);
    EXPECT_EQ(SavedValues::coins(), 0);
}

TEST(SavedValues, ADamagedDatabaseIsSetAsideAndTheGameStartsOnDefaults) {
    TempDir dir;
    std::string path = dir.file("prefs.sqlite");
    const std::string garbage(4096, '\x5a');
    std::ofstream(path, std::ios::binary) << garbage;
    vt::Log::setEcho(false);
    vt::Log::clearCapture();
    PrefsStore store(path);
    ASSERT_TRUE(store.setAside().has_value());
    std::ifstream kept(*store.setAside(), std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, garbage) << "the damaged file is kept as it was";
    EXPECT_EQ(vt::Log::captured().size(), 1u);
    EXPECT_TRUE(vt::Log::contains("moved to"));
    EXPECT_EQ(store.getInt("coinsInHand", 0), 0);
    store.setInt("coinsInHand", 9);
    EXPECT_TRUE(store.save());
    EXPECT_EQ(PrefsStore(path).getInt("coinsInHand", 0), 9) << "the fresh database works";
}

// What a killed writer reported before it died: every value it sent down the pipe, read to the end.
int lastReported(int fd) {
    int value = 0, last = 0;
    while (read(fd, &value, sizeof value) == static_cast<ssize_t>(sizeof value)) last = value;
    return last;
}

// After a kill: every key holds one value, at least the last save reported, at most the one after it.
struct KillCounts {
    int iterations = 0, torn = 0, lost = 0, last = 0;
    void check(const std::string& path, int reported, int kKeys) {
        ++iterations;
        PrefsStore after(path);
        int v0 = after.getInt("k0", 0);
        for (int k = 1; k < kKeys; ++k)
            if (after.getInt("k" + std::to_string(k), 0) != v0) ++torn;
        if (v0 < reported || v0 < last) ++lost;
        last = std::max(v0, reported);
    }
};

TEST(SavedValues, AKillDuringSavesNeverLeavesATornState) {
    TempDir dir;
    std::string path = dir.file("prefs.sqlite");
    constexpr int kKeys = 8;
    constexpr int kIterations = 200;
    std::mt19937 rng(7);
    KillCounts counts;
    for (int it = 0; it < kIterations; ++it) {
        int reports[2];
        ASSERT_EQ(pipe(reports), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            vt::Log::setEcho(false);
            close(reports[0]);
            PrefsStore store(path);
            // Every save writes one new value under every key and reports it once it is made permanent.
            for (int v = store.getInt("k0", 0) + 1;; ++v) {
                for (int k = 0; k < kKeys; ++k) store.setInt("k" + std::to_string(k), v);
                if (!store.save()) continue;
                [[maybe_unused]] ssize_t n = write(reports[1], &v, sizeof v);
            }
        }
        close(reports[1]);
        // The first report, then a random moment, usually in the middle of a later save.
        int first = 0;
        [[maybe_unused]] ssize_t got = read(reports[0], &first, sizeof first);
        usleep(std::uniform_int_distribution<int>(0, 8000)(rng));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        int reported = std::max(first, lastReported(reports[0]));
        close(reports[0]);
        counts.check(path, reported, kKeys);
        EXPECT_GT(reported, 0);
    }
    EXPECT_EQ(counts.torn, 0);
    EXPECT_EQ(counts.lost, 0) << "the last save reported before each kill survived, and values never go back";
    std::printf("kill -9 of the store: %d kills, %d saves reached, %d torn values, %d lost saves\n",
                counts.iterations, counts.last, counts.torn, counts.lost);
}

// One run of the game binary on `script`, killed after `killAfterUs` microseconds (never when negative);
// what it printed.
std::string runGame(const std::string& script, const std::string& dataDir, int killAfterUs) {
    int out[2];
    if (pipe(out) != 0) return {};
    pid_t game = fork();
    if (game == 0) {
        dup2(out[1], STDOUT_FILENO);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, STDERR_FILENO);
        // A cross-built binary runs under its emulator, as every other test that starts the game does.
        const char* emulator = VT_EMULATOR;
        if (*emulator)
            execlp(emulator, emulator, VT_BINARY_DIR "/vanteroth", "sim", script.c_str(), "--data-dir",
                   dataDir.c_str(), nullptr);
        else
            execl(VT_BINARY_DIR "/vanteroth", "vanteroth", "sim", script.c_str(), "--data-dir",
                  dataDir.c_str(), nullptr);
        _exit(127);
    }
    close(out[1]);
    if (killAfterUs >= 0) {
        usleep(static_cast<useconds_t>(killAfterUs));
        kill(game, SIGKILL);
    }
    std::string lines;
    char buf[512];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) lines.append(buf, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(game, &status, 0);
    return lines;
}

// The same through the game binary: each run stores one new value under every key, then prints, and is
// killed at a random moment of its start-up, its save or its end.
TEST(SavedValues, AKillOfTheGameDuringItsSaveNeverLeavesATornState) {
    TempDir dir;
    const std::string data = dir.file("data"), path = data + "/prefs.sqlite", script = dir.file("save.json");
    constexpr int kKeys = 8;
    constexpr int kIterations = 60;
    auto writeScript = [&](int value) {
        std::string prefs;
        for (int k = 0; k < kKeys; ++k)
            prefs += (k ? ", \"k" : "\"k") + std::to_string(k) + "\": " + std::to_string(value);
        std::ofstream(script) << "{\"prefs\": {" << prefs << "}, \"steps\": [{\"print\": \"Scene.name\"}]}";
    };
    // How long a whole run takes on this machine and build, so that the kills spread over all of it.
    writeScript(0);
    auto started = std::chrono::steady_clock::now();
    ASSERT_NE(runGame(script, data, -1).find("\"print\""), std::string::npos);
    const auto runUs =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started)
            .count();
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> moment(0, static_cast<int>(runUs * 3 / 2));
    KillCounts counts;
    int printed = 0;
    for (int it = 1; it <= kIterations; ++it) {
        writeScript(it);
        // The print comes after the save: a run that printed had made its values permanent.
        bool reported = runGame(script, data, moment(rng)).find("\"print\"") != std::string::npos;
        printed += reported;
        counts.check(path, reported ? it : 0, kKeys);
    }
    EXPECT_EQ(counts.torn, 0);
    EXPECT_EQ(counts.lost, 0) << "every run that printed kept its values";
    EXPECT_GT(printed, 0) << "some runs got as far as their print";
    EXPECT_LT(printed, kIterations) << "some runs were killed before it";
    std::printf(
        "kill -9 of the game: %d kills (a whole run takes %lld ms), %d runs reported their save, last "
        "value %d, %d torn, %d lost\n",
        counts.iterations, static_cast<long long>(runUs / 1000), printed, counts.last, counts.torn,
        counts.lost);
}

} // namespace
