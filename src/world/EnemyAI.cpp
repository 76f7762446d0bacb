// The guard's start, frame decisions (notice, chase, settle, give up, patrol), attack rhythm, contacts,
// hits, health bar and death.
#include "world/EnemyAI.h"

#include "hero/HeroCtrl.h"
#include "platform/anim/Animation.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/ObjectiveMarker.h"
#include "sound/SoundManager.h"
#include "state/GameConstants.h"
#include "world/CrowdLayer.h"
#include "world/PlayerWeapon.h"

#include <string>

using vt::GameObject;
using vt::Vec3;

namespace {

constexpr float kWalkSpeed = 1.25f;
constexpr float kRunSpeed = 2.0f;
// A chase is dropped only at one and a half times the range that starts it: with a range of 3 the
// guard notices the hero under 3 and gives up beyond 4.5. The gap keeps it from flipping between
// the two at the edge.
constexpr float kGiveUpFactor = 1.5f;
constexpr float kCaughtTimeScale = 0.1f;
constexpr float kCaughtSeconds = 0.5f;
constexpr float kNavigationOffAfterDeath = 1.2f;
constexpr float kBloodHeight = 1.25f;

// The clips during which a touch counts as a blow in onCollisionEnter(). attackRhythm() builds the
// same names from a prefix and a 1 or 2, so a strike clip added there does no harm until it is
// listed here too.
const char* const kStrikeClips[] = {"punch01", "punch02", "kicking01", "kicking02", "sword01", "sword02"};

// "prefix" followed by a pick of 1 to `count`.
std::string pick(const char* prefix, int count) {
    // The upper bound of the range is exclusive, hence the + 1: a count of 5 gives "death01" to
    // "death05".
    return prefix + std::to_string(vt::Random::range(1, count + 1));
}

bool coinToss() {
    return vt::Random::range(0, 2) == 1;
}

} // namespace

VT_COMPONENT(EnemyAI) {
    t.field("isAlwaysTracking", &EnemyAI::isAlwaysTracking);
    t.field("isAlwaysFollowAfterTracking", &EnemyAI::isAlwaysFollowAfterTracking);
    t.field("hasWeapon", &EnemyAI::hasWeapon);
    t.field("isLevelFailWhenCaught", &EnemyAI::isLevelFailWhenCaught);
    t.field("isDelayedRequired", &EnemyAI::isDelayedRequired);
    t.field("isArrowAndSurrikenAccepted", &EnemyAI::isArrowAndSurrikenAccepted);
    t.field("isTalking", &EnemyAI::isTalking);
    t.field("isSitting", &EnemyAI::isSitting);
    t.field("patrolSpeed", &EnemyAI::patrolSpeed);
    t.field("atTargetWaitTime", &EnemyAI::atTargetWaitTime);
    t.field("rangeDistance", &EnemyAI::rangeDistance);
    t.field("hitDelayTime", &EnemyAI::hitDelayTime);
    t.field("currentHealth", &EnemyAI::currentHealth);
    t.field("patrolWayPoints", &EnemyAI::patrolWayPoints);
    t.field("player", &EnemyAI::player);
    t.field("isPatrolling", &EnemyAI::isPatrolling);
    t.field("isStartTracking", &EnemyAI::isStartTracking);
    t.field("isDied", &EnemyAI::isDied);
    t.field("isGotHit", &EnemyAI::isGotHit);
    t.field("isReached", &EnemyAI::isReached);
    t.field("bloodParticle", &EnemyAI::bloodParticle);
    t.field("mapArrow", &EnemyAI::mapArrow);
    t.field("healthBar", &EnemyAI::healthBar);
    t.method("showDeathAnimation", &EnemyAI::showDeathAnimation);
    t.method("InitAgent", &EnemyAI::InitAgent);
    t.method("SetNextTarget", &EnemyAI::SetNextTarget);
    t.method("WalkOrRun", &EnemyAI::WalkOrRun);
    t.method("Patrol", &EnemyAI::Patrol);
    t.method("Track", &EnemyAI::Track);
    t.routine("HittingToPlayerWithWeapon", &EnemyAI::HittingToPlayerWithWeapon);
    t.routine("HittingToPlayerWithoutWeapon", &EnemyAI::HittingToPlayerWithoutWeapon);
    t.routine("DisableNavigation", &EnemyAI::DisableNavigation);
    t.routine("showLevelFailed", &EnemyAI::showLevelFailed);
}

