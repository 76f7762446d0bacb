// Civilians: start-up way-point choice, strolling and lingering, re-routing, fright, the priest's blessing,
// prisoners' escape, death by any hit; and the onlookers' cheering.
#include "world/CivillionAI.h"

#include "hero/HeroCtrl.h"
#include "platform/anim/Animation.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "sound/SoundManager.h"
#include "state/GameConstants.h"
#include "world/CrowdLayer.h"
#include "world/Door.h"
#include "world/PlayerWeapon.h"

using vt::GameObject;
using vt::Vec3;

namespace {

// Runs the civilians of a level and the onlookers who cheer. start chooses a first way point and
// launches the re-routing routine; update then sends walkers to Patrol and holds prisoners until
// their gate opens. Patrol, reRoute and terrified all move the shared wayPointIndex on and set off
// through SetNextTarget, so one can cut short what another began. The player entering the trigger
// starts the fright or the priest's blessing. Once isDied is set, update stops steering and
// reRoute ends at its next wake.
constexpr float kNearWayPoint = 10;
constexpr float kReRouteSeconds = 20;
constexpr float kFrightSeconds = 2;
constexpr float kShieldEffectHeight = 0.656f;

} // namespace

VT_COMPONENT(CivillionAI) {
    t.field("isPriest", &CivillionAI::isPriest);
    t.field("isMale", &CivillionAI::isMale);
    t.field("isPrisoner", &CivillionAI::isPrisoner);
    t.field("atTargetWaitTime", &CivillionAI::atTargetWaitTime);
    t.field("patrolWayPoints", &CivillionAI::patrolWayPoints);
    t.field("mDoor", &CivillionAI::mDoor);
    t.field("mExitPoint", &CivillionAI::mExitPoint);
    t.field("wayPointIndex", &CivillionAI::wayPointIndex);
    t.field("isDied", &CivillionAI::isDied);
    t.field("shieldParticleEffect", &CivillionAI::shieldParticleEffect);
    t.method("showDiedCivilion", &CivillionAI::showDiedCivilion);
}

void CivillionAI::start() {
    nav = getComponent<vt::NavMeshAgent>();
    ani = getComponent<vt::Animation>();
    reg = getComponent<vt::Rigidbody>();
    // The HUD hands civilians the sound manager in a level; it is the one scene object so tagged.
    if (GameObject* sm = world().findWithTag("SoundManager"))
        mSoundManager = sm->getComponent<SoundManager>();
    keepCrowdBodiesApart(*this);
    const std::string who = vt::objectPath(gameObject());
    if (!nav) vt::Log::write("CivillionAI: " + who + " has no navigation agent; it stays where it stands");
    if (isPrisoner) {
        crossFade("idle");
        // A prisoner has to reach the exit point itself, while walkers may stop 1 unit short of
        // theirs.
        if (nav) nav->stoppingDistance = 0;
        if (!mDoor) vt::Log::write("CivillionAI: prisoner " + who + " has no gate; it waits for ever");
    } else if (wayPointCount() == 0) {
        vt::Log::write("CivillionAI: " + who + " has no way points; it stays where it stands");
        crossFade("idle");
    } else {
        const int n = wayPointCount();
        const Vec3 here = transform().position();
        // Here -1 means none found yet. The loop takes the first child within 10 units, not the
        // nearest: with child 0 at 9 and child 1 at 3, child 0 is chosen.
        wayPointIndex = -1;
        for (int i = 0; i < n && wayPointIndex < 0; ++i)
            if (vt::distance(patrolWayPoints->getChild(i)->position(), here) <= kNearWayPoint)
                wayPointIndex = i;
        // Far from all of them: any but the last.
        if (wayPointIndex < 0) wayPointIndex = n > 1 ? vt::Random::range(0, n - 1) : 0;
        SetNextTarget();
        if (nav) nav->stoppingDistance = 1;
        startRoutine(reRoute());
    }
    // Replaces any value from the scene data, so that civilians do not all linger equally long.
    atTargetWaitTime = vt::Random::range(1.0f, 10.0f);
}

