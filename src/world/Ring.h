// A goal ring: the hero walks into it and it checks the current level's goal against the kill counters,
// completing the level, failing it when the goal can no longer be met, or showing the objective again.
#pragma once

#include "hero/HeroTriggerTargets.h"
#include "platform/core/Object.h"
#include "platform/core/Registry.h"

class Ring : public vt::Component, public RingTarget {
public:
    // A further ring this one switches on (level 7's chain); unset on the last ring.
    vt::Ref<vt::GameObject> nextRing;

private:
    int totalEnemies = -1;

public:
    void checkNextState(vt::Transform* player, SoundManager* pSoundManager) override;
    // The treasure chest of level 8: it opens, its contents show after 2 seconds, the level ends 13 later.
    vt::Routine openTreasure();

private:
    void complete(SoundManager* pSoundManager);
    void showObjective();
    // With `need` hits counted by `counter`, fails the level when too few guards still stand to get them.
    void feasible(int need, int counter);
};
