// The main menu on its real scene: the screens, the level selection and its locks, buying levels, the back
// action's order and the links.
#include "MenuSupport.h"

#include "menu/DailyRewards.h"
#include "menu/StoreLinks.h"
#include "platform/net/WebRequest.h"
#include "platform/ui/UiSystem.h"
#include "state/GameConstants.h"

#include <functional>

using namespace vt;
using namespace vt::test;

namespace {

// Walks the shortest way from the main screen into a game with nothing bought. Along the way it
// checks that the shared unlock-all button changes its offer with the screen, and that declining
// an offer leaves the flow where it was.
TEST(MainMenu, AFreshInstallPlaysLevelZeroWithNinjaZero) {
    MenuWorld w;
    MainMenu& m = *w.menu;
    EXPECT_TRUE(w.panelShown(MainMenu::kMainScreen));
    EXPECT_FALSE(w.panelShown(MainMenu::kSelectionScreen));

    m.Play();
    EXPECT_FALSE(w.panelShown(MainMenu::kMainScreen));
    EXPECT_TRUE(w.panelShown(MainMenu::kSelectionScreen));
    EXPECT_TRUE(w.shown("SelectionScreen/CharacterCenter"));
    EXPECT_FALSE(w.shown("SelectionScreen/LevelCenter"));
    EXPECT_EQ(GameConstants::currentCharacter, 0);
    EXPECT_FALSE(w.shown("SelectionScreen/CharacterCenter/LockButton"));
    EXPECT_TRUE(Log::contains("Analytics: PlayBTN_pressed"));
    EXPECT_TRUE(Log::contains("Analytics: Character_Selection_Menu"));
    // The unlock-all button offers the ninjas here.
    ASSERT_TRUE(w.shown("SelectionScreen/UnlockAll"));
    m.UnlockAllNinjasOrLevels();
    EXPECT_EQ(w.question(), "Do you want to unlock all ninjas by 6000 coins?");
    // Back closes the question and leaves the character screen open, which the LevelSelected call
    // below relies on. A frame runs before the lookup so the dialog has time to go.
    m.Back();
    w.frames(1);
    EXPECT_EQ(w.live("QRVConfirmationDialog(Clone)"), nullptr);

    // LevelSelected does two jobs. Called from the character screen it moves on to the level list;
    // called again from there it starts the chosen level.
    m.LevelSelected();
    EXPECT_TRUE(w.shown("SelectionScreen/LevelCenter"));
    EXPECT_FALSE(w.shown("SelectionScreen/CharacterCenter"));
    EXPECT_TRUE(w.markShown(0));
    EXPECT_FALSE(w.lockShown(0));
    for (int i = 1; i <= 9; ++i) EXPECT_TRUE(w.lockShown(i)) << i;
    EXPECT_EQ(m.objTxt->text, GameConstants::objectiveTexts[0]);
    // ... and all levels on the level screen.
    m.UnlockAllNinjasOrLevels();
    EXPECT_EQ(w.question(), "Do you want to unlock all levels by 3556 coins?");
    m.Back();
    w.frames(1);

    m.LevelSelected();
    // currentScene names the level's scene as the destination, while the scene that becomes active
    // a frame later is "Loading".
    EXPECT_EQ(GameConstants::currentScene, "Mec_CharSys_01");
    EXPECT_FALSE(GameConstants::isDungeonModeActivated);
    EXPECT_TRUE(GameConstants::isGamePlayVisited);
    EXPECT_TRUE(Log::contains("Analytics: E1_Lvl_0"));
    w.frames(1);
    EXPECT_EQ(w.world().activeScene(), "Loading");
}

// unlockedLevel_ep is the highest open index, not a count: 3 means levels 0 to 3 are open, 4 is on
// offer and 5 to 9 are out of reach. Play also preselects that highest level.
TEST(MainMenu, LevelButtonsChooseUnlockedLevelsOfferTheNextAndIgnoreTheRest) {
    MenuWorld w({{"unlockedLevel_ep", 3}});
    MainMenu& m = *w.menu;
    m.Play();
    EXPECT_EQ(GameConstants::currentLevel, 3);
    m.LevelSelected();
    for (int i = 0; i <= 9; ++i) EXPECT_EQ(w.lockShown(i), i > 3) << i;
    EXPECT_TRUE(w.markShown(3));

    m.setLevelAsCurrent(2);
    EXPECT_EQ(GameConstants::currentLevel, 2);
    EXPECT_TRUE(w.markShown(2));
    EXPECT_FALSE(w.markShown(3));
    EXPECT_EQ(m.objTxt->text, GameConstants::objectiveTexts[2]);
    // The picture's number is the zero-based level index itself, with no offset of one.
    EXPECT_EQ(m.lvlIndexImage->sprite, "textures/menu/level2.png");

    // Two past the last unlocked level: nothing at all.
    m.setLevelAsCurrent(5);
    EXPECT_EQ(GameConstants::currentLevel, 2);
    EXPECT_EQ(w.live("QRVConfirmationDialog(Clone)"), nullptr);
    EXPECT_TRUE(w.markShown(2));

    // The next locked level offers itself; declined, play does nothing until an unlocked level is chosen.
    m.setLevelAsCurrent(4);
    EXPECT_EQ(w.question(), "Do you want to unlock this level by 444 coins?");
    EXPECT_TRUE(Log::contains("Analytics: Store_ConfirmationItemSingleLevel"));
    // The offer moves currentLevel to the locked level before the answer is known, and declining
    // does not move it back.
    EXPECT_EQ(GameConstants::currentLevel, 4);
    m.Back();
    w.frames(1);
    // currentLevel is still 4 with 3 the highest unlocked, so this call must not start a game. The
    // log check below uses the bare prefix to rule out a start event for whichever level number.
    m.LevelSelected();
    w.frames(1);
    EXPECT_EQ(w.world().activeScene(), "MainMenu");
    EXPECT_FALSE(Log::contains("E1_Lvl_"));
}

// The 4100 coins are chosen to pay for both purchases: 4100 - 444 = 3656 for level 4, then 3656 -
// 3556 = 100 for the rest. The price for all levels is the same 3556 a fresh install is asked for,
// so levels already open do not lower it.
TEST(MainMenu, BuyingTheNextLevelOrAllLevelsUnlocksAndSavesOnlyWithEnoughCoins) {
    MenuWorld w({{"unlockedLevel_ep", 3}, {"coinsInHand", 4100}});
    MainMenu& m = *w.menu;
    EXPECT_EQ(m.coinsTxt->text, "4100");
    m.Play();
    m.LevelSelected();

    m.setLevelAsCurrent(4);
    w.accept();
    EXPECT_EQ(GameConstants::unlockedLevel, 4);
    // Both the running value and the stored one are checked, since a purchase kept only in memory
    // would be lost at the next start.
    EXPECT_EQ(w.saved("unlockedLevel_ep"), 4);
    EXPECT_TRUE(w.markShown(4));
    EXPECT_FALSE(w.lockShown(4));
    EXPECT_TRUE(w.lockShown(5));
    EXPECT_EQ(m.coinsTxt->text, "3656");
    EXPECT_TRUE(Log::contains("Analytics: Store_InternalPurchaseSuccess_ItemName:SingleLevel"));

    m.UnlockAllNinjasOrLevels();
    w.accept();
    EXPECT_EQ(GameConstants::unlockedLevel, 9);
    EXPECT_EQ(w.saved("unlockedLevel_ep"), 9);
    EXPECT_EQ(m.coinsTxt->text, "100");
    // With level 9 open nothing is left to sell here, so the button goes away.
    EXPECT_FALSE(w.shown("SelectionScreen/UnlockAll"));
    for (int i = 0; i <= 9; ++i) EXPECT_FALSE(w.lockShown(i)) << i;

    // Too few coins: the store's dialog, and the label and the locks as they were.
    MenuWorld poor({{"unlockedLevel_ep", 3}, {"coinsInHand", 443}});
    // 443 is one coin below the price of 444, the closest amount that must still be refused.
    // GameConstants is shared by both worlds, so from here on its values belong to this second
    // menu.
    poor.menu->Play();
    poor.menu->LevelSelected();
    poor.menu->setLevelAsCurrent(4);
    poor.accept();
    EXPECT_NE(poor.live("QRVBuyCoinsDialog(Clone)"), nullptr);
    EXPECT_EQ(GameConstants::unlockedLevel, 3);
    EXPECT_EQ(poor.saved("unlockedLevel_ep"), 3);
    EXPECT_EQ(poor.saved("coinsInHand"), 443);
    EXPECT_EQ(poor.menu->coinsTxt->text, "443");
    EXPECT_TRUE(poor.lockShown(4));
}

TEST(MainMenu, BackClosesOneDialogAtATimeThenGoesOneScreenBack) {
    MenuWorld w;
    MainMenu& m = *w.menu;
    // On the main screen back does nothing.
    m.Back();
    EXPECT_TRUE(w.panelShown(MainMenu::kMainScreen));

    m.Play();
    m.LevelSelected();
    // The question and the coin sheet are left open together over the level screen, which gives
    // back four separate layers to undo.
    m.UnlockAllNinjasOrLevels();
    m.OpenStore();
    EXPECT_TRUE(Log::contains("Analytics: Store_Menu"));
    ASSERT_NE(w.live("QRVConfirmationDialog(Clone)"), nullptr);
    ASSERT_NE(w.live("QRVStore(Clone)"), nullptr);

    // The Escape key is the back button.
    struct Step {
        bool sheet, confirmation, levelScreen, selection;
    };
    // Each row is the state expected after one more press, and neighbouring rows differ in a
    // single column: a press that closed two layers would fail at its own row.
    const Step after[] = {
        {false, true, true, true},   // the coin sheet first
        {false, false, true, true},  // then the confirmation
        {false, false, false, true}, // then the level screen goes back to the character screen
        {false, false, false, false} // and the character screen to the main screen
    };
    for (const Step& s : after) {
        // The key is held for one frame and released for another, so each round is a press of its
        // own rather than one long hold.
        w.world().input().setKey("Escape", true);
        w.frames(1);
        w.world().input().setKey("Escape", false);
        w.frames(1);
        EXPECT_EQ(w.live("QRVStore(Clone)") != nullptr, s.sheet);
        EXPECT_EQ(w.live("QRVConfirmationDialog(Clone)") != nullptr, s.confirmation);
        EXPECT_EQ(m.isLevelSelection, s.levelScreen);
        EXPECT_EQ(w.panelShown(MainMenu::kSelectionScreen), s.selection);
    }
    EXPECT_TRUE(w.panelShown(MainMenu::kMainScreen));
}

// Ninja 2 is the one bought here, so a current ninja of 3 is locked and falls back to 2, the
// highest owned, rather than to 0. The index is set after the menu is built and before Play, which
// makes the correction.
TEST(MainMenu, ALockedCurrentNinjaGivesWayToTheHighestOwnedOne) {
    MenuWorld w({{"Ninja2", 1}});
    MainMenu& m = *w.menu;
    GameConstants::currentCharacter = 3;
    m.Play();
    EXPECT_EQ(GameConstants::currentCharacter, 2);
    EXPECT_EQ(m.ninjaClothMaterial->material.texture, "anim/characters/ninjaCloth2.png");
    // Paging may land on a locked ninja; going on to the levels takes the owned one again.
    m.showNextNinjaCharacter();
    EXPECT_EQ(GameConstants::currentCharacter, 3);
    EXPECT_TRUE(w.shown("SelectionScreen/CharacterCenter/LockButton"));
    // The correction happens again on leaving the character screen; without it a level could be
    // started with the locked ninja 3 that paging had reached.
    m.LevelSelected();
    EXPECT_EQ(GameConstants::currentCharacter, 2);
}

TEST(MainMenu, TheLinksOpenTheirPagesAndTheVideoRewardRefreshesTheLabel) {
    MenuWorld w({{"coinsInHand", 10}});
    MainMenu& m = *w.menu;
    auto* web = w.world().service<OfflineWeb>();
    ASSERT_NE(web, nullptr);
    m.RateUs();
    m.PrivacyPolicy();
    m.MoreGames();
    EXPECT_EQ(web->opened,
              (std::vector<std::string>{StoreLinks::appDetailsPage(), GameConstants::Game_PrivacyPolicy_URL,
                                        m.moreGamesLink}));
    EXPECT_EQ(StoreLinks::appDetailsPage(),
              "https://play.google.com/store/apps/details?id=com.quillfen.vanteroth");
    for (const char* e : {"RateUS Selected", "PrivacyPolicy Selected", "MoreGame Selected"})
        EXPECT_TRUE(Log::contains(std::string("Analytics: ") + e)) << e;

    m.OpenStore();
    QRVStore::Instance()->RewardedVideoComplete();
    const int coins = QRVStore::Instance()->getCoins();
    // The video pays one of three amounts, 200, 250 or 300, on top of the 10 coins held, so the
    // label is compared with whatever total came out.
    EXPECT_TRUE(coins == 210 || coins == 260 || coins == 310) << coins;
    EXPECT_EQ(m.coinsTxt->text, std::to_string(coins));
    EXPECT_TRUE(Log::contains("Analytics: RewardedVideoWatched"));
}

// The reward screen changes the coins behind the menu's back: the menu's label stays at 10 after
// the claim and is read afresh once that screen has closed, showing 10 + 500 for day 1.
TEST(MainMenu, TheCoinLabelCatchesUpWithTheDailyRewardWhenItsScreenCloses) {
    MenuWorld w({{"coinsInHand", 10}});
    MainMenu& m = *w.menu;
    m.OpenDailyRewards();
    w.frames(1);
    GameObject* screen = w.live("DailyRewards(Clone)");
    ASSERT_NE(screen, nullptr);
    screen->getComponent<DailyRewards>()->Claim();
    w.frames(1);
    EXPECT_EQ(m.coinsTxt->text, "10") << "the screen shows its own label meanwhile";
    screen->getComponent<DailyRewards>()->Close();
    w.frames(2);
    EXPECT_EQ(m.coinsTxt->text, "510");
}

// The menu starts on its main screen alone and reads the other screens a little each frame after; once it
// has, no screen or dialog it opens reads a picture or makes a face, which would stall that frame.
TEST(MainMenu, ScreensOpenedAfterTheStartReadNothingMore) {
    MenuWorld w;
    MainMenu& m = *w.menu;
    auto& ui = *w.world().service<UiSystem>();
    int frames = 0;
    // The cap of 600 frames turns a warm-up that never finishes into a failed assertion instead of
    // an endless loop.
    for (; ui.warming() && frames < 600; ++frames) w.frames(1);
    ASSERT_FALSE(ui.warming()) << "still reading after " << frames << " frames";
    // The counts are taken once warming is over, because the warm-up itself adds to them. Any
    // later growth then comes from a screen that was opened.
    const size_t faces = ui.fonts().size(), pictures = ui.sprites().size();

    // The order matters, as each step starts from what the one before left open. The claw and
    // sword steps pass the id of the dialog opened just before them, and the sword dialog is
    // closed before moving on to the levels.
    const std::pair<const char*, std::function<void()>> opens[] = {
        {"character screen", [&] { m.Play(); }},
        {"equipment", [&] { m.ShowWeaponStore(); }},
        {"claw and masks", [&] { m.OpenClawAndMaskBuyDialog(MainMenu::kEquipmentDialog); }},
        {"swords", [&] { m.OpenSwordBuyDialog(MainMenu::kClawAndMaskDialog); }},
        {"level screen",
         [&] {
             m.CloseActiveDialog(MainMenu::kSwordDialog);
             m.LevelSelected();
         }},
        {"rating", [&] { m.OpenRatingDialog(); }},
        {"settings", [&] { m.OpenSettings(); }},
    };
    for (const auto& [name, open] : opens) {
        open();
        // A frame runs before counting, so that whatever the new screen asks for in its first
        // frame is included.
        w.frames(1);
        EXPECT_EQ(ui.fonts().size(), faces) << name;
        EXPECT_EQ(ui.sprites().size(), pictures) << name;
    }
    // Had LevelSelected not switched screens, its step would have passed without testing anything.
    EXPECT_TRUE(m.isLevelSelection) << "the level screen was reached";
}

} // namespace
