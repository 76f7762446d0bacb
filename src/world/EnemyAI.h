// A guard: stands at its post or patrols its way points, notices the hero within its range, chases him on the
// navigation mesh, strikes at its own rhythm, takes hits behind a health bar and dies; some fail the level.
#pragma once

#include "platform/core/Object.h"
#include "platform/core/Registry.h"

#include <string>
#include <vector>

namespace vt {
class NavMeshAgent;
class Animation;
class Rigidbody;
} // namespace vt
class HeroCtrl;
class SoundManager;

class EnemyAI : public vt::Component {
public:
    bool isAlwaysTracking = false;
    bool isAlwaysFollowAfterTracking = false;
    bool hasWeapon = false;
    bool isLevelFailWhenCaught = false;
    bool isDelayedRequired = false;
    // The guard carries a shield: arrows and throwing stars do nothing to it.
    bool isArrowAndSurrikenAccepted = false;
    bool isTalking = false;
    bool isSitting = false;
    float patrolSpeed = 2;
    float atTargetWaitTime = 3;
    float rangeDistance = 3;
    float hitDelayTime = 2;
    int currentHealth = 100;
    std::vector<vt::Ref<vt::Transform>> patrolWayPoints;
    vt::Ref<vt::GameObject> player;

private:
    vt::Ref<vt::NavMeshAgent> nav;
    vt::Ref<vt::Animation> ani;
    vt::Ref<vt::Rigidbody> reg;
    float waitAtTargetTimer = 0;
    int wayPointIndex = 0;

public:
    bool isPatrolling = false;
    bool isStartTracking = false;
    bool isDied = false;
    bool isGotHit = false;
    bool isReached = false;
    vt::Ref<vt::GameObject> bloodParticle;
    vt::Ref<vt::GameObject> mapArrow;

private:
    vt::WaitForSeconds attackingDelayTime;
    vt::Ref<HeroCtrl> mPlayerController;
    int totalHealth = 0;
    vt::Ref<SoundManager> mSoundManager;

public:
    vt::Ref<vt::GameObject> healthBar;

private:
    bool isHealthBarAttached = false;

public:
    void start() override;
    void update() override;
    void onCollisionEnter(const vt::Collision& collision) override;

    // A hit of `healthReduce` (the bonus already added); `isDefend` lets the guard block it half the time.
    void GotHit(int healthReduce, bool isDefend, bool isArrow);
    void showDeathAnimation();
    void InitAgent();
    void SetNextTarget();
    void WalkOrRun(bool isRun);
    void Patrol();
    void Track();

    // The attack rhythm: every attack interval, a strike clip while the guard stands at striking distance.
    vt::Routine HittingToPlayerWithWeapon();
    vt::Routine HittingToPlayerWithoutWeapon();
    // After death: the body stops taking part in physics, navigation and the markers.
    vt::Routine DisableNavigation();
    // The hero is caught: every guard hunts him, the game runs at a tenth of its speed, then the level fails.
    vt::Routine showLevelFailed();

    int getTotalHealth() const { return totalHealth; }
    float attackInterval() const { return attackingDelayTime.seconds; }
    bool healthBarAttached() const { return isHealthBarAttached; }

private:
    vt::Routine attackRhythm(bool armed);
    float strikingDistance() const { return hasWeapon ? 2.5f : 2.0f; }
    // Where the guard walks when patrolling: its current way point, or for a guard without way points the
    // post it started at.
    vt::Vec3 patrolTarget() const;
    bool hasPatrol() const { return patrolWayPoints.size() >= 2; }
    void giveUp();
    // The agent stopped and the body held still, as at a post or at striking distance.
    void standStill();
    // The clip of a guard at its post: talking, sitting or idle.
    std::string postClip() const;
    void crossFade(const std::string& clip);
    bool playing(const char* clip) const;
    void setKinematic(bool on);
    void enableAgent();
    void sendAgent(vt::Vec3 target);
    void setStoppingDistance(float d);
    void playSound(int id);
    void playVoice(int id);
    void findHero();
    float heroDistance() const;
    bool heroAlive() const;

    vt::Vec3 post_;
    bool levelFailedRunning_ = false;
    // The strike under way has already reached the hero: a blow lands once, however many of the guard's
    // parts touch him while it plays.
    bool strikeLanded_ = false;
    // The arrow or star that struck last: one whose body touches the guard twice in a step strikes once.
    vt::Ref<vt::GameObject> lastProjectile_;
};