void EnemyAI::start() {
    nav = getComponent<vt::NavMeshAgent>();
    ani = getComponent<vt::Animation>();
    reg = getComponent<vt::Rigidbody>();
    const std::string who = vt::objectPath(gameObject());
    if (!nav) vt::Log::write("EnemyAI: " + who + " has no navigation agent; it stays where it stands");
    if (!ani) vt::Log::write("EnemyAI: " + who + " has no clip player; it moves without clips");
    if (!healthBar) vt::Log::write("EnemyAI: " + who + " has no health-bar template; its hits show no bar");
    if (GameObject* sm = world().findWithTag("SoundManager"))
        mSoundManager = sm->getComponent<SoundManager>();
    keepCrowdBodiesApart(*this);
    // Taken before any hit, as the full health against which GotHit() scales the bar.
    totalHealth = currentHealth;
    post_ = transform().position();
    // One missing entry empties the whole list, so the guard is treated as having no patrol rather
    // than walking a route with a hole in it.
    for (const auto& p : patrolWayPoints)
        if (!p) {
            vt::Log::write("EnemyAI: " + who + " has a missing way point; it keeps to its post");
            patrolWayPoints.clear();
            break;
        }
    if (patrolWayPoints.size() == 1)
        vt::Log::write("EnemyAI: " + who + " has a single way point; it keeps to its post");

    // A patrol needs at least two way points. Any other guard is held kinematic in its pose until
    // it starts to move, when WalkOrRun() or Track() frees the body.
    if (!hasPatrol()) {
        setKinematic(true);
        crossFade(postClip());
    } else {
        enableAgent();
        setStoppingDistance(0);
        isPatrolling = true;
        InitAgent();
    }

    // Drawn once for each guard and then kept: a delay of 2 gives a fixed interval somewhere from
    // 2 to 3 seconds, so guards with equal settings tend not to strike in step.
    attackingDelayTime.seconds = vt::Random::range(hitDelayTime, hitDelayTime * 1.5f);
    setStoppingDistance(strikingDistance());
    startRoutine(hasWeapon ? HittingToPlayerWithWeapon() : HittingToPlayerWithoutWeapon());

    // When the level data already names the player, mPlayerController is still empty after this;
    // update() then fills it through findHero() before it makes any decision.
    if (!player) findHero();

    // A guard that hunts from the start never passes through the noticing step in update(), so its
    // run, speed and first destination are set here.
    if (isAlwaysTracking) {
        patrolSpeed = kRunSpeed;
        if (nav) nav->speed = kRunSpeed;
        crossFade("run");
        enableAgent();
        if (player) sendAgent(player->transform().position());
    }
}

void EnemyAI::findHero() {
    if (GameObject* ninja = world().find("Ninja")) {
        player = ninja;
        mPlayerController = ninja->getComponent<HeroCtrl>();
    }
}

// The stride is matched before the state check, so the feet follow the agent outside game play
// too. Everything after that check is a decision: first notice the hero, then raise the alarm,
// then either chase or patrol for this frame.
void EnemyAI::update() {
    keepStrideWithAgent(ani, nav);
    if (GameConstants::currentGameState != GameConstants::GameState::GamePlay) return;
    if (!mPlayerController) {
        findHero();
        return;
    }
    if (isDied || !player) return;

    // Noticing depends on distance alone and happens once per chase, since isStartTracking blocks
    // it until giveUp() clears the flag.
    if (!isAlwaysTracking && !isStartTracking && heroDistance() < rangeDistance) {
        isPatrolling = false;
        isStartTracking = true;
        isReached = false;
        // From here on Track() can no longer give up, because both of its exits require
        // isAlwaysTracking to be false.
        if (isAlwaysFollowAfterTracking) isAlwaysTracking = true;
        setStoppingDistance(strikingDistance());
        playVoice(1);
        WalkOrRun(true);
    }

    const bool chasing = isStartTracking || isAlwaysTracking;
    // For such a guard merely starting to chase counts as catching the hero. This runs on each
    // frame of the chase, so levelFailedRunning_ keeps a second countdown from starting beside the
    // first.
    if (isLevelFailWhenCaught && chasing) {
        GameConstants::isTrackedByEnemy = true;
        if (!levelFailedRunning_) startRoutine(showLevelFailed());
    }

    // A chase takes precedence over a patrol, and with the hero dead or not yet found the guard
    // does neither.
    if (chasing && heroAlive())
        Track();
    else if (isPatrolling && heroAlive())
        Patrol();
}

