// The main menu: the main screen with its links, the selection screen in its character and level states,
// the level selection with its locks, the ninja carousel with its equipment, the menu ninja's poses and the
// priest's first blessing; the coin store's listener for everything bought in the menu.
#pragma once

#include "menu/IQRVStore.h"
#include "platform/core/Object.h"
#include "platform/core/TemplateRef.h"

#include <string>
#include <vector>

namespace vt {
class Text;
class Image;
class Renderer;
class Animator;
} // namespace vt
class SoundManager;
enum class ItemNameUnlockByCoins;

class MainMenu : public vt::Component, public IQRVStore {
public:
    // Children of the menu's own object.
    static constexpr int kMainScreen = 1;
    static constexpr int kRatingDialog = 2;
    static constexpr int kSelectionScreen = 4;
    static constexpr int kEquipmentDialog = 5;
    static constexpr int kClawAndMaskDialog = 6;
    static constexpr int kSwordDialog = 7;
    static constexpr int kPriestOverlay = 8;

    vt::Ref<vt::Text> coinsTxt;
    vt::Ref<vt::Text> objTxt;
    vt::Ref<vt::Image> lvlIndexImage;
    // One child per level index 0 to 9; child 1 of a button is its lock mark, child 2 its selection mark.
    vt::Ref<vt::GameObject> Levels;
    vt::Ref<vt::GameObject> unlockAllLevels;
    std::vector<std::string> lvelIndexImgSprites;
    vt::Ref<vt::Image> menuTopBar;
    // Element 0 for the character screen, element 1 for the level screen.
    std::vector<std::string> menuTopBarSprite;
    // One cloth texture per ninja index.
    std::vector<std::string> ninjaCloth;
    // The renderer that wears the ninjas' cloth material; its texture follows the selected ninja.
    vt::Ref<vt::Renderer> ninjaClothMaterial;
    std::vector<vt::Ref<vt::GameObject>> centerMenu;
    // Child 0 the menu ninja, child 1 the priest.
    vt::Ref<vt::GameObject> ninjaLive;
    vt::Ref<vt::GameObject> lockButton;
    vt::Ref<vt::GameObject> ninjaSwords;
    bool isLevelSelection = false;
    // The store page of the maker's other games, a setting.
    std::string moreGamesLink;
    // Opened at start when today's reward is still to be claimed, and from its button.
    vt::TemplateRef dailyRewardsScreen;
    // The settings screen, opened from the main screen when the game has one.
    vt::TemplateRef settingsScreen;

    void start() override;
    void update() override;

    // ---- Screens and levels
    void Play();
    void LevelScreen();
    void LevelSelected();
    void setLevelAsCurrent(int selectedLvl);
    void checkLevelStatus();
    void UnlockAllNinjasOrLevels();
    void showConfirmationDialog(ItemNameUnlockByCoins pItemName, int currentItem);
    void OpenStore();
    void RateUs();
    void PrivacyPolicy();
    void MoreGames();
    void Back();
    void UpdateCoinsUI(int coins);
    void OpenDailyRewards();
    void OpenSettings();
    // The star-rating dialog, the menu's child 2; its own buttons close it.
    void OpenRatingDialog();

    // ---- Coin store callbacks
    void BuyItemSuccess(ItemNameUnlockByCoins itemName, bool status, int coinsInHand) override;
    void ShowLevelReward(bool status, int reward, int coinsInHand) override;
    void ShowVideoReward(int pCoinsInHand) override;

    // ---- Ninjas and equipment
    void showNextNinjaCharacter();
    void showPreviousNinjaCharacter();
    void UnlockNinja();
    void ShowWeaponStore();
    // The dialogs are the menu's children 5, 6 and 7; close buttons pass their index.
    void CloseActiveDialog(int pCurrentDialog);
    void OpenClawAndMaskBuyDialog(int pCurrentDialog);
    void OpenSwordBuyDialog(int pCurrentDialog);
    void BuyExtraWeaponFromStore(int pCurrentWeapon);
    void BuySwordFromStore(int pCurrentSword);
    void SelectCurrentSword(int pCurrentSword);
    void activeNinjaSword(int pSwordID);
    void setGameAndMenuStates(bool isChangeSwordRequired);

    // ---- The menu ninja and the priest
    void showNinjaLiveAnimation();
    vt::Routine StartNinjaAnimation();
    vt::Routine StopNinjaAnimation(float delayTime);
    void showNinjaLiveCrouchAnimation();
    void EndPriestRole();

    bool priestRoleStarting() const { return isPriestRoleStarting; }

private:
    vt::GameObject* panel(int index) const;
    void click();
    // The level button's child (1 lock mark, 2 selection mark), or null.
    vt::GameObject* levelMark(int level, int child) const;
    void showLevel(int level);
    void showSelectionMark(int level, bool shown);
    // Makes the highest owned ninja current when the current one is not owned.
    void keepOwnedNinja();
    void wearCloth();
    bool someNinjaLocked() const;
    void setActive(vt::GameObject* g, bool on);
    vt::Animator* ninjaAnimator() const;
    vt::GameObject* menuNinja() const;
    void startPriestRole();
    void openLink(const std::string& url);

    vt::Ref<SoundManager> mSoundManager;
    vt::Vec3 ninjaInitialPosition;
    bool isPriestRoleStarting = false;
    // The open daily-reward screen; it pays without telling the store's listener, so the coin label catches
    // up when it closes.
    vt::Ref<vt::GameObject> openDailyRewards;
    bool dailyRewardsShown = false;
};
