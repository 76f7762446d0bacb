// The wave steps of a wave level.
#include "world/EnemyWaveController.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "state/GameConstants.h"
#include "world/EnemyAI.h"

VT_COMPONENT(EnemyWaveController) {
    t.field("enemies", &EnemyWaveController::enemies);
    t.field("enemyActivationTime", &EnemyWaveController::enemyActivationTime);
    t.method("StartEnemiesTracking", &EnemyWaveController::StartEnemiesTracking);
}

void EnemyWaveController::start() {
    if (vt::GameObject* civilians = world().find("Civillions")) world().destroy(civilians);
}

void EnemyWaveController::StartEnemiesTracking() {
    // Counted afresh from the whole list at each step, so no death is counted twice.
    enemyDiedCounter = 0;
    if (enemies.empty())
        vt::Log::write("EnemyWaveController: " + vt::objectPath(gameObject()) +
                       " has no guards in its wave; the wave is won at once");
    bool woken = false;
    for (const auto& ref : enemies) {
        EnemyAI* guard = ref;
        // A guard destroyed with its object counts as dead.
        if (!guard || guard->isDied) {
            ++enemyDiedCounter;
            continue;
        }
        // At most one guard is woken per step, the first living one that is not hunting yet. Once
        // all are awake, further steps only count the dead.
        if (!woken && !guard->isAlwaysTracking) {
            guard->isAlwaysTracking = true;
            guard->isAlwaysFollowAfterTracking = true;
            guard->rangeDistance = 3;
            woken = true;
        }
    }
    // The cut comes before the wait: a value of 10 gives waits of 9, 8, 7 and so on down to 3,
    // where it stays.
    if (enemyActivationTime > 3) --enemyActivationTime;
    if (enemyDiedCounter < static_cast<int>(enemies.size()))
        startRoutine(nextStep());
    else
        GameConstants::currentGameState = GameConstants::GameState::LevelCompleted;
}

// Each step starts the next, so the steps form a single chain; calling StartEnemiesTracking()
// again during a wave would start a second one beside it.
vt::Routine EnemyWaveController::nextStep() {
    co_await vt::WaitForSeconds(static_cast<float>(enemyActivationTime));
    StartEnemiesTracking();
}
