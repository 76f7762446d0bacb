// The hero on foot: side actions that leave the ground state, the jump, unarmed punches and kicks, the walk
// toggle, balancing, the landing timer and the animator flags that end once their states play.
#include "hero/HeroCtrl.h"

#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"

using vt::Vec3;

namespace {

// Sound manager effect slots.
constexpr int kPunchSound = 4;
constexpr int kKickSound = 5;
constexpr int kStarThrowSound = 7;
constexpr int kJumpSound = 10;
constexpr int kWeaponSelectSound = 14;
// Ground steps hold "CanLand" back until the hero has stood this long; short hops do not count as landings.
constexpr float kLandSettle = 0.4f;
// Air time after which a landing plays, and beyond which air time is no longer counted.
constexpr float kLandAfter = 0.2f;
constexpr float kAirCounted = 0.3f;
// A combo goes on into its second blow when the button is still held past this share of the first.
constexpr float kComboHold = 0.7f;
// Balancing ground (beams, ridges).
constexpr int kBalanceLayer = 9;
// Holster times by weapon; the draw is the cycle's business.
constexpr float kHolsterSeconds[] = {0, 0.3f, 0.6f, 0.9f, 0.6f};

} // namespace

const char* HeroCtrl::weaponBool(WeaponState w) {
    switch (w) {
    case WeaponState::Sword:
        return "Sword";
    case WeaponState::Bow:
        return "Bow";
    case WeaponState::Rifle:
        return "Rifle";
    case WeaponState::Pistol:
        return "Pistol";
    case WeaponState::None:
        break;
    }
    return nullptr;
}

void HeroCtrl::NextWeapon() {
    if (baseState != BaseState::Base || !canNextWeapon) return;
    canNextWeapon = false;
    // After the last weapon the cycle comes round to bare hands; weapons the hero does not carry are skipped.
    const std::array<vt::GameObject*, 5> holsters{nullptr, weapons.sword_Holster, weapons.bow_Holster,
                                                  weapons.rifle_Holster, weapons.pistol_Holster};
    int next = static_cast<int>(weaponState) + 1;
    while (next < static_cast<int>(holsters.size()) && !holsters[next]) ++next;
    weaponState =
        next < static_cast<int>(holsters.size()) ? static_cast<WeaponState>(next) : WeaponState::None;
    canNextWeapon = true;
}

vt::Routine HeroCtrl::JustHolster() {
    const char* flag = weaponBool(weaponState);
    if (!flag) co_return;
    co_await vt::WaitForSeconds(kHolsterSeconds[static_cast<int>(weaponState)]);
    if (a) a->SetBool(flag, false);
}

vt::Routine HeroCtrl::showSurrikenThrow() {
    co_await vt::WaitForSeconds(0.3f);
    if (weapons.surrikens && surrikenHandPosition) {
        const vt::Transform& hand = surrikenHandPosition->transform();
        world().instantiate(*weapons.surrikens, hand.position(), hand.rotation());
    }
    co_await vt::WaitForSeconds(0.3f);
    isSurrikenThrow = false;
}

