// Hit powers by weapon kind, the shield rule for projectiles, and the hand-over of a strike to the guard or
// hero it reaches.
#include "world/PlayerWeapon.h"

#include "hero/HeroCtrl.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "state/GameConstants.h"
#include "world/CivillionAI.h"
#include "world/EnemyAI.h"
#include "world/UserWarnings.h"

namespace {

// A guard with a shield shrugs off arrows and throwing stars; the player is told why once per level.
bool shielded(vt::Transform& target, const char* warning) {
    vt::GameObject& g = target.gameObject();
    if (g.tag != "Enemy") return false;
    auto* guard = g.getComponent<EnemyAI>();
    if (!guard || !guard->isArrowAndSurrikenAccepted) return false;
    vt::GameObject* hud = g.world().findWithTag("HUD");
    auto* warnings = hud ? hud->getComponent<UserWarnings>() : nullptr;
    if (warnings)
        warnings->showWarnningForUser(warning);
    else
        vt::Log::write(warning);
    return true;
}

} // namespace

VT_COMPONENT(PlayerWeapon) {
    t.field("currentWeapon", &PlayerWeapon::currentWeapon);
}

PlayerWeapon::Hit PlayerWeapon::hitOf(Weapon w) {
    // Arrows and stars fly past a guard's guard; everything held can be blocked.
    switch (w) {
    case Weapon::Left_Hand:
    case Weapon::Right_Hand:
        return {20, true, false};
    case Weapon::Left_Leg:
    case Weapon::Right_Leg:
        return {30, true, false};
    case Weapon::Arrow:
        return {1000, false, true};
    case Weapon::Surriken:
        return {50, false, false};
    case Weapon::Sword:
        return {50, true, false};
    case Weapon::Sheild:
        break;
    }
    return {10, true, false};
}

void PlayerWeapon::WeaponAttack(vt::Transform& pTransform) {
    // Counted are the projectiles that got through to a target, killed or not.
    if (currentWeapon == Weapon::Arrow) {
        if (shielded(pTransform, "Warning! They have shield, You can't kill him with arrows.")) return;
        ++GameConstants::EnemyDiedByArrowCounter;
    }
    if (currentWeapon == Weapon::Surriken) {
        if (shielded(pTransform, "Warning! They have shield, You can't kill him with surriken.")) return;
        ++GameConstants::EnemyDiedBySurrikenCounter;
    }
    const Hit hit = hitOf(currentWeapon);
    AttackEffect(pTransform, hit.power, hit.isDefend, hit.isArrow);
}

void PlayerWeapon::AttackEffect(vt::Transform& pTransform, int pHittingPower, bool isDefend, bool isArrow) {
    vt::GameObject& target = pTransform.gameObject();
    if (target.tag == "Enemy") {
        if (auto* guard = target.getComponent<EnemyAI>())
            guard->GotHit(boostedPower(pHittingPower), isDefend, isArrow);
    } else if (target.tag == "Player") {
        if (auto* hero = target.getComponent<HeroCtrl>()) hero->GotHit(pHittingPower / 2);
    } else if (target.tag == "Civillion") {
        if (auto* civilian = target.getComponent<CivillionAI>()) civilian->showDiedCivilion();
    }
}

int PlayerWeapon::boostedPower(int pHittingPower) {
    const int boost = GameConstants::boostFactore;
    if (boost <= 0) return pHittingPower;
    // Single precision, then toward zero, as the shop's bonus has always been worked out.
    const float bonus = static_cast<float>(boost) / 100.0f * static_cast<float>(pHittingPower);
    return pHittingPower + static_cast<int>(bonus);
}
