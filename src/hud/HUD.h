// The player's side of a level: the on-screen controls and counters during play, the in-level menus
// (objective, pause, level end, rate prompt, ammunition offers, challenge) and the message panel. Its
// children are, in order, the controls group, the menu group (one menu per GP_Menus value, at that index)
// and the message panel. Member functions are split by concern over HUD.cpp (start-up, the frame watch,
// menus, map and controls), HUDLevelEnd.cpp (winning, losing and leaving a level), HUDOffers.cpp (arrows
// and throwing stars) and HUDMessages.cpp (cut-scene skip and warnings).
#pragma once

#include "hero/HeroHudLink.h"
#include "menu/IQRVStore.h"
#include "platform/core/Object.h"
#include "platform/core/Registry.h"
#include "platform/core/TemplateRef.h"
#include "platform/core/World.h"
#include "services/RewardedVideoListenrer.h"
#include "world/UserWarnings.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace vt {
class Button;
class Image;
class Joystick;
class Slider;
class Text;
class TouchPad;
} // namespace vt
class HeroCtrl;
class EnemyAI;
class SoundManager;

class HUD : public vt::Component,
            public HeroHudLink,
            public UserWarnings,
            public IQRVStore,
            public RewardedVideoListenrer {
public:
    enum class GP_Menus {
        GamePlayHUD = -1,
        LevelCompleted = 0,
        LevelFaided = 1,
        LevelPaused = 2,
        LevelObjective = 3,
        RateUs = 4,
        BuyArrowSurriken = 5,
        BuyArrow = 6,
        BuySurriken = 7,
        Challenge = 8,
        Store = 9
    };

    vt::Ref<vt::GameObject> subMenus;
    vt::Ref<vt::GameObject> hudControls;
    // Scene names "mapCam", "leftStick" and "touchPad": the hero asks for them through its HUD link.
    vt::Ref<vt::GameObject> mMapCam;
    vt::Ref<vt::GameObject> mapEnv;
    // Beyond the editor's fields: the mark at the centre of the view where the bow's arrows fly, shown while
    // the bow is in hand (the camera looks down on the hero, so without it a shot lands in the ground ahead
    // with no warning).
    vt::Ref<vt::GameObject> crosshair;
    vt::Ref<vt::GameObject> gates;
    vt::Ref<vt::Joystick> mLeftStick;
    vt::Ref<vt::TouchPad> mTouchPad;
    vt::Ref<vt::Button> nextLevelBtn;
    vt::Ref<vt::Button> showCamBtn;
    vt::Ref<vt::Button> weaponSwitchBtn;
    vt::Ref<vt::Button> selectWeaponBtn;
    vt::Ref<vt::Button> healthRefillerBtn;
    vt::Ref<vt::Button> climbBtn;
    vt::Ref<vt::Button> kickBtn;
    vt::Ref<vt::Button> punchBtn;
    vt::Ref<vt::Button> throwBtn;
    vt::Ref<vt::Text> objectiveTxt;
    vt::Ref<vt::Text> arrowCounter;
    vt::Ref<vt::Text> surrikenCounter;
    vt::Ref<vt::Text> cutSceneTxt;
    vt::Ref<vt::GameObject> enemyProfile;
    vt::Ref<vt::GameObject> playerProfile;
    std::vector<std::string> playerProfilePics;
    std::vector<std::string> enemyProfileProfilePics;
    vt::Ref<vt::GameObject> externalArea;
    bool isClimbBtnVisible = false;
    vt::Ref<vt::Slider> playerHealthBar;
    vt::Ref<vt::Slider> playerPowerStatusBar;
    vt::Ref<HeroCtrl> mPlayerConroller;
    vt::Ref<EnemyAI> mEnemyController;
    vt::Ref<SoundManager> mSoundManager;
    bool isMapCamVisible = true;
    bool isLevelFailed = false;
    bool isLevelCompleted = false;
    std::vector<std::string> killingCounters;
    // Sprite files: [0] on the map button while the map view is on, [1] while it is off.
    std::vector<std::string> mapCamBtnSprites;
    // The weapon-select button: [0] no weapon, [1] sword, [2] bow.
    std::vector<std::string> weaponSprites;
    // The attack buttons: [0] slash, [1] sword's second attack, [2] shoot, [3] kick, [4] punch.
    std::vector<std::string> movesSprites;
    vt::Ref<vt::GameObject> watchVideoToGetHealthBtn;
    vt::Ref<vt::GameObject> watchVideoToGetSurrikenArrowBtn;
    GP_Menus currentMeue = GP_Menus::LevelObjective;
    bool isSurrikenSelected = false;
    bool isWatchVideoForReward = false;
    bool isWarnningDisplayed = false;
    // The settings screen that the pause menu opens over the level.
    vt::TemplateRef settingsScreen;

    // ---- Start-up, frame watch, menus, map and controls (HUD.cpp)
    void start() override;
    void update() override;

    // The back key: dismisses the objective, resumes from a pause, pauses play; nothing at a level's end.
    void Back();
    void PauseLevel();
    void ResumeLevel();
    // Opens the settings screen over the pause menu; its own back key and close button return to it.
    void OpenSettings();
    void LevelObjective();
    void HideLevelObjective();
    void changeMapCameraStatus();
    // After `delay` scaled seconds turns the map view off, unless it is already off.
    vt::Routine HideMap(float delay);
    vt::Routine HideMapCamFromHUD();
    // Menu-group children 0 to 7; the challenge and the store stay as they are.
    void HideAllDialogs();
    void setPlayerStatus();
    void setPlayerController(vt::Transform* player);
    void weaponSelected() override;
    void HideControls() override;
    void showWeaponSwitchButton();
    void HideWeaponSwitchButton();
    void showHealPackButton();
    // After 3 seconds stops the button's pulsing and gives it its own size back.
    vt::Routine ResetButtonAnimation(vt::Button* button);
    void UseHealthPack();
    SoundManager* getSoundManager() const;

    // ---- The hero's link
    vt::Joystick* leftStick() const override;
    vt::TouchPad* touchPad() const override;
    vt::GameObject* mapCam() const override;
    bool canOfferSurrikens() const override;
    bool canOfferArrows() const override;
    void setClimbBtnVisible(bool visible) override;

    // ---- Level end, rewards and leaving (HUDLevelEnd.cpp)
    void LevelComplete();
    void LevelFailed();
    vt::Routine showLevelEndDelay();
    void ShowRateUs();
    void HideRateUs();
    void RateUs();
    void AcceptChallenge();
    void RejectChallenge();
    void WatchVideoOnLevelFailed();
    void RewardedVideoComplete() override;
    void ShowLevelReward(bool status, int reward, int coinsInHand) override;
    void RestartLevel();
    void NextLevel();
    void LevelSelection();
    void Home();

    // ---- Ammunition offers (HUDOffers.cpp)
    void ShowBuySurrikenArrowConfirmationDialog(bool isSurriken) override;
    void WatchVideoToGetSurrikenArrow();
    void ShowBuySurrikensArrowsDialog();
    void ShowBuySurrikensDialog();
    void ShowBuyArrowsDialog();
    void BuyArrows(int size);
    void BuySurrikens(int size);
    void BuyItemSuccess(ItemNameUnlockByCoins itemName, bool status, int coinsInHand) override;
    void ShowVideoReward(int coinsInHand) override;

    // ---- Cut-scene skip and warnings (HUDMessages.cpp)
    void SkikCutScene();
    void showWarnningForUser(const std::string& text) override;
    vt::Routine StartTextAnimation(std::string text);

    // ---- Shared with the cut scene
    // The HUD's own children by place, and one menu of the menu group.
    vt::GameObject* controlsGroup() const;
    vt::GameObject* menuGroup() const;
    vt::GameObject* messagePanel() const;
    vt::GameObject* menuOf(GP_Menus m) const;
    // Hides the controls, makes `m` the open menu and shows it with the menu group.
    void openMenu(GP_Menus m);
    // Null-tolerant: a designer may leave any of the HUD's references unset.
    static void show(vt::GameObject* g, bool on);
    static void show(vt::Component* c, bool on);
    static bool shown(const vt::GameObject* g);
    static bool shown(const vt::Component* c);

private:
    void playSound(int id) const;
    void playMusic(int id) const;
    // Loads the loading scene, which goes on to `GameConstants::currentScene`; once only, so that a second
    // press of an end-menu button while the first load runs starts nothing.
    bool leaving() const { return leaving_ != nullptr; }
    void leaveThroughLoading();
    // A dungeon level is left: story level 1, 4 or 7 from the dungeon level 0, 1 or 2.
    static void leaveDungeonMode();
    // The play's slowing down at a level's end, then its menu.
    void endLevel(GP_Menus endMenu);
    // The window lost focus or the application went to the background during play.
    void pauseWhenAway();
    // A story level is built after the HUD has started, so the map camera and environment that it brings
    // (tagged "MapCamera" and "MapEnvironment") are taken with its hero and shown as the map view stands.
    void takeLevelMap();
    // The bow's mark at the middle of the view, while the bow is in hand and the play view shows: over the
    // map it would mark nothing the arrow flies to.
    void showCrosshair();

    std::shared_ptr<vt::SceneLoad> leaving_;
    vt::Ref<vt::GameObject> openSettings_;
    bool wasFocused_ = true;
};

template <> struct vt::EnumNames<HUD::GP_Menus> {
    // From value 0 on; GamePlayHUD (-1) reads and prints as its number.
    static constexpr std::array<const char*, 10> names{
        "LevelCompleted",   "LevelFaided", "LevelPaused", "LevelObjective", "RateUs",
        "BuyArrowSurriken", "BuyArrow",    "BuySurriken", "Challenge",      "Store"};
};