// Puts the guard in motion from any state: it undoes standStill() by switching the agent on and
// freeing the body. patrolSpeed is overwritten with the speed of the chosen gait.
void EnemyAI::WalkOrRun(bool isRun) {
    enableAgent();
    setKinematic(false);
    patrolSpeed = isRun ? kRunSpeed : kWalkSpeed;
    crossFade(isRun ? "run" : "walking");
    if (nav) nav->speed = patrolSpeed;
}

// WalkOrRun() comes last and decides the speed, so a guard back from a chase walks at 1.25 even
// though patrolSpeed still held the running 2.0.
void EnemyAI::InitAgent() {
    if (nav) nav->speed = patrolSpeed;
    SetNextTarget();
    WalkOrRun(false);
}

// Sends the agent to the current way point without moving the index on; Patrol() does that first.
// The agent may have been switched off by standStill(), so it is enabled before it gets a
// destination.
void EnemyAI::SetNextTarget() {
    enableAgent();
    sendAgent(patrolTarget());
}

// The empty check also protects the modulo from a zero size. A way point that has vanished since
// start() falls back to the post.
Vec3 EnemyAI::patrolTarget() const {
    if (patrolWayPoints.empty()) return post_;
    const vt::Transform* p = patrolWayPoints[static_cast<size_t>(wayPointIndex) % patrolWayPoints.size()];
    return p ? p->position() : post_;
}

void EnemyAI::Patrol() {
    enableAgent();
    transform().lookAt(patrolTarget());
    // Arrival is judged by the striking distance that start() and giveUp() set, so an unarmed
    // guard counts as there 2 units before the way point and an armed one 2.5. A guard without an
    // agent counts as arrived at once.
    if (nav && nav->remainingDistance() > nav->stoppingDistance) {
        setKinematic(false);
        if (!playing("run") && !playing("walking")) WalkOrRun(false);
        return;
    }
    if (!hasPatrol()) {
        // A posted guard that gave up a chase is back at its post: it takes up its pose there again.
        crossFade(postClip());
        standStill();
        isPatrolling = false;
        return;
    }
    // Entered only on arrival; while the idle clip plays, later frames go straight to the waiting
    // below.
    if (!playing("idle")) {
        crossFade("idle");
        standStill();
    }
    // The timer gathers frame times until they exceed atTargetWaitTime and is then cleared for the
    // next stop. Without isDelayedRequired the guard moves on in the same frame.
    if (isDelayedRequired) {
        waitAtTargetTimer += time().deltaTime();
        if (waitAtTargetTimer <= atTargetWaitTime) return;
        waitAtTargetTimer = 0;
    }
    // Wraps round at the end, so three way points are visited as 0, 1, 2, 0. hasPatrol() was
    // checked above, so the size is at least 2.
    wayPointIndex = (wayPointIndex + 1) % static_cast<int>(patrolWayPoints.size());
    SetNextTarget();
}

// Clearing isStartTracking lets update() notice the hero again later. wayPointIndex is left alone,
// so the guard resumes its round at the way point it was heading for.
void EnemyAI::giveUp() {
    isPatrolling = true;
    isStartTracking = false;
    isReached = false;
    setStoppingDistance(strikingDistance());
    InitAgent();
}

// One frame of the chase, in two states. While isReached is false the guard runs after the hero;
// once close enough it stands still, and attackRhythm() may strike. Needs a valid player, which
// update() checks.
void EnemyAI::Track() {
    const Vec3 hero = player->transform().position();
    transform().lookAt(hero);
    const float d = heroDistance();
    if (isReached) {
        if (!isAlwaysTracking && d > kGiveUpFactor * rangeDistance) {
            vt::Log::write(std::string("Patrol:") + "True");
            giveUp();
            // Without this return the code below would mark the guard as reached again and stop it
            // just as it sets off for its patrol.
            return;
        }
        // A standing guard lets the hero move a little before it runs again: an unarmed one stops
        // 2 units away, stays put while he is at 2.8 and resumes the chase past its range of 3.
        if (d > rangeDistance) isReached = false;
    } else {
        enableAgent();
        setKinematic(false);
        sendAgent(hero);
        if (!isAlwaysTracking && d > kGiveUpFactor * rangeDistance) {
            giveUp();
            return;
        }
        sendAgent(hero);
        if (nav && nav->remainingDistance() > nav->stoppingDistance) {
            if (!playing("run") && !playing("walking")) WalkOrRun(true);
            isReached = false;
            return;
        }
    }
    // If the hero leaves the range during a strike clip, the guard lands here with isReached just
    // cleared: it is put back to idle and marked reached once more, and a later frame, with idle
    // playing, releases it to run.
    if (playing("idle") || isReached) return;
    isReached = true;
    crossFade("idle");
    standStill();
}

