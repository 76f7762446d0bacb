// The hero's weapons: equipment at start, the weapon cycle with its draw and holster times, the armed step,
// thrown stars, the bow shot and blows that reach guards in close combat.
#include "hero/HeroCtrl.h"
#include "hero/HeroSounds.h"
#include "hero/HeroTriggerTargets.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Renderer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "state/GameConstants.h"

namespace {

// Seconds from holster to hand and back, by weapon state.
constexpr float kDrawSeconds[] = {0, 0.3f, 0.3f, 0.3f, 0.2f};
constexpr float kHolsterSeconds[] = {0, 0.3f, 0.6f, 0.9f, 0.6f};
// Between holstering one weapon and drawing the next.
constexpr float kNextWeaponPause = 0.65f;
// A star leaves the hand this long into the throw, and the next throw waits as long again.
constexpr float kStarRelease = 0.3f;
// The arrow shows on the bow this long after the press, and flies this much later.
constexpr float kArrowNock = 0.2f;
constexpr float kArrowFlight = 0.8f;

// Weapons show through their renderers; the objects stay active. Unassigned parts are skipped.
void show(vt::GameObject* part, bool visible) {
    if (!part) return;
    if (auto* r = part->getComponent<vt::Renderer>()) r->setEnabled(visible);
}

vt::GameObject* parentObject(vt::GameObject* g) {
    vt::Transform* p = g ? g->transform().parent() : nullptr;
    return p ? &p->gameObject() : nullptr;
}

// A bought part replaces the scene's own one: same parent, the template's local placement.
vt::GameObject* replacePart(vt::World& world, const vt::GameObject& part, vt::GameObject& old) {
    vt::Transform* parent = old.transform().parent();
    vt::GameObject* copy = world.instantiate(part, parent);
    copy->transform().setLocalPosition(part.transform().localPosition());
    copy->transform().setLocalRotation(part.transform().localRotation());
    old.setActive(false);
    return copy;
}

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

std::pair<vt::GameObject*, vt::GameObject*> HeroCtrl::weaponParts(WeaponState w) const {
    switch (w) {
    case WeaponState::Sword:
        return {weapons.sword_Hand, weapons.sword_Holster};
    case WeaponState::Bow:
        return {weapons.bow_Hand, weapons.bow_Holster};
    case WeaponState::Rifle:
        return {weapons.rifle_Hand, weapons.rifle_Holster};
    case WeaponState::Pistol:
        return {weapons.pistol_Hand, weapons.pistol_Holster};
    case WeaponState::None:
        break;
    }
    return {nullptr, nullptr};
}

void HeroCtrl::SetWeaponStatus() {
    const std::pair<const char*, bool> parts[] = {{"Claw", GameConstants::isClawExist},
                                                  {"UpMask", GameConstants::isUpMaskExist},
                                                  {"DownMask", GameConstants::isDownMaskExist}};
    for (const auto& [tag, owned] : parts)
        for (vt::GameObject* g : world().findGameObjectsWithTag(tag))
            if (auto* skin = g->getComponent<vt::SkinnedMeshRenderer>()) skin->setEnabled(owned);

    const int sword = GameConstants::currentSword;
    if (sword > 0) {
        const auto index = static_cast<size_t>(sword);
        if (weapons.sword_Hand && index < swords.size() && swords[index])
            weapons.sword_Hand = replacePart(world(), *swords[index], *weapons.sword_Hand);
        vt::GameObject* scabbard = parentObject(weapons.sword_Holster);
        if (scabbard && index < swordCovers.size() && swordCovers[index]) {
            vt::GameObject* cover = replacePart(world(), *swordCovers[index], *scabbard);
            if (cover->transform().childCount() > 0)
                weapons.sword_Holster = &cover->transform().getChild(0)->gameObject();
        }
    }

    if (weaponState == WeaponState::None)
        for (vt::GameObject* part : std::initializer_list<vt::GameObject*>{
                 weapons.sword_Hand, weapons.sword_Holster, parentObject(weapons.sword_Holster),
                 weapons.bow_Hand, weapons.bow_Holster, weapons.bow_Quiver, weapons.rifle_Hand,
                 weapons.rifle_Holster, weapons.pistol_Hand, weapons.pistol_Holster})
            show(part, false);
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

    // The new weapon shows in its holster (the bow with its quiver, the sword with its scabbard); every
    // other part hides. The spare arrow at the bow is there only while the bow is the selection.
    vt::GameObject* scabbard = parentObject(weapons.sword_Holster);
    for (vt::GameObject* part : std::initializer_list<vt::GameObject*>{
             weapons.sword_Hand, weapons.sword_Holster, scabbard, weapons.bow_Hand, weapons.bow_Holster,
             weapons.bow_Quiver, weapons.rifle_Hand, weapons.rifle_Holster, weapons.pistol_Hand,
             weapons.pistol_Holster})
        show(part, false);
    show(weaponParts(weaponState).second, true);
    if (weaponState == WeaponState::Sword) show(scabbard, true);
    if (weaponState == WeaponState::Bow) show(weapons.bow_Quiver, true);
    vt::Transform* spare = ArrowPosition && ArrowPosition->transform().childCount() > 0
                               ? ArrowPosition->transform().getChild(0)
                               : nullptr;
    if (spare && weaponState != WeaponState::Rifle && weaponState != WeaponState::Pistol)
        spare->gameObject().setActive(weaponState == WeaponState::Bow);
    canNextWeapon = true;
}

vt::Routine HeroCtrl::DrawHolster(float sec, vt::GameObject* on, vt::GameObject* off) {
    canDrawHolster = false;
    co_await vt::WaitForSeconds(sec);
    show(on, true);
    show(off, false);
    canDrawHolster = true;
}

vt::Routine HeroCtrl::holsterWeapon(WeaponState w) {
    const auto [hand, holster] = weaponParts(w);
    return DrawHolster(kHolsterSeconds[static_cast<int>(w)], holster, hand);
}

vt::Routine HeroCtrl::JustHolster() {
    const char* flag = weaponBool(weaponState);
    if (!flag) co_return;
    co_await holsterWeapon(weaponState);
    if (a) a->SetBool(flag, false);
}

vt::Routine HeroCtrl::showNextWeapon(float delay) {
    if (mHUD) mHUD->HideControls();
    co_await vt::WaitForSeconds(delay);
    // A climb or a swim begun during the pause keeps the weapon away.
    if (baseState != BaseState::Base || !a) co_return;
    doCombat = true;
    _Base();
}

bool HeroCtrl::drawNextWeapon() {
    NextWeapon();
    auto* blade = weapons.sword_Hand ? weapons.sword_Hand->getComponent<vt::BoxCollider>() : nullptr;
    if (blade) blade->setEnabled(false);
    const char* flag = weaponBool(weaponState);
    if (flag) {
        const auto [hand, holster] = weaponParts(weaponState);
        startRoutine(DrawHolster(kDrawSeconds[static_cast<int>(weaponState)], hand, holster));
        a->SetBool(flag, true);
        baseState = BaseState::Combat;
        if (weaponState == WeaponState::Sword) {
            show(parentObject(weapons.sword_Holster), true);
            if (blade) blade->setEnabled(true);
        }
    }
    if (mHUD) mHUD->weaponSelected();
    playSound(hero_sound::WeaponSelect);
    return !flag;
}

void HeroCtrl::throwSurriken() {
    if (maxSurrikenContains < 1) {
        doThrow = false;
        isSurrikenThrow = false;
        a->SetBool("Throw", false);
        if (mHUD && mHUD->canOfferSurrikens()) {
            vt::Log::write("ShowSD");
            mHUD->ShowBuySurrikenArrowConfirmationDialog(true);
        }
        return;
    }
    --maxSurrikenContains;
    isSurrikenThrow = true;
    a->SetBool("Throw", true);
    playSound(hero_sound::StarThrow);
    startRoutine(showSurrikenThrow());
}

vt::Routine HeroCtrl::showSurrikenThrow() {
    co_await vt::WaitForSeconds(kStarRelease);
    if (weapons.surrikens && surrikenHandPosition) {
        const vt::Transform& hand = surrikenHandPosition->transform();
        world().instantiate(*weapons.surrikens, hand.position(), hand.rotation());
    }
    co_await vt::WaitForSeconds(kStarRelease);
    isSurrikenThrow = false;
}

void HeroCtrl::shootArrow() {
    if (maxArrowContains <= 0) {
        doAtk1Down = false;
        startAttack("Attack1");
        a->SetBool("Attack1", false);
        if (mHUD && mHUD->canOfferArrows()) mHUD->ShowBuySurrikenArrowConfirmationDialog(false);
    } else if (!isArrowReleased) {
        playSound(hero_sound::Arrow);
        isArrowReleased = true;
        startRoutine(HideArrow());
    }
}

vt::Routine HeroCtrl::HideArrow() {
    co_await vt::WaitForSeconds(kArrowNock);
    show(weapons.bow_Arrow, true);
    co_await vt::WaitForSeconds(kArrowFlight);
    --maxArrowContains;
    show(weapons.bow_Arrow, false);
    if (Arrow && ArrowPosition) {
        // The anchor rides on the chest, which the look-at turns only part of the way (and the drawing pose
        // turns further), so its own heading is off the aim by as much; the arrow leaves it for the point
        // the camera aims at instead.
        const vt::Transform& bow = ArrowPosition->transform();
        vt::Quat heading = bow.rotation();
        if (cam) {
            const vt::Vec3 toAim = aimPoint() - bow.position();
            if (toAim.sqrLength() > 1e-6f) heading = vt::Quat::lookRotation(toAim);
        }
        world().instantiate(*Arrow, bow.position(), heading);
    }
    isArrowReleased = false;
}

void HeroCtrl::_Combat() {
    // The weapon button is the only side action: holster, then the next weapon after a pause.
    if (doCombat && canDrawHolster) {
        if (const char* flag = weaponBool(weaponState)) {
            startRoutine(holsterWeapon(weaponState));
            a->SetBool(flag, false);
            baseState = BaseState::Base;
        }
        startRoutine(showNextWeapon(kNextWeaponPause));
    }
    footStep(true);
}

void HeroCtrl::onCollisionEnter(const vt::Collision& collision) {
    if (!collision.gameObject || collision.gameObject->tag != "Enemy" || !collision.transform) return;
    if (!st.IsTag("Attack1") && !st.IsTag("Attack2")) return;
    for (const vt::ContactPoint& contact : collision.contacts) {
        if (!contact.otherCollider || contact.otherCollider->gameObject().tag != "Weapon") continue;
        if (auto* weapon = contact.otherCollider->gameObject().getComponent<WeaponTarget>()) {
            weapon->WeaponAttack(*collision.transform);
            return;
        }
    }
}
