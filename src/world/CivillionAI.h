// A townsman, the priest or a prisoner: strolls between way points and flinches when the hero comes close;
// the priest blesses the hero with a shield once; prisoners wait for their gate and run for the exit. Any
// weapon that reaches a civilian kills it.
#pragma once

#include "platform/core/Object.h"
#include "platform/core/Registry.h"

#include <string>

namespace vt {
class NavMeshAgent;
class Animation;
class Rigidbody;
} // namespace vt
class Door;
class SoundManager;

class CivillionAI : public vt::Component {
public:
    bool isPriest = false;
    bool isMale = false;
    bool isPrisoner = false;
    float atTargetWaitTime = 1;
    // A container whose children are the way points, in order.
    vt::Ref<vt::Transform> patrolWayPoints;
    vt::Ref<Door> mDoor;
    vt::Ref<vt::Transform> mExitPoint;

private:
    vt::Ref<vt::NavMeshAgent> nav;
    vt::Ref<vt::Animation> ani;
    vt::Ref<vt::Rigidbody> reg;
    float waitAtTargetTimer = 0;

public:
    int wayPointIndex = 0;

private:
    bool isTrackOnExitPoint = false;

public:
    bool isDied = false;

private:
    bool isTerrified = false;
    vt::Ref<SoundManager> mSoundManager;

public:
    vt::Ref<vt::GameObject> shieldParticleEffect;

    void start() override;
    void update() override;
    void onTriggerEnter(vt::Collider& other) override;
    void onCollisionEnter(const vt::Collision& collision) override;

    // Any hit: the civilian falls where it stands and the game counts it.
    void showDiedCivilion();
    void SetNextTarget();
    void WalkOrRun(bool isRun);
    void Patrol();
    // Every 20 seconds the civilian walks on to its next way point, also when still on its way.
    vt::Routine reRoute();
    // The hero came close: the priest blesses him (once) or waits, anyone else cowers; then it runs off.
    vt::Routine terrified(vt::Ref<vt::GameObject> hero);

    bool frightened() const { return isTerrified; }
    bool escaping() const { return isTrackOnExitPoint; }

private:
    int wayPointCount() const { return patrolWayPoints ? patrolWayPoints->childCount() : 0; }
    void advance();
    void crossFade(const std::string& clip);
    bool playing(const char* clip) const;
    void setKinematic(bool on);
};

// An onlooker: keeps turning toward its target and cheers, every three seconds.
class ChangeCivillionAnimations : public vt::Component {
    vt::WaitForSeconds delay{3};

public:
    vt::Ref<vt::Transform> pPlayer;

    void start() override;
    vt::Routine cheer();
};
