// Level data that is missing or wrong, one case a row: each object says what is wrong with it by name in the
// log, behaves as the game's failure rules say, and nothing crashes.
#include "platform/anim/Animation.h"
#include "platform/core/Log.h"
#include "platform/nav/NavMeshAgent.h"
#include "state/GameConstants.h"
#include "world/Door.h"
#include "world/EnemyWaveController.h"
#include "world/Ring.h"
#include "world/WorldTestSupport.h"

#include <functional>

#include <gtest/gtest.h>

namespace {

using namespace worldtest;

// A civilian of the given kind named "Faulty" where the cases put it, and the check that it stayed there.
std::function<bool()> staysPut(Yard& y, const char* kind) {
    CivillionAI& c = y.civilian(kind, {3, 0, -3});
    // The new name must be in place before the yard runs, because the expected log lines are
    // looked up by it.
    c.gameObject().name = "Faulty";
    // The lambda holds the civilian itself, not the local name for it, so it stays usable after
    // this function returns, for as long as the yard lives.
    return [&c] { return distance(c.transform().position(), {3, 0, -3}) < 0.3f; };
}

// Each row builds one faulty object in a yard of its own, lets time run, then looks for the log
// line and calls the returned check once. A check may itself act on the object, as the rows that
// strike a guard do.
TEST(BadInput, EachFaultyObjectSaysWhatIsWrongByNameAndCarriesOn) {
    struct Case {
        const char* what;
        // Builds the faulty object, named "Faulty", and returns a check of what it then does.
        std::function<std::function<bool()>(Yard&)> make;
        // Part of the line that must be in the log before the check is called, so a message first
        // caused by the check's own hit would come too late.
        const char* logged;
    } cases[] = {
        {"a guard with fewer than two way points keeps to its post",
         [](Yard& y) {
             EnemyAI& g = y.guard("Guard", {2, 0, 2}, {{6, 0, 2}});
             g.gameObject().name = "Faulty";
             return std::function<bool()>(
                 [&g] { return !g.isPatrolling && g.getComponent<Animation>()->IsPlaying("idle"); });
         },
         "Faulty has a single way point"},
        {"a guard with a missing way point keeps to its post",
         [](Yard& y) {
             EnemyAI& g = y.guard("Guard", {2, 0, 2});
             g.gameObject().name = "Faulty";
             // Two entries, so the list is long enough and only the null one is at fault.
             g.patrolWayPoints = {&y.world.createObject("WayPoint").transform(), nullptr};
             return std::function<bool()>([&g] { return !g.isPatrolling; });
         },
         "Faulty has a missing way point"},
        {"a guard without a health-bar template takes hits without a bar",
         [](Yard& y) {
             EnemyAI& g = y.guard("Guard", {2, 0, 2});
             g.gameObject().name = "Faulty";
             g.healthBar = nullptr;
             return std::function<bool()>([&g] {
                 // Full health is 100 here: a hit of 30 leaves 70. A second call of this check
                 // would leave 40 and fail.
                 g.GotHit(30, false, false);
                 return g.currentHealth == 70 && !g.healthBar && g.transform().childCount() > 0;
             });
         },
         "Faulty has no health-bar template"},
        {"a guard without its clips plays none and still dies",
         [](Yard& y) {
             EnemyAI& g = y.guard("Guard", {2, 0, 2});
             g.gameObject().name = "Faulty";
             // Both the list and the default clip go, so no clip is left to fall back on.
             g.getComponent<Animation>()->clips.clear();
             g.getComponent<Animation>()->clip = nullptr;
             return std::function<bool()>([&g] {
                 g.GotHit(200, false, false);
                 return g.isDied;
             });
         },
         "Animation on Faulty: no clip named"},
        {"a guard standing off the navigation mesh stays put",
         [](Yard& y) {
             // Two valid way points give the guard somewhere to walk, so staying within 0.01 is
             // down to the missing mesh and not to a short patrol.
             EnemyAI& g = y.guard("Guard", {0, 0, 80}, {{0, 0, 84}, {4, 0, 84}});
             g.gameObject().name = "Faulty";
             return std::function<bool()>([&g] {
                 return distance(g.transform().position(), {0, 0, 80}) < 0.01f;
             });
         },
         "Faulty': not on the navigation mesh"},
        {"a civilian without a way-point container stays", [](Yard& y) { return staysPut(y, "CivilianMan"); },
         "Faulty has no way points"},
        {"a prisoner without a gate waits for ever", [](Yard& y) { return staysPut(y, "Prisoner"); },
         "prisoner Faulty has no gate"},
        {"a prisoner whose gate opens without an exit stays in the level",
         [](Yard& y) {
             CivillionAI& c = y.civilian("Prisoner", {3, 0, -3});
             c.gameObject().name = "Faulty";
             GameObject& gate = y.world.createObject("Gate");
             c.mDoor = &gate.addComponent<Door>();
             // Opened directly, without OpenDoor and its key; mExitPoint is left unset, which is
             // the fault under test.
             c.mDoor->isGateOpen = true;
             // The check asks whether the prisoner still exists, which a plain reference to a
             // destroyed object could not answer.
             vt::Ref<GameObject> self = &c.gameObject();
             return std::function<bool()>([self] { return bool(self); });
         },
         "prisoner Faulty has no exit"},
        {"a ring in a level outside the goal table changes nothing",
         [](Yard& y) {
             GameObject& r = y.world.createObject("Faulty");
             Ring& ring = r.addComponent<Ring>();
             GameConstants::currentLevel = 40;
             // Called while the row is being built, so its log line is written before any frame
             // has run.
             ring.checkNextState(&y.ninja->transform(), nullptr);
             return std::function<bool()>(
                 [] { return GameConstants::currentGameState == GameConstants::GameState::GamePlay; });
         },
         "Faulty is in level 40, which has no ring goal"},
        {"an empty wave list is won at once",
         [](Yard& y) {
             GameObject& w = y.world.createObject("Faulty");
             w.addComponent<EnemyWaveController>().StartEnemiesTracking();
             return std::function<bool()>(
                 [] { return GameConstants::currentGameState == GameConstants::GameState::LevelCompleted; });
         },
         "Faulty has no guards in its wave"},
    };
    for (const auto& c : cases) {
        Yard y;
        // Cleared after the yard is set up and before the row is built: earlier lines cannot
        // satisfy this row, and lines written during building are kept.
        Log::clearCapture();
        auto holds = c.make(y);
        y.seconds(1.5f);
        EXPECT_TRUE(Log::contains(c.logged)) << c.what;
        EXPECT_TRUE(holds()) << c.what;
        // Runs on after the check, so that what its hits set off, such as a death without clips,
        // also plays out without a crash.
        y.seconds(0.5f);
    }
}

} // namespace