void HeroCtrl::_Base() {
    const float dt = time().deltaTime();

    // Side actions: the first that applies.
    if (doCombat && canDrawHolster) {
        NextWeapon();
        if (mHUD) mHUD->weaponSelected();
        playSound(kWeaponSelectSound);
        const char* flag = weaponBool(weaponState);
        if (!flag) return;
        a->SetBool(flag, true);
        baseState = BaseState::Combat;
    } else if (doThrow && !isSurrikenThrow) {
        if (maxSurrikenContains < 1) {
            doThrow = false;
            isSurrikenThrow = false;
            a->SetBool("Throw", false);
            if (mHUD && mHUD->canOfferSurrikens()) mHUD->ShowBuySurrikenArrowConfirmationDialog(true);
        } else {
            --maxSurrikenContains;
            isSurrikenThrow = true;
            a->SetBool("Throw", true);
            playSound(kStarThrowSound);
            startRoutine(showSurrikenThrow());
        }
    } else if (doClimb) {
        if (!canClimb) return;
        // The handhold search sets climbState; without a climbing controller the hero stays on foot.
        if (climbState != ClimbState::None && animCtrl.climb) {
            a->controller = animCtrl.climb;
            startRoutine(JustHolster());
            baseState = BaseState::Climb;
        }
    }

    st = a->GetCurrentAnimatorStateInfo(0);

    if (grounded)
        groundedStep(dt);
    else {
        if (groundTime <= kAirCounted) {
            groundTime += dt;
            a->SetBool("CanLand", groundTime >= kLandAfter);
        }
        WallRun();
        if (jumpOffNext) {
            a->SetBool("Jump", true);
            jumpOffNext = false;
            playSound(kJumpSound);
        }
    }

    if (a->IsInTransition(0)) return;
    clearStartedFlags();
}

void HeroCtrl::groundedStep(float dt) {
    if (doJumpDown && canJump && !st.IsTag("Jump") && !st.IsTag("Land")) {
        a->SetBool("Jump", true);
        playSound(kJumpSound);
        // A vault carries the hero over by its own motion.
        if (!st.IsTag("LedgeJump") && rb) rb->setVelocity(hero->up() * jumpHeight);
    }
    // Only root motion moves the hero across the ground.
    if (rb && !rb->isKinematic) rb->setVelocity(Vec3(0, rb->velocity().y, 0));

    if (weaponState == WeaponState::None) {
        if (doAtk1Down && !st.IsName("PunchCombo.Punch1")) {
            a->SetBool("Attack1", true);
            a->SetBool("Walking", false);
            a->SetBool("Sprinting", false);
            a->SetBool("Sneaking", false);
            playSound(kPunchSound);
        } else if (doAtk2Down && !st.IsName("KickCombo.Kick1")) {
            a->SetBool("Attack2", true);
            a->SetBool("Walking", false);
            a->SetBool("Sprinting", false);
            a->SetBool("Sneaking", false);
            playSound(kKickSound);
        }
    }

    if (doWalk) {
        if (st.IsName("WalkTree.TreeW")) {
            a->SetBool("Walking", false);
        } else {
            a->SetBool("Walking", true);
            a->SetBool("Sneaking", false);
            a->SetBool("Sprinting", false);
        }
    }

    WallGround();

    const bool onBeam = groundHit.collider && groundHit.collider->gameObject().layer == kBalanceLayer;
    a->SetBool("Balancing", onBeam);

    if (a->GetBool("CanLand")) {
        groundTime = 0;
    } else {
        groundTime += dt;
        if (groundTime >= kLandSettle) a->SetBool("CanLand", true);
    }
}

void HeroCtrl::clearStartedFlags() {
    if (st.IsTag("Jump") || st.IsTag("LedgeJump")) {
        a->SetBool("Jump", false);
    } else if (st.IsTag("Action")) {
        a->SetBool("Pull", false);
        a->SetBool("Push", false);
        a->SetBool("Throw", false);
    } else if (st.IsTag("StandUp")) {
        a->SetInteger("RandomM", 3);
        a->SetBool("StandUp", false);
    }
    if ((st.IsName("PunchCombo.Punch1") && st.normalizedTime > kComboHold && !doAtk1) ||
        st.IsName("PunchCombo.Punch2"))
        a->SetBool("Attack1", false);
    if ((st.IsName("KickCombo.Kick1") && st.normalizedTime > kComboHold && !doAtk2) ||
        st.IsName("KickCombo.Kick2"))
        a->SetBool("Attack2", false);
    if (st.IsTag("WallRun") && grounded) {
        a->SetBool("WallRunL", false);
        a->SetBool("WallRunR", false);
        a->SetBool("WallRunUp", false);
    }
}
