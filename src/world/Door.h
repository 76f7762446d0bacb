// A lock-up gate: swings open when the hero walks into it while the level grants its key, and never closes
// again; prisoners behind it wait for it to open. The gate rides on a kinematic body, so that the level's
// navigation mesh runs through the gateway and only the gate itself holds the prisoners in.
#pragma once

#include "hero/HeroTriggerTargets.h"
#include "platform/core/Object.h"
#include "platform/core/Registry.h"

class Door : public vt::Component, public DoorTarget {
public:
    // The key to this gate is held (level data).
    bool isKeyExist = false;
    bool isGateOpen = false;

    // The hero walked into the gate: with the key it opens at once and the gate sound plays.
    void OpenDoor(SoundManager* pSoundManager) override;
};
