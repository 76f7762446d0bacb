// The HUD's start-up, its watch over the game state every frame, the menus, pausing, the map view and the
// layout of the play controls.
#include "hud/HUD.h"

#include "hero/HeroCtrl.h"
#include "platform/anim/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/TouchPad.h"
#include "services/CustomAnalytics.h"
#include "sound/SoundManager.h"
#include "state/GameConstants.h"
#include "world/EnemyAI.h"

using GS = GameConstants::GameState;
using Menu = HUD::GP_Menus;

namespace {

// The bound menuOf checks before it asks the menu group for a child, so indexes 0 to 9 pass and
// others give null.
constexpr int kMenuCount = 10;
// Children 0 to 7 are the dialogs that a resume or a level end closes; the challenge and store are not.
constexpr int kDialogCount = 8;
constexpr float kMapShownAtStart = 5;
constexpr float kMapCamHiddenAfter = 4;
constexpr float kHealButtonPulse = 3;

// A button the player can press now: there, shown and interactable.
bool usable(const vt::Button* b) {
    // The image of a shown but greyed-out button does not count, nor does a null button.
    return b && b->gameObject().activeSelf() && b->interactable;
}

// The object that holds a counter's label, which shows or hides the counter with its icon.
vt::GameObject* groupOf(vt::Text* label) {
    vt::Transform* p = label ? label->transform().parent() : nullptr;
    return p ? &p->gameObject() : nullptr;
}

// Shows sprite `index` of `sprites` on the button's image; a list without that entry leaves the image.
void showSprite(vt::Button* button, const std::vector<std::string>& sprites, size_t index) {
    if (!button || index >= sprites.size()) return;
    if (auto* image = button->getComponent<vt::Image>()) image->sprite = sprites[index];
}

// An index outside the array, negative ones included, gives an empty text instead of a read past
// the end. The static string is there because the result is a reference.
template <size_t N> const std::string& textAt(const std::array<std::string, N>& texts, int index) {
    static const std::string none;
    return index >= 0 && static_cast<size_t>(index) < N ? texts[static_cast<size_t>(index)] : none;
}

} // namespace