// Sets a walking pace each time; a caller that wants a run must call WalkOrRun(true) afterwards.
void CivillionAI::SetNextTarget() {
    if (wayPointCount() == 0) return;
    if (nav) nav->SetDestination(patrolWayPoints->getChild(wayPointIndex % wayPointCount())->position());
    WalkOrRun(false);
}

// Undoes the halt in Patrol, which makes the body kinematic and sets the speed to 0; a departure
// that skipped this would leave the civilian standing.
void CivillionAI::WalkOrRun(bool isRun) {
    setKinematic(false);
    if (nav) nav->speed = isRun ? 2.0f : 1.0f;
    crossFade(isRun ? "run" : "walking");
}

void CivillionAI::update() {
    // Comes before the early return, so it also runs for the dead and outside play.
    keepStrideWithAgent(ani, nav);
    if (isDied || GameConstants::currentGameState != GameConstants::GameState::GamePlay) return;
    if (!isPrisoner) {
        Patrol();
        return;
    }
    if (!mDoor || !mDoor->isGateOpen) return;
    // The exit is set as destination once, in the first update that finds the gate open; arrival
    // is tested from the next update on.
    if (!isTrackOnExitPoint) {
        isTrackOnExitPoint = true;
        if (!mExitPoint)
            vt::Log::write("CivillionAI: prisoner " + vt::objectPath(gameObject()) + " has no exit");
        if (nav && mExitPoint) nav->SetDestination(mExitPoint->position());
        WalkOrRun(true);
    } else if (nav && mExitPoint && nav->isOnNavMesh() && nav->remainingDistance() <= nav->stoppingDistance) {
        // Only a prisoner that walked its path is out: one stranded off the mesh has no path to measure.
        world().destroy(&gameObject());
    }
}

void CivillionAI::Patrol() {
    if (wayPointCount() == 0) return;
    // Without an agent this falls through, and the civilian counts as having arrived.
    if (nav && nav->remainingDistance() > nav->stoppingDistance) {
        transform().lookAt(patrolWayPoints->getChild(wayPointIndex % wayPointCount())->position());
        return;
    }
    // Idle already playing means the halt is done, so the clip is not faded in anew each frame.
    if (!playing("idle")) {
        setKinematic(true);
        crossFade("idle");
        if (nav) nav->speed = 0;
    }
    // Counts only time spent at a target and is cleared only when the wait is complete. If reRoute
    // cuts a 6-second wait short after 4, the next stop lasts about 2.
    waitAtTargetTimer += time().deltaTime();
    if (waitAtTargetTimer <= atTargetWaitTime) return;
    waitAtTargetTimer = 0;
    advance();
    SetNextTarget();
}

void CivillionAI::advance() {
    // Wraps round: with 4 way points, 3 is followed by 0.
    if (wayPointCount() > 0) wayPointIndex = (wayPointIndex + 1) % wayPointCount();
}

vt::Routine CivillionAI::reRoute() {
    for (;;) {
        co_await vt::WaitForSeconds(kReRouteSeconds);
        // Death can come during the wait, and a new target would set the body walking again.
        if (isDied) co_return;
        advance();
        SetNextTarget();
        WalkOrRun(false);
    }
}

void CivillionAI::onTriggerEnter(vt::Collider& other) {
    if (isTerrified || isDied || other.gameObject().tag != "Player") return;
    // Set before the routine starts, so that entering again during a fright does not start a
    // second one.
    isTerrified = true;
    startRoutine(terrified(&other.gameObject()));
}

