// The hero on foot, bare-handed or armed: side actions that leave the ground state, the jump, punches, kicks
// and armed attacks, the walk toggle, balancing, the landing timer and the flags that end once their states
// play.
#include "hero/HeroCtrl.h"
#include "hero/HeroSounds.h"

#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

using vt::Vec3;

namespace {

// Ground steps hold "CanLand" back until the hero has stood this long; short hops do not count as landings.
constexpr float kLandSettle = 0.4f;
// Air time after which a landing plays, and beyond which air time is no longer counted.
constexpr float kLandAfter = 0.2f;
constexpr float kAirCounted = 0.3f;
// A combo goes on into its second blow when the button is still held past this share of the first; sword
// slashes chain sooner.
constexpr float kComboHold = 0.7f;
constexpr float kSwordComboHold = 0.4f;
// Balancing ground (beams, ridges).
constexpr int kBalanceLayer = 9;

} // namespace

void HeroCtrl::_Base() {
    // Side actions: the first that applies.
    if (doCombat && canDrawHolster) {
        if (drawNextWeapon()) return;
    } else if (doThrow && !isSurrikenThrow) {
        throwSurriken();
    } else if (doClimb) {
        if (!canClimb) return;
        CheckClimb();
        // The handhold search sets climbState; without a climbing controller the hero stays on foot.
        if (climbState != ClimbState::None && animCtrl.climb) {
            a->controller = animCtrl.climb;
            startRoutine(JustHolster());
            baseState = BaseState::Climb;
        } else if (climbState != ClimbState::None) {
            // Nothing would ever move a body the search made kinematic: he stays on foot, under physics.
            climbState = ClimbState::None;
            if (rb) rb->isKinematic = false;
        }
    }
    ragdollTest();
    footStep(false);
}

void HeroCtrl::standOnPassableGround() {
    if (!grounded || !rb || rb->isKinematic || !groundHit.collider) return;
    if (baseState != BaseState::Base && baseState != BaseState::Combat) return;
    vt::PhysicsWorld* physics = vt::PhysicsWorld::of(*this);
    if (!physics ||
        !physics->getIgnoreLayerCollision(gameObject().layer, groundHit.collider->gameObject().layer))
        return;
    // Nothing holds him up there but this: gravity would sink him into the plank.
    const Vec3 at = hero->position();
    const Vec3 velocity = rb->velocity();
    if (at.y >= groundHit.point.y || velocity.y > 0) return;
    rb->setPosition({at.x, groundHit.point.y, at.z});
    rb->setVelocity({velocity.x, 0, velocity.z});
}

void HeroCtrl::footStep(bool armed) {
    const float dt = time().deltaTime();
    st = a->GetCurrentAnimatorStateInfo(0);

    if (grounded)
        groundedStep(dt, armed);
    else {
        if (groundTime <= kAirCounted) {
            groundTime += dt;
            a->SetBool("CanLand", groundTime >= kLandAfter);
        }
        WallRun();
        if (!armed && jumpOffNext) {
            a->SetBool("Jump", true);
            jumpOffNext = false;
            playSound(hero_sound::Jump);
        }
    }

    if (a->IsInTransition(0)) return;
    clearStartedFlags(armed);
}

void HeroCtrl::startAttack(const char* flag) {
    a->SetBool(flag, true);
    a->SetBool("Walking", false);
    a->SetBool("Sprinting", false);
    a->SetBool("Sneaking", false);
}

void HeroCtrl::groundedStep(float dt, bool armed) {
    // Armed, the hero jumps whatever canJump says, and always by its own velocity.
    if (doJumpDown && (armed || canJump) && !st.IsTag("Jump") && !st.IsTag("Land")) {
        a->SetBool("Jump", true);
        playSound(hero_sound::Jump);
        // A vault carries the hero over by its own motion.
        if ((armed || !st.IsTag("LedgeJump")) && rb) rb->setVelocity(hero->up() * jumpHeight);
    }
    // Only root motion moves the hero across the ground.
    if (rb && !rb->isKinematic) rb->setVelocity(Vec3(0, rb->velocity().y, 0));

    if (armed) {
        if (doAtk1Down && !st.IsTag("Attack1")) {
            startAttack("Attack1");
            if (weaponState == WeaponState::Sword)
                playSound(hero_sound::SwordSlash);
            else if (weaponState == WeaponState::Bow)
                shootArrow();
        } else if (doAtk2Down && !st.IsTag("Attack2")) {
            startAttack("Attack2");
            if (weaponState == WeaponState::Sword) playSound(hero_sound::SwordSlash2);
        }
    } else if (weaponState == WeaponState::None) {
        if (doAtk1Down && !st.IsName("PunchCombo.Punch1")) {
            startAttack("Attack1");
            playSound(hero_sound::Punch);
        } else if (doAtk2Down && !st.IsName("KickCombo.Kick1")) {
            startAttack("Attack2");
            playSound(hero_sound::Kick);
        }
    }

    if (doWalk) {
        if (armed ? st.IsTag("WalkTree") : st.IsName("WalkTree.TreeW")) {
            a->SetBool("Walking", false);
        } else {
            a->SetBool("Walking", true);
            a->SetBool("Sneaking", false);
            a->SetBool("Sprinting", false);
        }
    }

    WallGround();

    if (!armed) {
        const bool onBeam = groundHit.collider && groundHit.collider->gameObject().layer == kBalanceLayer;
        a->SetBool("Balancing", onBeam);
    }

    if (a->GetBool("CanLand")) {
        groundTime = 0;
    } else {
        groundTime += dt;
        if (groundTime >= kLandSettle) a->SetBool("CanLand", true);
    }
}

void HeroCtrl::clearStartedFlags(bool armed) {
    if (st.IsTag("Jump") || st.IsTag("LedgeJump")) {
        a->SetBool("Jump", false);
    } else if (!armed && st.IsTag("Action")) {
        a->SetBool("Pull", false);
        a->SetBool("Push", false);
        a->SetBool("Throw", false);
    } else if (!armed && st.IsTag("StandUp")) {
        a->SetInteger("RandomM", 3);
        a->SetBool("StandUp", false);
    }
    if (armed) {
        if (st.IsTag("Shoot") && !doAtk1) a->SetBool("Attack1", false);
        if (((st.IsName("SwordCombo_L.slash1") || st.IsName("SwordCombo_L.slash2")) &&
             st.normalizedTime > kSwordComboHold && !doAtk1) ||
            st.IsName("SwordCombo_L.slash2.5"))
            a->SetBool("Attack1", false);
        if (((st.IsName("SwordCombo_R.slash3") || st.IsName("SwordCombo_R.slash4")) &&
             st.normalizedTime > kSwordComboHold && !doAtk2) ||
            st.IsName("SwordCombo_R.slash5"))
            a->SetBool("Attack2", false);
    } else {
        if ((st.IsName("PunchCombo.Punch1") && st.normalizedTime > kComboHold && !doAtk1) ||
            st.IsName("PunchCombo.Punch2"))
            a->SetBool("Attack1", false);
        if ((st.IsName("KickCombo.Kick1") && st.normalizedTime > kComboHold && !doAtk2) ||
            st.IsName("KickCombo.Kick2"))
            a->SetBool("Attack2", false);
    }
    if (st.IsTag("WallRun") && grounded) {
        a->SetBool("WallRunL", false);
        a->SetBool("WallRunR", false);
        a->SetBool("WallRunUp", false);
    }
}