VT_COMPONENT(HUD) {
    t.field("subMenus", &HUD::subMenus)
        .field("hudControls", &HUD::hudControls)
        .field("mapCam", &HUD::mMapCam)
        .field("mapEnv", &HUD::mapEnv)
        .field("crosshair", &HUD::crosshair)
        .field("gates", &HUD::gates)
        .field("leftStick", &HUD::mLeftStick)
        .field("touchPad", &HUD::mTouchPad)
        .field("nextLevelBtn", &HUD::nextLevelBtn)
        .field("showCamBtn", &HUD::showCamBtn)
        .field("weaponSwitchBtn", &HUD::weaponSwitchBtn)
        .field("selectWeaponBtn", &HUD::selectWeaponBtn)
        .field("healthRefillerBtn", &HUD::healthRefillerBtn)
        .field("climbBtn", &HUD::climbBtn)
        .field("kickBtn", &HUD::kickBtn)
        .field("punchBtn", &HUD::punchBtn)
        .field("throwBtn", &HUD::throwBtn)
        .field("objectiveTxt", &HUD::objectiveTxt)
        .field("arrowCounter", &HUD::arrowCounter)
        .field("surrikenCounter", &HUD::surrikenCounter)
        .field("cutSceneTxt", &HUD::cutSceneTxt)
        .field("enemyProfile", &HUD::enemyProfile)
        .field("playerProfile", &HUD::playerProfile)
        .field("playerProfilePics", &HUD::playerProfilePics)
        .field("enemyProfileProfilePics", &HUD::enemyProfileProfilePics)
        .field("externalArea", &HUD::externalArea)
        .field("isClimbBtnVisible", &HUD::isClimbBtnVisible)
        .field("playerHealthBar", &HUD::playerHealthBar)
        .field("playerPowerStatusBar", &HUD::playerPowerStatusBar)
        .field("mPlayerConroller", &HUD::mPlayerConroller)
        .field("mEnemyController", &HUD::mEnemyController)
        .field("mSoundManager", &HUD::mSoundManager)
        .field("isMapCamVisible", &HUD::isMapCamVisible)
        .field("isLevelFailed", &HUD::isLevelFailed)
        .field("isLevelCompleted", &HUD::isLevelCompleted)
        .field("killingCounters", &HUD::killingCounters)
        .field("mapCamBtnSprites", &HUD::mapCamBtnSprites)
        .field("weaponSprites", &HUD::weaponSprites)
        .field("movesSprites", &HUD::movesSprites)
        .field("watchVideoToGetHealthBtn", &HUD::watchVideoToGetHealthBtn)
        .field("watchVideoToGetSurrikenArrowBtn", &HUD::watchVideoToGetSurrikenArrowBtn)
        .field("currentMeue", &HUD::currentMeue)
        .field("isSurrikenSelected", &HUD::isSurrikenSelected)
        .field("isWatchVideoForReward", &HUD::isWatchVideoForReward)
        .field("isWarnningDisplayed", &HUD::isWarnningDisplayed)
        .field("settingsScreen", &HUD::settingsScreen);
    t.method("Back", &HUD::Back)
        .method("PauseLevel", &HUD::PauseLevel)
        .method("ResumeLevel", &HUD::ResumeLevel)
        .method("OpenSettings", &HUD::OpenSettings)
        .method("LevelObjective", &HUD::LevelObjective)
        .method("HideLevelObjective", &HUD::HideLevelObjective)
        .method("changeMapCameraStatus", &HUD::changeMapCameraStatus)
        .method("HideAllDialogs", &HUD::HideAllDialogs)
        .method("setPlayerStatus", &HUD::setPlayerStatus)
        .method("weaponSelected", &HUD::weaponSelected)
        .method("HideControls", &HUD::HideControls)
        .method("showWeaponSwitchButton", &HUD::showWeaponSwitchButton)
        .method("HideWeaponSwitchButton", &HUD::HideWeaponSwitchButton)
        .method("showHealPackButton", &HUD::showHealPackButton)
        .method("UseHealthPack", &HUD::UseHealthPack)
        .method("ShowRateUs", &HUD::ShowRateUs)
        .method("HideRateUs", &HUD::HideRateUs)
        .method("RateUs", &HUD::RateUs)
        .method("AcceptChallenge", &HUD::AcceptChallenge)
        .method("RejectChallenge", &HUD::RejectChallenge)
        .method("WatchVideoOnLevelFailed", &HUD::WatchVideoOnLevelFailed)
        .method("RewardedVideoComplete", &HUD::RewardedVideoComplete)
        .method("RestartLevel", &HUD::RestartLevel)
        .method("NextLevel", &HUD::NextLevel)
        .method("LevelSelection", &HUD::LevelSelection)
        .method("Home", &HUD::Home)
        .method("ShowBuySurrikenArrowConfirmationDialog", &HUD::ShowBuySurrikenArrowConfirmationDialog)
        .method("WatchVideoToGetSurrikenArrow", &HUD::WatchVideoToGetSurrikenArrow)
        .method("ShowBuySurrikensArrowsDialog", &HUD::ShowBuySurrikensArrowsDialog)
        .method("ShowBuySurrikensDialog", &HUD::ShowBuySurrikensDialog)
        .method("ShowBuyArrowsDialog", &HUD::ShowBuyArrowsDialog)
        .method("BuyArrows", &HUD::BuyArrows)
        .method("BuySurrikens", &HUD::BuySurrikens)
        .method("SkikCutScene", &HUD::SkikCutScene)
        .method("showWarnningForUser", &HUD::showWarnningForUser);
    t.routine("HideMapCamFromHUD", &HUD::HideMapCamFromHUD);
}

// Null is accepted by both overloads, so callers can pass scene links and lookups that may be
// empty without testing them.
void HUD::show(vt::GameObject* g, bool on) {
    if (g) g->setActive(on);
}

void HUD::show(vt::Component* c, bool on) {
    if (c) c->gameObject().setActive(on);
}

bool HUD::shown(const vt::GameObject* g) {
    return g && g->activeSelf();
}

bool HUD::shown(const vt::Component* c) {
    return c && c->gameObject().activeSelf();
}

// ---- Start-up and the frame watch

