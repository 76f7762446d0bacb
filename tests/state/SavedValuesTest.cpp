// The preferences store and the saved keys: defaults, pending writes, saves, damage and kills mid-save.
#include "state/SavedValues.h"
#include "common/TempDir.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/prefs/Prefs.h"
#include "state/GameConstants.h"

#include <csignal>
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

TEST(SavedValues, AKillDuringSavesNeverLeavesATornState) {
    TempDir dir;
    std::string path = dir.file("prefs.sqlite");
    constexpr int kKeys = 8;
    constexpr int kIterations = 200;
    std::mt19937 rng(7);
    int torn = 0, lastSeen = 0, progressed = 0;
    for (int it = 0; it < kIterations; ++it) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            vt::Log::setEcho(false);
            close(ready[0]);
            PrefsStore store(path);
            // Every save writes one new value under every key; the parent hears of the first one.
            for (int v = store.getInt("k0", 0) + 1;; ++v) {
                for (int k = 0; k < kKeys; ++k) store.setInt("k" + std::to_string(k), v);
                store.save();
                if (ready[1] >= 0) {
                    [[maybe_unused]] ssize_t n = write(ready[1], "x", 1);
                    close(ready[1]);
                    ready[1] = -1;
                }
            }
        }
        close(ready[1]);
        char byte;
        [[maybe_unused]] ssize_t got = read(ready[0], &byte, 1);
        close(ready[0]);
        usleep(std::uniform_int_distribution<int>(0, 8000)(rng));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        PrefsStore after(path);
        int v0 = after.getInt("k0", 0);
        for (int k = 1; k < kKeys; ++k)
            if (after.getInt("k" + std::to_string(k), 0) != v0) ++torn;
        EXPECT_GT(v0, lastSeen) << "the save the child reported survived, and values never go back";
        if (v0 > lastSeen) ++progressed;
        lastSeen = v0;
    }
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(progressed, kIterations);
    std::printf("kill -9 durability: %d iterations, %d saves reached, %d torn values\n", kIterations,
                lastSeen, torn);
}

} // namespace
