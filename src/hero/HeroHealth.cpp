// The hero's health: hits, death, revival, the priest's shield, and the level volumes the hero walks into.
#include "hero/HeroCtrl.h"
#include "hero/HeroSounds.h"

#include "hero/HeroTriggerTargets.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "sound/SoundManager.h"
#include "state/GameConstants.h"

using namespace vt;

// Hits, death, revival, the timed shield and named trigger volumes all act on the hero here. A hit
// either ends at the shield or lowers health, and at zero it leads into Died(), after which
// further hits are ignored until ResetPlayerAllStates() clears isDied. Delayed changes, such as
// lowering animator flags or ending the shield, run as routines beside the normal flow.
void HeroCtrl::GotHit(int hittingAmount) {
    if (isDied) return;
    bool shielded = GameConstants::isShieldVisible;
    startRoutine(DeActiveActions());
    if (shielded) {
        if (a) {
            a->SetTrigger("defendTig");
            a->SetBool("defend", false);
        }
        return;
    }
    if (a) {
        a->SetBool("isDied01", false);
        a->SetBool("isDied02", false);
        a->SetTrigger("gotHit");
        a->SetBool("Attack1", false);
        a->SetBool("Attack2", false);
    }
    playSound(hero_sound::GotHit);
    if (bloodParticle)
        world().instantiate(*bloodParticle, transform().position() + Vec3{0, 1.25f, 0}, Quat::identity());
    currentHealth -= hittingAmount;
    // With 10 health left, a hit of 25 gives -15, which is stored as 0; a hit of 9 leaves 1 and
    // returns here.
    if (currentHealth > 0) return;
    currentHealth = 0;
    isDied = true;
    GameConstants::currentGameState = GameConstants::GameState::LevelFailed;
    Died();
    if (mapArrow) mapArrow->setActive(false);
}

// Runs for shielded hits too, and lowers combat flags raised again during the delay.
Routine HeroCtrl::DeActiveActions() {
    co_await delayGotHit;
    if (!a) co_return;
    a->SetBool("Attack1", false);
    a->SetBool("Attack2", false);
    a->SetBool("defend", false);
}

void HeroCtrl::Died() {
    playSound(hero_sound::Death);
    // A kinematic body stays exactly where the hero fell.
    if (rb) rb->isKinematic = true;
    // The remainder is 0 or 1, so the suffix is 1 or 2: a draw of 7341 selects "isDied02".
    int which = Random::range(0, 10000) % 2 + 1;
    if (a) a->SetBool("isDied0" + std::to_string(which), true);
}

void HeroCtrl::ResetPlayerAllStates() {
    world().time().timeScale = 1;
    isDied = false;
    if (a) {
        a->SetBool("isRealive", true);
        // The death clips are entered from any state while their bool holds; left set, a revived hero
        // would fall straight back into the death pose and never move again.
        a->SetBool("isDied01", false);
        a->SetBool("isDied02", false);
    }
    transform().setLocalPosition(startingPosition);
    // Undoes the kinematic state set in Died(), so physics moves the body again from the starting
    // position.
    if (rb) rb->isKinematic = false;
    startRoutine(offAliveStatus());
}

Routine HeroCtrl::offAliveStatus() {
    co_await WaitForSeconds(3);
    if (a) a->SetBool("isRealive", false);
}

void HeroCtrl::showShieldOnPlayer() {
    GameConstants::isShieldVisible = true;
    if (shieldParticle) world().instantiate(*shieldParticle, transform().position(), Quat::identity());
    startRoutine(showShieldEffectOnPlayer());
}

// Protection begins before this routine does: showShieldOnPlayer() raises the flag at once, the
// indicator follows after two seconds, and the flag falls Shield_Time seconds later.
Routine HeroCtrl::showShieldEffectOnPlayer() {
    co_await WaitForSeconds(2);
    if (shieldIndicator) {
        shield = world().instantiate(*shieldIndicator, transform().position() + Vec3{0, 1.12f, 0},
                                     Quat::identity());
        // Parented to the hero so that the indicator moves along with him.
        shield->transform().setParent(&transform(), true);
    }
    co_await WaitForSeconds(GameConstants::Shield_Time);
    GameConstants::isShieldVisible = false;
    if (shield) world().destroy(shield);
    shield = nullptr;
}

// Volumes are recognised by exact object name, so renaming one in a level disables its reaction.
// Rings and gates also need their target component.
void HeroCtrl::onTriggerEnter(Collider& other) {
    GameObject& g = other.gameObject();
    const std::string& name = g.name;
    if (name == "WaterTrigger") {
        startSwimming(other);
    } else if (name == "Ring") {
        if (auto* ring = g.getComponent<RingTarget>()) ring->checkNextState(hero, mSoundManager);
    } else if (name == "LockupGate") {
        if (auto* door = g.getComponent<DoorTarget>()) door->OpenDoor(mSoundManager);
    } else if (name == "HelpUs") {
        if (mSoundManager) mSoundManager->PlayVoiceOverSound(Random::range(4, 6));
    } else if (name == "Climb") {
        if (mHUD) mHUD->setClimbBtnVisible(true);
    }
}

// Only water and climb zones have a lasting effect to undo on leaving.
void HeroCtrl::onTriggerExit(Collider& other) {
    const std::string& name = other.gameObject().name;
    if (name == "WaterTrigger")
        stopSwimming();
    else if (name == "Climb" && mHUD)
        mHUD->setClimbBtnVisible(false);
}