void HUD::start() {
    // GameConstants is static and keeps its values from one level to the next, so the shield flag
    // here and the counters below have to be cleared at each start.
    GameConstants::isShieldVisible = false;
    // Waits count game time, so a scale left at another value would stretch or stop them,
    // HideMap's among them.
    world().time().timeScale = 1;
    currentMeue = Menu::LevelObjective;
    vt::GameObject* sound = world().findWithTag("SoundManager");
    mSoundManager = sound ? sound->getComponent<SoundManager>() : nullptr;
    show(mapEnv, true);
    // Sets the game state to LevelObjective and opens that menu at once, so the first update finds
    // the menu shown and does not open it a second time.
    LevelObjective();
    isLevelFailed = false;
    isLevelCompleted = false;
    startRoutine(HideMap(kMapShownAtStart));
    GameConstants::EnemyDiedByArrowCounter = 0;
    GameConstants::EnemyDiedCounter = 0;
    GameConstants::EnemyDiedBySurrikenCounter = 0;
    GameConstants::CivillionDiedCounter = 0;
    GameConstants::TotalEnemyCounter = 0;
    GameConstants::isTrackedByEnemy = false;
    CustomAnalytics::logDesignEvent("Played_E1_Lvl_" + std::to_string(GameConstants::currentLevel));
    // Taken from the present state, so a level that starts while the app is in the background does
    // not see a loss of focus in its first frame.
    wasFocused_ = world().input().appFocused();
}

void HUD::update() {
    // While the settings screen is open the back key is its own: it closes the screen, not the pause.
    if (world().input().keyDown("Escape") && !openSettings_) Back();
    pauseWhenAway();
    // The hero may appear later than the HUD, so he is looked for by name each frame until found.
    // Nothing below runs before that, and the return also covers the frame in which he is found:
    // counters, health bar and level state are handled from the next one.
    if (!mPlayerConroller) {
        if (vt::GameObject* ninja = world().find("Ninja")) {
            mPlayerConroller = ninja->getComponent<HeroCtrl>();
            // Finds the health bar and sets its full mark before the first refresh below writes a
            // value to it.
            if (mPlayerConroller) setPlayerStatus();
            takeLevelMap();
        }
        return;
    }
    HeroCtrl& hero = *mPlayerConroller;
    // The map button's key on the desktop.
    if (world().input().buttonDown("Map") && GameConstants::currentGameState == GS::GamePlay)
        changeMapCameraStatus();
    // Written anew each frame from the flag, so showing or hiding the button directly would last
    // one frame at most; use setClimbBtnVisible.
    show(climbBtn, isClimbBtnVisible);
    if (surrikenCounter) surrikenCounter->text = std::to_string(hero.maxSurrikenContains);
    if (arrowCounter) arrowCounter->text = std::to_string(hero.maxArrowContains);
    if (playerHealthBar) playerHealthBar->value = static_cast<float>(hero.currentHealth);

    const GS state = GameConstants::currentGameState;
    // The state stays LevelFailed after the menu has opened. The flag keeps LevelFailed from
    // running a second time if its menu is closed while the state remains; the completed branch
    // works the same way. The objective branch has no such flag and reopens its menu as long as
    // the state asks for it.
    if (state == GS::LevelFailed && !shown(menuOf(Menu::LevelFaided)) && !isLevelFailed) {
        isLevelFailed = true;
        LevelFailed();
    } else if (state == GS::LevelCompleted && !shown(menuOf(Menu::LevelCompleted)) && !isLevelCompleted) {
        isLevelCompleted = true;
        LevelComplete();
    } else if (state == GS::LevelObjective && !shown(menuOf(Menu::LevelObjective))) {
        LevelObjective();
    }
}

// Acts on the change from focused to unfocused, not on the unfocused state itself. Getting the
// focus back does not resume; the player does that from the pause menu or with the back key.
void HUD::pauseWhenAway() {
    const bool focused = world().input().appFocused();
    // Only play pauses: a menu already holds the level, and the end menus must stay as they are.
    if (wasFocused_ && !focused && GameConstants::currentGameState == GS::GamePlay) PauseLevel();
    // Stored after the test, which compares this frame with the one before.
    wasFocused_ = focused;
}

// ---- Menus

vt::GameObject* HUD::controlsGroup() const {
    // The HUD object's children are found by position: 0 the play controls, 1 the menus, 2 the
    // message panel. Reordering them in the scene would make these three getters return the wrong
    // group.
    vt::Transform* c = transform().getChild(0);
    return c ? &c->gameObject() : nullptr;
}