// The hero is held as a Ref and tested before each use, because it may be gone after a wait. The
// shield comes after 2 seconds and the priest leaves after 4. A priest met while the shield is
// already visible only stops for 2 seconds, then runs on, and can still give the blessing later.
vt::Routine CivillionAI::terrified(vt::Ref<GameObject> hero) {
    if (nav) nav->speed = 0;
    if (isPriest && !GameConstants::isShieldVisible) {
        crossFade("dua");
        if (shieldParticleEffect)
            world().instantiate(*shieldParticleEffect,
                                transform().position() + Vec3{0, kShieldEffectHeight, 0}, vt::Quat{});
        if (hero) transform().lookAt(hero->transform().position());
        co_await vt::WaitForSeconds(kFrightSeconds);
        if (hero)
            if (auto* ctrl = hero->getComponent<HeroCtrl>()) ctrl->showShieldOnPlayer();
        co_await vt::WaitForSeconds(kFrightSeconds);
        // The blessing is given once: the priest leaves the level.
        world().destroy(&gameObject());
        // isTerrified stays set here, so a priest on its way out cannot start a second blessing.
        co_return;
    }
    if (!isPriest) {
        crossFade("terrified");
        if (mSoundManager) mSoundManager->PlayVoiceOverSound(isMale ? 7 : 6);
    }
    co_await vt::WaitForSeconds(kFrightSeconds);
    // A civilian killed during the wait must keep its death clip, which the run or idle clip would
    // replace.
    if (!isDied) {
        if (wayPointCount() > 0) {
            advance();
            SetNextTarget();
            WalkOrRun(true);
        } else {
            // A prisoner (or anyone without way points) has nowhere to run: it stays, idle, where it is.
            crossFade("idle");
        }
    }
    isTerrified = false;
}

// The object tagged "Weapon" is used up by the hit; what the hit does is left to its PlayerWeapon,
// and one without that component has no further effect.
void CivillionAI::onCollisionEnter(const vt::Collision& collision) {
    if (!collision.transform || collision.transform->gameObject().tag != "Weapon") return;
    GameObject& projectile = collision.transform->gameObject();
    world().destroy(&projectile);
    if (auto* weapon = projectile.getComponent<PlayerWeapon>()) weapon->WeaponAttack(transform());
}

void CivillionAI::showDiedCivilion() {
    // Keeps a second hit from counting the same death twice.
    if (isDied) return;
    ++GameConstants::CivillionDiedCounter;
    isDied = true;
    if (nav) nav->isStopped = true;
    if (auto* box = getComponent<vt::BoxCollider>()) box->setEnabled(false);
    if (auto* sphere = getComponent<vt::SphereCollider>()) sphere->setEnabled(false);
    // The upper bound of an integer range is left out, so this gives "death01" to "death05".
    crossFade("death0" + std::to_string(vt::Random::range(1, 6)));
    if (mSoundManager) mSoundManager->PlaySound(13);
    setKinematic(true);
    vt::Log::write("Died:" + gameObject().name);
}

void CivillionAI::crossFade(const std::string& clip) {
    if (ani) ani->CrossFade(clip);
}

bool CivillionAI::playing(const char* clip) const {
    return ani && ani->IsPlaying(clip);
}

void CivillionAI::setKinematic(bool on) {
    if (reg) reg->isKinematic = on;
}

VT_COMPONENT(ChangeCivillionAnimations) {
    t.field("pPlayer", &ChangeCivillionAnimations::pPlayer);
    t.routine("cheer", &ChangeCivillionAnimations::cheer);
}

void ChangeCivillionAnimations::start() {
    startRoutine(cheer());
}

// Each pass turns to the player again, so onlookers follow the hero in steps of one delay, not
// smoothly.
vt::Routine ChangeCivillionAnimations::cheer() {
    for (;;) {
        if (pPlayer) transform().lookAt(pPlayer->position());
        // Gives 0 or 1, an even toss between the two clips; once the level is completed the toss
        // no longer matters and "Victory" plays each time.
        const bool toss = vt::Random::range(0, 2) == 1;
        if (auto* ani = getComponent<vt::Animation>())
            ani->CrossFade(toss || GameConstants::currentGameState == GameConstants::GameState::LevelCompleted
                               ? "Victory"
                               : "Clapping");
        co_await delay;
    }
}
