// The guards of a wave level, set on the hero one at a time at shrinking intervals; the level completes once
// all of them are dead. A wave level runs without civilians.
#pragma once

#include "platform/core/Object.h"
#include "platform/core/Registry.h"

#include <vector>

class EnemyAI;

class EnemyWaveController : public vt::Component {
public:
    std::vector<vt::Ref<EnemyAI>> enemies;

private:
    int enemyDiedCounter = 0;

public:
    int enemyActivationTime = 10;

    void start() override;
    // One wave step: counts the dead, wakes the next guard, and waits for the next step or completes.
    void StartEnemiesTracking();
    vt::Routine nextStep();
};