vt::GameObject* HUD::menuGroup() const {
    vt::Transform* c = transform().getChild(1);
    return c ? &c->gameObject() : nullptr;
}

vt::GameObject* HUD::messagePanel() const {
    vt::Transform* c = transform().getChild(2);
    return c ? &c->gameObject() : nullptr;
}

vt::GameObject* HUD::menuOf(Menu m) const {
    vt::GameObject* group = menuGroup();
    // The enum's value is the child's position in the menu group, so the order of GP_Menus and
    // that of the scene's children must change together.
    const int i = static_cast<int>(m);
    if (!group || i < 0 || i >= kMenuCount) return nullptr;
    vt::Transform* c = group->transform().getChild(i);
    return c ? &c->gameObject() : nullptr;
}

// Leaves the game state, and a menu that is already open, to the caller. The group is shown as
// well as the menu, because ResumeLevel hides both.
void HUD::openMenu(Menu m) {
    show(controlsGroup(), false);
    currentMeue = m;
    show(menuGroup(), true);
    show(menuOf(m), true);
}

// Without a sound manager in the scene the HUD works on in silence.
void HUD::playSound(int id) const {
    if (mSoundManager) mSoundManager->PlaySound(id);
}

void HUD::playMusic(int id) const {
    if (mSoundManager) mSoundManager->PlayMusic(id);
}

void HUD::Back() {
    switch (GameConstants::currentGameState) {
    case GS::LevelObjective:
        HideLevelObjective();
        break;
    case GS::LevelPaused:
        ResumeLevel();
        break;
    case GS::GamePlay:
        PauseLevel();
        break;
    // A finished level cannot be backed out of; the player chooses from the end menu.
    case GS::LevelCompleted:
    case GS::LevelFailed:
        break;
    }
}

void HUD::PauseLevel() {
    playSound(0);
    playMusic(4);
    show(controlsGroup(), false);
    // The pause is this state together with the menu; the time scale is not touched here. It is
    // also what makes the back key resume instead of pausing again.
    GameConstants::currentGameState = GS::LevelPaused;
    openMenu(Menu::LevelPaused);
    CustomAnalytics::logDesignEvent("Paused Level");
}

void HUD::OpenSettings() {
    // One settings screen at a time. While it is open, update also leaves the Escape key to it.
    if (openSettings_) return;
    playSound(0);
    // If the screen cannot be had, openSettings_ stays empty and the next press tries again.
    if (vt::GameObject* screen = settingsScreen.get(world())) openSettings_ = world().instantiate(*screen);
}

void HUD::ResumeLevel() {
    playSound(0);
    playMusic(1);
    HideAllDialogs();
    show(menuGroup(), false);
    // HideAllDialogs covers children 0 to 7. A menu beyond those, such as the store, closes here
    // through currentMeue, so this has to come before currentMeue is overwritten below.
    if (currentMeue != Menu::GamePlayHUD) show(menuOf(currentMeue), false);
    GameConstants::currentGameState = GS::GamePlay;
    // CutSceneText::update waits for this value, so the first resume after the objective is also
    // what starts a cut scene.
    currentMeue = Menu::GamePlayHUD;
    show(controlsGroup(), true);
    CustomAnalytics::logDesignEvent("Resumed_Level");
}

// Reached from start and again from update whenever the state is LevelObjective with its menu
// closed. The text is filled in before the menu opens, from the dungeon or the story list by mode.
void HUD::LevelObjective() {
    playMusic(4);
    show(controlsGroup(), false);
    GameConstants::currentGameState = GS::LevelObjective;
    if (objectiveTxt)
        objectiveTxt->text = GameConstants::isDungeonModeActivated
                                 ? textAt(GameConstants::dungeonTxts, GameConstants::currentDungeonLevel)
                                 : textAt(GameConstants::objectiveTexts, GameConstants::currentLevel);
    openMenu(Menu::LevelObjective);
}

void HUD::HideLevelObjective() {
    ResumeLevel();
    // This flips the map view, so a map that is open at this point closes and a closed one opens.
    changeMapCameraStatus();
}

void HUD::HideAllDialogs() {
    for (int i = 0; i < kDialogCount; ++i) show(menuOf(static_cast<Menu>(i)), false);
}

// ---- Map view

