// The character screen of the main menu: paging through the ninjas, buying them, the equipment dialogs and
// swords, the damage bonus of what is owned, the menu ninja's poses and the priest's first visit.
#include "menu/MainMenu.h"

#include "menu/QRVStore.h"
#include "platform/anim/Animator.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Renderer.h"
#include "state/GameConstants.h"
#include "state/SavedValues.h"

#include <array>

namespace {
// Ties one piece of equipment to its child on the menu ninja, its saved key and its flag in the
// game state. Key and flag are references, so setting the flag through a const part still changes
// GameConstants.
struct EquipmentPart {
    const char* part;
    const std::string& key;
    bool& flag;
    int bonus;
    // Index of the piece's offer among the children of the claw and mask dialog's first child,
    // hidden once the piece is owned.
    int offer;
};
// The claw, the hood and the bandage, in the order the refresh visits them.
std::array<EquipmentPart, 3> equipmentParts() {
    return {{{"N_Claws", SavedValues::NinjaClaw, GameConstants::isClawExist, 20, 1},
             {"N_Hood", SavedValues::NinjaUpMask, GameConstants::isUpMaskExist, 15, 2},
             {"N_Bandage", SavedValues::NinjaDownMash, GameConstants::isDownMaskExist, 10, 3}}};
}

int swordBonus(int sword) {
    switch (sword) {
    case 1:
        return 15;
    case 2:
        return 20;
    case 3:
        return 30;
    default:
        return 0;
    }
}

// Passes null through, so calls can be nested: a missing parent simply gives a missing child.
vt::GameObject* childOf(vt::GameObject* g, int index) {
    vt::Transform* t = g ? g->transform().getChild(index) : nullptr;
    return t ? &t->gameObject() : nullptr;
}

// StopNinjaAnimation() waits this long twice: before clearing the pose and before the final move
// back, half a second in all.
constexpr float kPoseSeconds = 0.25f;
} // namespace

vt::GameObject* MainMenu::menuNinja() const {
    return childOf(ninjaLive.get(), 0);
}

vt::Animator* MainMenu::ninjaAnimator() const {
    vt::GameObject* ninja = menuNinja();
    return ninja ? ninja->getComponent<vt::Animator>() : nullptr;
}

void MainMenu::showNextNinjaCharacter() {
    const int n = static_cast<int>(GameConstants::characterUnlocked.size());
    // Wraps past the last ninja: of four, 3 is followed by 0. The list must not be empty, as the
    // remainder would divide by zero. Locked ninjas can be current while browsing;
    // keepOwnedNinja() corrects that before a level starts.
    GameConstants::currentCharacter = (GameConstants::currentCharacter + 1) % n;
    showNinjaLiveAnimation();
    setActive(lockButton,
              !GameConstants::characterUnlocked[static_cast<size_t>(GameConstants::currentCharacter)]);
    wearCloth();
}

void MainMenu::showPreviousNinjaCharacter() {
    const int n = static_cast<int>(GameConstants::characterUnlocked.size());
    int& current = GameConstants::currentCharacter;
    current = current - 1 < 0 ? n - 1 : current - 1;
    showNinjaLiveAnimation();
    setActive(lockButton, !GameConstants::characterUnlocked[static_cast<size_t>(current)]);
    wearCloth();
}

// Offers the ninja now on show. BuyItemSuccess() reads currentCharacter again to know which one to
// unlock.
void MainMenu::UnlockNinja() {
    showConfirmationDialog(ItemNameUnlockByCoins::SingleNinja, GameConstants::currentCharacter);
}

void MainMenu::ShowWeaponStore() {
    click();
    setActive(panel(kEquipmentDialog), true);
}

void MainMenu::CloseActiveDialog(int pCurrentDialog) {
    click();
    setActive(panel(pCurrentDialog), false);
}

void MainMenu::OpenClawAndMaskBuyDialog(int pCurrentDialog) {
    CloseActiveDialog(pCurrentDialog);
    setActive(panel(kClawAndMaskDialog), true);
}

void MainMenu::OpenSwordBuyDialog(int pCurrentDialog) {
    CloseActiveDialog(pCurrentDialog);
    setActive(panel(kSwordDialog), true);
}

// The numbers come from the callers and select the item to offer. Only the sword case passes an
// index; other numbers do no more than click.
void MainMenu::BuyExtraWeaponFromStore(int pCurrentWeapon) {
    using I = ItemNameUnlockByCoins;
    click();
    switch (pCurrentWeapon) {
    case 15:
        showConfirmationDialog(I::Claw, -1);
        break;
    case 16:
        showConfirmationDialog(I::UpMask, -1);
        break;
    case 17:
        showConfirmationDialog(I::DownMask, -1);
        break;
    case 18:
        showConfirmationDialog(I::Sword, GameConstants::currentSword);
        break;
    default:
        break;
    }
}

void MainMenu::BuySwordFromStore(int pCurrentSword) {
    // The sword is current before the purchase is confirmed, and stays so when it is declined.
    GameConstants::currentSword = pCurrentSword;
    // Takes the sword branch, which reads currentSword, so the assignment above has to come first.
    BuyExtraWeaponFromStore(18);
}

// Does not check ownership itself; the callers here pass a sword just bought or found among the
// saved flags.
void MainMenu::SelectCurrentSword(int pCurrentSword) {
    click();
    GameConstants::currentSword = pCurrentSword;
    activeNinjaSword(pCurrentSword);
    setActive(panel(kSwordDialog), false);
    setGameAndMenuStates(true);
}

