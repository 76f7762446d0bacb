// A level's end: the slow motion, the coins, the unlocked level, the end menus with their music, the rate
// prompt, the dungeon challenge, the revive, and every way out through the loading scene.
#include "hud/HUD.h"

#include "hero/HeroCtrl.h"
#include "menu/QRVStore.h"
#include "menu/StoreLinks.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/net/WebRequest.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Button.h"
#include "services/AdsUtility.h"
#include "services/CustomAnalytics.h"
#include "state/GameConstants.h"
#include "state/SavedValues.h"

#include <array>

using GS = GameConstants::GameState;
using Menu = HUD::GP_Menus;

namespace {

constexpr float kEndTimeScale = 0.5f;
// Scaled: two real seconds at the end's slow motion.
constexpr float kEndMenuDelay = 1;
// The story level that offers each dungeon level, by dungeon level.
constexpr std::array<int, 3> kChallengeLevels{1, 4, 7};

// Without a store the reward is skipped with a log line, and the caller still goes on to its end
// menu.
void grantLevelReward(vt::Component* hud, bool dungeon) {
    if (QRVStore* store = QRVStore::Instance())
        store->GiveRewardOnLevelComplete(hud, dungeon);
    else
        vt::Log::write("HUD: no coin store, no level reward");
}

} // namespace

// Dungeon level 1 puts currentLevel back to 4. An index outside 0 to 2 still ends dungeon mode but
// leaves currentLevel as it was.
void HUD::leaveDungeonMode() {
    GameConstants::isDungeonModeActivated = false;
    const int d = GameConstants::currentDungeonLevel;
    if (d >= 0 && d < static_cast<int>(kChallengeLevels.size()))
        GameConstants::currentLevel = kChallengeLevels[static_cast<size_t>(d)];
}

void HUD::LevelComplete() {
    world().time().timeScale = kEndTimeScale;
    if (GameConstants::isDungeonModeActivated) {
        grantLevelReward(this, true);
        CustomAnalytics::logDesignEvent("LevelSuccess_E1_Dungeon" +
                                        std::to_string(GameConstants::currentDungeonLevel));
    } else {
        const int level = GameConstants::currentLevel;
        // With a total of 10, level 9 is the last: it disables the next button and unlocks
        // nothing. Below that, saved progress only moves up: with unlockedLevel 3, winning level 3
        // saves 4, while replaying level 2 changes nothing.
        if (level + 1 >= GameConstants::Total_Levels_In_Game) {
            if (nextLevelBtn) nextLevelBtn->interactable = false;
        } else if (level >= GameConstants::unlockedLevel) {
            GameConstants::unlockedLevel = level + 1;
            SavedValues::saveUnlockedLevel(GameConstants::unlockedLevel);
        }
        grantLevelReward(this, false);
        CustomAnalytics::logDesignEvent("LevelSuccess_E1_Lvl" + std::to_string(level));
    }
    endLevel(Menu::LevelCompleted);
}

void HUD::LevelFailed() {
    world().time().timeScale = kEndTimeScale;
    endLevel(Menu::LevelFaided);
    CustomAnalytics::logDesignEvent(GameConstants::isDungeonModeActivated
                                        ? "LevelFailed_E1_Dungeon:" +
                                              std::to_string(GameConstants::currentDungeonLevel)
                                        : "LevelFailed_E1_Lvl" + std::to_string(GameConstants::currentLevel));
}

// Records the outcome but opens no menu: showLevelEndDelay reads currentMeue after its wait, so
// the value has to be set before the routine starts.
void HUD::endLevel(Menu endMenu) {
    show(controlsGroup(), false);
    GameConstants::currentGameState = endMenu == Menu::LevelCompleted ? GS::LevelCompleted : GS::LevelFailed;
    currentMeue = endMenu;
    startRoutine(showLevelEndDelay());
}

vt::Routine HUD::showLevelEndDelay() {
    co_await vt::WaitForSeconds(kEndMenuDelay);
    show(menuGroup(), true);
    // Clears menus 0 to 7, both end menus among them, so it must run before the wanted one is
    // shown.
    HideAllDialogs();
    show(menuOf(currentMeue), true);
    // Restoring normal speed before the wait would halve the real time until the menu appears.
    world().time().timeScale = 1;
    if (currentMeue == Menu::LevelCompleted) {
        playMusic(3);
        const int level = GameConstants::currentLevel;
        const bool dungeon = GameConstants::isDungeonModeActivated;
        // At most one branch runs, and the rate prompt comes first. Level 4 is both even and a
        // challenge level: while the RateUS value is 0 the prompt shows and no challenge is
        // offered; once it is 1 the challenge appears.
        if (level >= 1 && level % 2 == 0 && vt::Prefs::getInt(SavedValues::RateUS, 0) == 0) {
            ShowRateUs();
        } else if (!dungeon && (level == 1 || level == 4 || level == 7)) {
            show(menuOf(Menu::Challenge), true);
        } else if (dungeon) {
            // Ends dungeon mode before a button is pressed, so that the menu acts on the story
            // level: after dungeon level 0, NextLevel goes from 1 to 2.
            leaveDungeonMode();
        }
    } else if (currentMeue == Menu::LevelFaided) {
        playMusic(2);
    }
}