vt::Routine EnemyAI::HittingToPlayerWithWeapon() {
    return attackRhythm(true);
}

vt::Routine EnemyAI::HittingToPlayerWithoutWeapon() {
    return attackRhythm(false);
}

// Runs for as long as the guard exists, death included, so the conditions are tested anew after
// each wait. The wait comes first: a guard that has just reached the hero does not strike before
// its current interval is over.
vt::Routine EnemyAI::attackRhythm(bool armed) {
    for (;;) {
        co_await attackingDelayTime;
        if (mPlayerController && mPlayerController->isDied) {
            // With the hero dead the guard drops the chase and is marked as patrolling, though
            // update() lets it patrol only while the hero is alive.
            isReached = false;
            isPatrolling = true;
            isStartTracking = false;
        } else if (isReached && !isDied && !isGotHit &&
                   GameConstants::currentGameState == GameConstants::GameState::GamePlay) {
            const bool toss = coinToss();
            // Each new strike may land once; onCollisionEnter() sets the flag again when it does.
            strikeLanded_ = false;
            const std::string which = std::to_string(vt::Random::range(1, 3));
            if (toss) {
                crossFade((armed ? "sword0" : "punch0") + which);
                playSound(armed ? 2 : 4);
            } else {
                crossFade("kicking0" + which);
                playSound(5);
            }
        }
    }
}

// Handles both directions of a fight: the guard's own weapon parts touching the hero, and a weapon
// body striking the guard.
void EnemyAI::onCollisionEnter(const vt::Collision& collision) {
    if (collision.transform && collision.transform->gameObject().tag == "Player") {
        bool striking = false;
        // A fist or sword that brushes the hero while the guard runs or idles does nothing; only a
        // touch during a strike clip counts.
        for (const char* clip : kStrikeClips) striking = striking || playing(clip);
        for (const vt::ContactPoint& contact : collision.contacts) {
            if (!striking || strikeLanded_ || !contact.thisCollider ||
                contact.thisCollider->gameObject().tag != "Weapon")
                continue;
            if (auto* part = contact.thisCollider->gameObject().getComponent<PlayerWeapon>()) {
                strikeLanded_ = true;
                part->WeaponAttack(*collision.transform);
                isAlwaysTracking = true;
                break;
            }
        }
    }
    if (collision.transform && collision.transform->gameObject().tag == "Weapon") {
        GameObject& projectile = collision.transform->gameObject();
        if (lastProjectile_.get() == &projectile) return;
        lastProjectile_ = &projectile;
        world().destroy(&projectile);
        if (auto* weapon = projectile.getComponent<PlayerWeapon>()) weapon->WeaponAttack(transform());
        // A guard that has been shot hunts the hero from any distance, as it needs neither to
        // notice him nor to stay near him.
        isAlwaysTracking = true;
    }
}

// The order matters: a dead guard ignores hits, so its death is counted once; even a blocked hit
// sets it on the hero; and a block returns before blood, bar and health are touched.
void EnemyAI::GotHit(int healthReduce, bool isDefend, bool isArrow) {
    if (isDied) return;
    isAlwaysTracking = true;
    if (coinToss() && isDefend) {
        crossFade("defend");
        playSound(11);
        return;
    }
    if (isArrow) playSound(9);
    // healthBar changes its meaning here: until the first hit it is the template, afterwards the
    // part of this guard's own copy that gets scaled. isHealthBarAttached tells the two apart and
    // prevents a copy of the copy.
    if (healthBar && !isHealthBarAttached) {
        GameObject* bar = world().instantiate(*healthBar, transform().position(), transform().rotation());
        bar->transform().setParent(&transform(), true);
        vt::Transform* inner = bar->transform().getChild(0);
        if (!inner)
            vt::Log::write("EnemyAI: the health bar of " + vt::objectPath(gameObject()) + " has no bar");
        healthBar = inner ? &inner->gameObject() : bar;
        isHealthBarAttached = true;
    }
    crossFade(pick("gothit0", 2));
    playVoice(2);
    if (bloodParticle)
        world().instantiate(*bloodParticle, transform().position() + Vec3{0, kBloodHeight, 0}, vt::Quat{});
    currentHealth -= healthReduce;
    if (currentHealth <= 0) {
        isDied = true;
        ++GameConstants::EnemyDiedCounter;
        if (auto* box = getComponent<vt::BoxCollider>()) box->setEnabled(false);
        // The fists, feet and sword go limp with the body: left solid, the parts of a body lying in a
        // passage would hold the hero fast on top of it.
        for (vt::Collider* part : gameObject().getComponentsInChildren<vt::Collider>())
            if (part->gameObject().tag == "Weapon") part->setEnabled(false);
        // The whole copy is hidden, which is the parent of the scaled part. When the copy had no
        // inner bar, healthBar is the copy itself and its parent is the guard, which must not be
        // switched off.
        if (isHealthBarAttached && healthBar) {
            vt::Transform* copy = healthBar->transform().parent();
            (copy && copy != &transform() ? copy->gameObject() : *healthBar.get()).setActive(false);
        }
        showDeathAnimation();
    } else if (isHealthBarAttached && healthBar) {
        // The casts avoid an integer division. With 70 of 100 health left, lost is 0.3 and the bar
        // shrinks to 0.7 along its z axis.
        const float lost = static_cast<float>(totalHealth - currentHealth) / static_cast<float>(totalHealth);
        healthBar->transform().setLocalScale({2, 2, 1 - lost});
    }
}