void HUD::changeMapCameraStatus() {
    // A toggle: the flag flips first, and the button's picture, the map's scenery, its camera and
    // the crosshair are then brought in line with it. Code that wants the map closed must check
    // isMapCamVisible before calling, as HideMap does.
    playSound(0);
    const bool wasOn = isMapCamVisible;
    isMapCamVisible = !wasOn;
    // Sprite 1 stands for a map just closed, sprite 0 for one just opened.
    showSprite(showCamBtn, mapCamBtnSprites, wasOn ? 1 : 0);
    show(mapEnv, isMapCamVisible);
    show(mMapCam, isMapCamVisible);
    // Comes after the flip because the crosshair depends on the new value: closing the map with
    // the bow in hand brings it back.
    showCrosshair();
}

// The crosshair needs both the bow in hand and the map closed, so it is worked out again when
// either changes: from changeMapCameraStatus and from weaponSelected.
void HUD::showCrosshair() {
    const HeroCtrl* hero = mPlayerConroller;
    show(crosshair, hero && hero->weaponState == HeroCtrl::WeaponState::Bow && !isMapCamVisible);
}

void HUD::takeLevelMap() {
    // Links that are already set are kept, and an empty one is looked up by tag.
    if (mMapCam && mapEnv) return;
    if (!mMapCam) mMapCam = world().findWithTag("MapCamera");
    if (!mapEnv) mapEnv = world().findWithTag("MapEnvironment");
    // Earlier calls to show these objects did nothing while the links were empty, so the
    // visibility asked for until now is applied here.
    show(mapEnv, isMapCamVisible);
    show(mMapCam, isMapCamVisible);
}

vt::Routine HUD::HideMap(float delay) {
    co_await vt::WaitForSeconds(delay);
    // The player may have closed the map during the wait; without the test the toggle would open
    // it again.
    if (isMapCamVisible) changeMapCameraStatus();
}

vt::Routine HUD::HideMapCamFromHUD() {
    co_await vt::WaitForSeconds(kMapCamHiddenAfter);
    show(mMapCam, false);
    show(showCamBtn, true);
}

// ---- The hero's status and the play controls

void HUD::setPlayerStatus() {
    HeroCtrl* hero = mPlayerConroller;
    if (!hero) return;
    // The slider sits on the profile's second child, so the order of the profile's children
    // matters here.
    vt::Transform* bar = playerProfile ? playerProfile->transform().getChild(1) : nullptr;
    playerHealthBar = bar ? bar->gameObject().getComponent<vt::Slider>() : nullptr;
    // The bar is full at the health the hero has when found, which may differ from his total.
    if (playerHealthBar) {
        // A hero found with 80 health gets a bar that reads 80 of 80, full, and 40 later shows as
        // half.
        playerHealthBar->maxValue = static_cast<float>(hero->currentHealth);
        playerHealthBar->value = static_cast<float>(hero->currentHealth);
    }
    // This hides counters that stand at zero but does not show them again; weaponSelected does
    // that when the weapon changes.
    if (hero->maxArrowContains <= 0) show(groupOf(arrowCounter), false);
    if (hero->maxSurrikenContains <= 0) {
        show(groupOf(surrikenCounter), false);
        show(throwBtn, false);
    }
}

// A null player, or one without a HeroCtrl, clears the link, and update then goes back to looking
// for the hero by name.
void HUD::setPlayerController(vt::Transform* player) {
    mPlayerConroller = player ? player->gameObject().getComponent<HeroCtrl>() : nullptr;
    setPlayerStatus();
}