void HUD::ShowRateUs() {
    show(menuOf(Menu::RateUs), true);
}

// The end menu stays open beneath. RateUS is not written here, so the prompt can return after
// another even level.
void HUD::HideRateUs() {
    playSound(0);
    show(menuOf(Menu::RateUs), false);
}

void HUD::RateUs() {
    playSound(0);
    // Saved before the link opens, as that may send the application to the background. The value 1
    // keeps showLevelEndDelay from prompting again.
    vt::Prefs::setInt(SavedValues::RateUS, 1);
    vt::Prefs::save();
    if (vt::WebService* web = world().service<vt::WebService>()) web->openLink(StoreLinks::appDetailsPage());
    CustomAnalytics::logDesignEvent("RateUs_Selected_InGamePlay");
}

void HUD::AcceptChallenge() {
    if (leaving()) return;
    playSound(0);
    GameConstants::isDungeonModeActivated = true;
    // The search needs the story level, so currentLevel becomes 0 only afterwards: level 7 gives
    // dungeon level 2. With no match, currentDungeonLevel keeps its former value.
    for (size_t d = 0; d < kChallengeLevels.size(); ++d)
        if (GameConstants::currentLevel == kChallengeLevels[d])
            GameConstants::currentDungeonLevel = static_cast<int>(d);
    GameConstants::currentLevel = 0;
    leaveThroughLoading();
}

void HUD::RejectChallenge() {
    playSound(0);
    show(menuOf(Menu::Challenge), false);
}

void HUD::WatchVideoOnLevelFailed() {
    playSound(0);
    AdsUtility::showRewardedVideo(this);
    isWatchVideoForReward = true;
}

// One callback serves two offers. After a failure the hero gets half of his total health, 50 of
// 100, and his states are reset; otherwise the offer menus close and isSurrikenSelected picks the
// ammunition to set. Play resumes in both cases, even with no hero.
void HUD::RewardedVideoComplete() {
    CustomAnalytics::logDesignEvent("Watched_Rewarded_Video_InGamePlay");
    isWatchVideoForReward = false;
    HeroCtrl* hero = mPlayerConroller;
    if (isLevelFailed) {
        if (hero) {
            hero->currentHealth = hero->getTotalHealth() / 2;
            hero->ResetPlayerAllStates();
        }
    } else {
        show(menuOf(Menu::BuyArrowSurriken), false);
        show(menuOf(isSurrikenSelected ? Menu::BuySurriken : Menu::BuyArrow), false);
        // The count is replaced, not topped up.
        const int count = vt::Random::range(4, 7);
        if (hero) (isSurrikenSelected ? hero->maxSurrikenContains : hero->maxArrowContains) = count;
    }
    ResumeLevel();
    isLevelFailed = false;
    isLevelCompleted = false;
}

void HUD::ShowLevelReward(bool, int, int) {}

void HUD::leaveThroughLoading() {
    // The same scene again: the gameplay scene builds the level that the game state now names, and the arena,
    // which the menu opens directly, is played again.
    GameConstants::currentScene = world().activeScene();
    leaving_ = world().loadSceneAsync(GameConstants::LOADING_SCREEN);
}

void HUD::RestartLevel() {
    if (leaving()) return;
    // A restart inside a dungeon returns to the story level that offered it: dungeon level 2
    // restarts as level 7.
    if (GameConstants::isDungeonModeActivated) leaveDungeonMode();
    leaveThroughLoading();
    CustomAnalytics::logDesignEvent("Restart_E1_Lvl" + std::to_string(GameConstants::currentLevel));
}

void HUD::NextLevel() {
    if (leaving()) return;
    GameConstants::isLevelSelection = true;
    // Has to precede the increment: dungeon level 1 restores 4, which then becomes 5. In the
    // reverse order the restored value would overwrite the increment.
    if (GameConstants::isDungeonModeActivated) leaveDungeonMode();
    GameConstants::currentLevel = GameConstants::currentLevel + 1;
    leaveThroughLoading();
    CustomAnalytics::logDesignEvent("NextLevel_E1_Lvl" + std::to_string(GameConstants::currentLevel));
}

void HUD::LevelSelection() {
    if (leaving()) return;
    GameConstants::isLevelSelection = true;
    GameConstants::currentScene = GameConstants::MAIN_SCREEN;
    leaving_ = world().loadSceneAsync(GameConstants::LOADING_SCREEN);
    CustomAnalytics::logDesignEvent("BackToLevelSelection");
}

void HUD::Home() {
    if (leaving()) return;
    GameConstants::currentScene = GameConstants::MAIN_SCREEN;
    leaving_ = world().loadSceneAsync(GameConstants::LOADING_SCREEN);
    CustomAnalytics::logDesignEvent("BackToHome");
}