void EnemyAI::showDeathAnimation() {
    crossFade(pick("death0", 5));
    playVoice(3);
    startRoutine(DisableNavigation());
}

vt::Routine EnemyAI::DisableNavigation() {
    co_await vt::WaitForSeconds(kNavigationOffAfterDeath);
    // Gravity goes off because the body no longer has a solid box to rest on and would otherwise
    // sink through the floor.
    if (reg) {
        reg->useGravity = false;
        reg->isKinematic = true;
    }
    // GotHit() has already done this, but showDeathAnimation() can also be called by itself.
    if (auto* box = getComponent<vt::BoxCollider>()) box->setEnabled(false);
    if (auto* marker = gameObject().getComponentInChildren<vt::ObjectiveMarker>(true))
        marker->fadeOutAndSwitchOff();
    if (nav) nav->setEnabled(false);
    if (mapArrow) mapArrow->setActive(false);
}

vt::Routine EnemyAI::showLevelFailed() {
    levelFailedRunning_ = true;
    for (GameObject* g : world().findGameObjectsWithTag("Enemy"))
        if (auto* guard = g->getComponent<EnemyAI>()) guard->isAlwaysTracking = true;
    world().time().timeScale = kCaughtTimeScale;
    co_await vt::WaitForSeconds(kCaughtSeconds);
    // The time scale belongs to the whole world, so it is restored before the level is marked as
    // failed. The running flag is cleared last, when update() already stops at the state check and
    // cannot start this again.
    world().time().timeScale = 1;
    GameConstants::currentGameState = GameConstants::GameState::LevelFailed;
    levelFailedRunning_ = false;
}

// Talking wins over sitting when both are set, and a sitting guard gets one of two poses at random
// on each call.
std::string EnemyAI::postClip() const {
    return isTalking ? "talking" : isSitting ? pick("sitting0", 2) : "idle";
}

void EnemyAI::standStill() {
    if (nav) nav->setEnabled(false);
    setKinematic(true);
}

void EnemyAI::crossFade(const std::string& clip) {
    if (ani) ani->CrossFade(clip);
}

bool EnemyAI::playing(const char* clip) const {
    return ani && ani->IsPlaying(clip);
}

void EnemyAI::setKinematic(bool on) {
    if (reg) reg->isKinematic = on;
}

void EnemyAI::enableAgent() {
    if (nav && !nav->enabled()) nav->setEnabled(true);
}

void EnemyAI::sendAgent(Vec3 target) {
    if (nav) nav->SetDestination(target);
}

void EnemyAI::setStoppingDistance(float d) {
    if (nav) nav->stoppingDistance = d;
}

void EnemyAI::playSound(int id) {
    if (mSoundManager) mSoundManager->PlaySound(id);
}

void EnemyAI::playVoice(int id) {
    if (mSoundManager) mSoundManager->PlayVoiceOverSound(id);
}

// Reads player without a check, so callers must make sure that it is set.
float EnemyAI::heroDistance() const {
    return vt::distance(player->transform().position(), transform().position());
}

// A hero whose controller has not been found counts as not alive.
bool EnemyAI::heroAlive() const {
    return mPlayerController && !mPlayerController->isDied;
}