// Call after the hero's weaponState has changed: the buttons follow from it. What is common to the
// weapons is set first, then the switch sets buttons and pictures, and the lines after it read
// what the switch has left.
void HUD::weaponSelected() {
    HeroCtrl* hero = mPlayerConroller;
    if (!hero) return;
    show(weaponSwitchBtn, false);
    // Hidden for all weapons first; the bow's case shows it again.
    show(groupOf(arrowCounter), false);
    if (punchBtn) punchBtn->interactable = true;
    switch (hero->weaponState) {
    case HeroCtrl::WeaponState::None:
        show(kickBtn, true);
        show(throwBtn, true);
        show(punchBtn, true);
        // Pictures are picked by position. In movesSprites 4 and 3 are the bare-handed punch and
        // kick, 0 and 1 the sword's pair and 2 the bow's shot, so a reordered list would put wrong
        // pictures on the buttons.
        showSprite(punchBtn, movesSprites, 4);
        showSprite(kickBtn, movesSprites, 3);
        showSprite(selectWeaponBtn, weaponSprites, 0);
        break;
    case HeroCtrl::WeaponState::Sword:
        show(kickBtn, true);
        show(throwBtn, false);
        show(punchBtn, true);
        showSprite(punchBtn, movesSprites, 0);
        showSprite(kickBtn, movesSprites, 1);
        showSprite(selectWeaponBtn, weaponSprites, 1);
        break;
    case HeroCtrl::WeaponState::Bow:
        show(kickBtn, false);
        show(throwBtn, false);
        // On the first level the bow without arrows has nothing to fire and no offer to open.
        show(punchBtn, !(hero->maxArrowContains <= 0 && GameConstants::currentLevel <= 0));
        showSprite(punchBtn, movesSprites, 2);
        showSprite(selectWeaponBtn, weaponSprites, 2);
        show(groupOf(arrowCounter), true);
        break;
    // Neither weapon has a layout of its own, so the kick, throw and punch buttons stay as the
    // previous weapon left them.
    case HeroCtrl::WeaponState::Rifle:
    case HeroCtrl::WeaponState::Pistol:
        break;
    }
    // The counter follows the throw button, so this must stay below the switch that shows or hides
    // that button.
    show(groupOf(surrikenCounter), shown(throwBtn));
    showCrosshair();
    // On levels 0 and 1 a hero without surrikens gets no throw button. From level 2 on an
    // empty-handed hero keeps it, which lets canOfferSurrikens hold true for him.
    if (hero->maxSurrikenContains < 1 && GameConstants::currentLevel <= 1) show(throwBtn, false);
    show(selectWeaponBtn, true);
}

// weaponSelected is the way back: it shows the select button and those of the other three that
// suit the weapon in hand.
void HUD::HideControls() {
    show(selectWeaponBtn, false);
    show(kickBtn, false);
    show(throwBtn, false);
    show(punchBtn, false);
}

void HUD::showWeaponSwitchButton() {
    show(weaponSwitchBtn, true);
}

void HUD::HideWeaponSwitchButton() {
    show(weaponSwitchBtn, false);
}

void HUD::showHealPackButton() {
    show(healthRefillerBtn, true);
    // The button draws attention with an animation that is stopped after three seconds; the button
    // itself stays until the pack is used.
    if (healthRefillerBtn) startRoutine(ResetButtonAnimation(healthRefillerBtn));
}

vt::Routine HUD::ResetButtonAnimation(vt::Button* button) {
    // The button may be destroyed during the wait. The raw pointer would then dangle, while the
    // reference reads as null.
    vt::Ref<vt::Button> held = button;
    co_await vt::WaitForSeconds(kHealButtonPulse);
    if (!held) co_return;
    // Switched off before the scale is set, or the animator could write its own scale over it.
    // Stopping alone would leave the button at whatever size the pulse had reached.
    if (auto* pulse = held->getComponent<vt::Animator>()) pulse->setEnabled(false);
    held->transform().setLocalScale(vt::Vec3::one());
}

void HUD::UseHealthPack() {
    show(healthRefillerBtn, false);
    // The bar is not touched here; update copies the new health to it in its next run.
    if (HeroCtrl* hero = mPlayerConroller) hero->currentHealth = hero->getTotalHealth();
}

SoundManager* HUD::getSoundManager() const {
    return mSoundManager;
}

// ---- The hero's link

vt::Joystick* HUD::leftStick() const {
    return mLeftStick;
}

vt::TouchPad* HUD::touchPad() const {
    return mTouchPad;
}

vt::GameObject* HUD::mapCam() const {
    return mMapCam;
}

// While one of the two buying menus is open there is nothing further to offer, even if the throw
// button still counts as usable.
bool HUD::canOfferSurrikens() const {
    return usable(throwBtn) && currentMeue != Menu::BuyArrowSurriken && currentMeue != Menu::BuySurriken;
}

// With the bow in hand the punch button is the one that fires. On the first level weaponSelected
// hides it when there are no arrows, so the answer there is no.
bool HUD::canOfferArrows() const {
    return usable(punchBtn);
}

// Just records the wish; update applies it to the button in the next frame, once the hero has been
// found.
void HUD::setClimbBtnVisible(bool visible) {
    isClimbBtnVisible = visible;
}