void MainMenu::activeNinjaSword(int pSwordID) {
    vt::GameObject* swords = ninjaSwords.get();
    if (!swords) return;
    // Hides all swords before showing one, so two are never left visible together. An index
    // without a child leaves the hand empty.
    for (int i = 0; i < swords->transform().childCount(); ++i) setActive(childOf(swords, i), false);
    setActive(childOf(swords, pSwordID), true);
}

// Brings the menu ninja, the offers and the game's flags in line with the saved purchases. With
// true the current sword stays and its bonus is added; with false the highest owned sword is
// selected first.
void MainMenu::setGameAndMenuStates(bool isChangeSwordRequired) {
    vt::Prefs::save();
    // Starts again from 1 on each call, so repeated refreshes do not pile up. Claw, bandage and
    // sword 2 give 1 + 20 + 10 + 20 = 51.
    GameConstants::boostFactore = 1;
    vt::GameObject* ninja = menuNinja();
    vt::GameObject* offers = childOf(panel(kClawAndMaskDialog), 0);
    for (const EquipmentPart& p : equipmentParts()) {
        if (!SavedValues::flag(p.key)) continue;
        p.flag = true;
        if (vt::Transform* part = ninja ? ninja->transform().find(p.part) : nullptr)
            if (auto* r = part->gameObject().getComponent<vt::Renderer>()) r->setEnabled(true);
        setActive(childOf(offers, p.offer), false);
        GameConstants::boostFactore += p.bonus;
    }
    vt::GameObject* entries = childOf(panel(kSwordDialog), 0);
    const int swords = ninjaSwords ? ninjaSwords->transform().childCount() : 0;
    bool selected = false;
    // Runs from the highest index down, so the first owned sword met is the one selected. Index 0
    // is not looked up.
    for (int i = swords - 1; i >= 1; --i) {
        if (!SavedValues::flag(SavedValues::ninjaSwordKey(i))) continue;
        if (i < static_cast<int>(GameConstants::swordUnlocked.size()))
            GameConstants::swordUnlocked[static_cast<size_t>(i)] = true;
        setActive(childOf(childOf(entries, i), 2), false);
        if (!isChangeSwordRequired && !selected) {
            GameConstants::currentSword = i;
            // Calls this method again with true, which cannot reach this branch, so the nesting
            // ends there. The inner call resets and recounts the whole bonus, sword included.
            SelectCurrentSword(i);
            selected = true;
        }
    }
    // Skipped for false because the nested call has already added the sword's bonus; adding it
    // here too would count it twice.
    if (isChangeSwordRequired) GameConstants::boostFactore += swordBonus(GameConstants::currentSword);
}

void MainMenu::showNinjaLiveAnimation() {
    vt::Animator* a = ninjaAnimator();
    if (!a) return;
    a->SetTrigger("MoveNext");
    const char* pose = nullptr;
    // About half the draws give a kick, split evenly between two. The other half is shared by
    // three sword poses, so each kick comes up about one time in four and each sword pose one in
    // six.
    if (vt::Random::range(0, 9999) % 2 != 0) {
        pose = vt::Random::range(0, 9999) % 2 != 0 ? "isLegHit01" : "isLegHit02";
    } else if (vt::Random::range(0, 19999) % 3 == 2) {
        pose = "isSwordHit01";
    } else {
        pose = vt::Random::range(0, 9999) % 2 != 0 ? "isSwordHit02" : "isSwordHit03";
    }
    a->SetBool(pose, true);
    // The pose's flag stays set until this routine clears it.
    startRoutine(StopNinjaAnimation(kPoseSeconds));
}

vt::Routine MainMenu::StartNinjaAnimation() {
    co_await vt::WaitForSeconds(1.85f);
    showNinjaLiveAnimation();
}

vt::Routine MainMenu::StopNinjaAnimation(float delayTime) {
    co_await vt::WaitForSeconds(delayTime);
    // Looked up again after the wait, as the ninja may have gone meanwhile. All poses are cleared,
    // whichever one was started.
    if (vt::Animator* a = ninjaAnimator())
        for (const char* b :
             {"isCrouch", "isSwordHit01", "isSwordHit02", "isSwordHit03", "isLegHit01", "isLegHit02"})
            a->SetBool(b, false);
    // The poses move the ninja a little; it goes back to where it stood, and once more after the blend.
    if (vt::GameObject* ninja = menuNinja()) ninja->transform().setPosition(ninjaInitialPosition);
    co_await vt::WaitForSeconds(delayTime);
    if (vt::GameObject* ninja = menuNinja()) ninja->transform().setPosition(ninjaInitialPosition);
}

// Starts no routine to end the pose, so the crouch lasts until a later StopNinjaAnimation() clears
// it.
void MainMenu::showNinjaLiveCrouchAnimation() {
    if (vt::Animator* a = ninjaAnimator()) {
        a->SetTrigger("MoveNext");
        a->SetBool("isCrouch", true);
    }
}

void MainMenu::startPriestRole() {
    // Blocks Back() until EndPriestRole() runs.
    isPriestRoleStarting = true;
    // Saved by the equipment refresh at the end of the same opening.
    vt::Prefs::setInt(SavedValues::PriestIntroduced, 1);
    setActive(panel(kPriestOverlay), true);
    setActive(childOf(ninjaLive.get(), 1), true);
}

void MainMenu::EndPriestRole() {
    isPriestRoleStarting = false;
    showNinjaLiveAnimation();
    setActive(childOf(ninjaLive.get(), 1), false);
    setActive(panel(kPriestOverlay), false);
}
