// The coin store: prices and questions, purchases with and without enough coins, rewards, the listener slot
// and the single store that outlives scenes.
#include "StoreSupport.h"

#include "menu/QRVConfirmationDialog.h"
#include "menu/QRVLimitedCoinsDialog.h"
#include "menu/QRVStoreListener.h"
#include "platform/ui/Text.h"
#include "services/AdMediationManager.h"
#include "state/GameConstants.h"

#include <algorithm>
#include <set>

using namespace vt;
using namespace vt::test;
using I = ItemNameUnlockByCoins;

namespace {

// Looks the question up by path and again by child position: the dialog's first child, that one's
// first child, then the second child below it. Renaming or reordering those objects in the
// template therefore fails here, even if the text still looks right on screen.
std::string questionOn(GameObject& dialog) {
    Transform* t = dialog.transform().find("Shade/Frame/Question");
    EXPECT_NE(t, nullptr);
    EXPECT_EQ(t, dialog.transform().getChild(0)->getChild(0)->getChild(1))
        << "the layout the store writes into";
    // A path that is not found gives an empty string, which matches none of the questions the
    // tests expect.
    return t ? t->gameObject().getComponent<Text>()->text : "";
}

TEST(QRVStore, PricesAndQuestionsFollowTheTables) {
    StoreWorld w;
    // These tables are the source of the sums below: the four ninja prices add up to 6000, the
    // price of all ninjas when none is owned.
    EXPECT_EQ(w.store->ninjaPrices, (std::array<int, 4>{1200, 1350, 1650, 1800}));
    EXPECT_EQ(w.store->swordsPrices, (std::array<int, 5>{960, 1080, 1200, 1320, 1440}));
    EXPECT_EQ(w.store->vehiclePrices, (std::array<int, 4>{1600, 1800, 2200, 2400}));

    // For Get5Arrows and None the price is whatever the caller passes in coins; the other rows
    // pass 0 and the store works the price out itself. For ninjas, swords and vehicles k counts
    // from 1, so sword 3 costs the third entry, 1200.
    struct Case {
        I item;
        int coins, k;
        std::vector<int> ownedNinjas;
        int price;
        std::string question;
    } cases[] = {
        {I::SingleNinja, 0, 1, {}, 1200, "Do you want to unlock this ninja by 1200 coins?"},
        {I::SingleNinja, 0, 4, {}, 1800, "Do you want to unlock this ninja by 1800 coins?"},
        {I::Ninjas, 0, 0, {}, 6000, "Do you want to unlock all ninjas by 6000 coins?"},
        {I::Ninjas, 0, 0, {2}, 4650, "Do you want to unlock all ninjas by 4650 coins?"},
        {I::Ninjas, 0, 0, {1, 2, 3, 4}, 0, "Do you want to unlock all ninjas by 0 coins?"},
        {I::Levels, 0, 5, {}, 3556, "Do you want to unlock all levels by 3556 coins?"},
        {I::SingleLevel, 0, 3, {}, 444, "Do you want to unlock this level by 444 coins?"},
        {I::DownMask, 0, 0, {}, 666, "Do you want to unlock this Mouth Mask by 666 coins?"},
        {I::UpMask, 0, 0, {}, 1000, "Do you want to unlock this Head Mask by 1000 coins?"},
        {I::Claw, 0, 0, {}, 1000, "Do you want to unlock this Claw by 1000 coins?"},
        {I::Sword, 0, 1, {}, 960, "Do you want to unlock this sword by 960 coins?"},
        {I::Sword, 0, 3, {}, 1200, "Do you want to unlock this sword by 1200 coins?"},
        {I::Get5Arrows, 800, 0, {}, 800, "Do you want to buy this item by 800 coins?"},
        {I::None, 25, 0, {}, 25, "Do you want to buy this item by 25 coins?"},
        {I::SingleEpisode, 0, 1, {}, 4000, "Do you want to unlock this episode by 4000 coins?"},
        {I::SingleVehicle, 0, 2, {}, 1800, "Do you want to unlock this vehicle by 1800 coins?"},
        {I::DamageRepair, 0, 0, {}, 8000, "Do you want to repair by 8000 coins?"},
    };
    for (const auto& c : cases) {
        // The unlock flags are static and outlast a case, so slots 1 to 4 are rewritten each time,
        // false as well as true. With ninja 2 owned, its 1350 comes off the full 6000 and leaves
        // 4650; with all four owned the price is 0.
        for (size_t n = 1; n < 5; ++n)
            GameConstants::characterUnlocked[n] = std::find(c.ownedNinjas.begin(), c.ownedNinjas.end(),
                                                            static_cast<int>(n)) != c.ownedNinjas.end();
        std::string what = "item " + std::to_string(static_cast<int>(c.item)) + " k " + std::to_string(c.k);
        EXPECT_EQ(w.store->getItemPrice(c.item, c.coins, c.k), c.price) << what;
        EXPECT_EQ(w.store->getDialogText(c.item, c.coins, c.k), c.question) << what;
    }
}

TEST(QRVStore, ConfirmingChargesSavesAndTellsTheScreenThatAsked) {
    StoreWorld w;
    auto& menu = w.screen("MainMenu");
    // Exactly the price of ninja 1, so this also pins that a balance equal to the price is enough
    // and leaves 0.
    w.store->setCoins(1200);
    GameObject& hide = w.world.createObject("BuyButton");
    // The first argument is 0 because the store finds a ninja's price by its number. The object
    // handed over here stays with the question and is switched off once the purchase goes through.
    w.store->showConfirmationDialog(0, &menu, I::SingleNinja, &hide, 1);
    GameObject* dialog = w.live("QRVConfirmationDialog(Clone)");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(questionOn(*dialog), "Do you want to unlock this ninja by 1200 coins?");
    EXPECT_EQ(w.store->getCoins(), 1200) << "a question charges nothing";
    EXPECT_TRUE(menu.heard.empty());

    // On the dialog this method is the player's yes, despite sharing its name with the store's
    // method that opens the question.
    dialog->getComponent<QRVConfirmationDialog>()->showConfirmationDialog();
    w.frame();
    EXPECT_EQ(w.count("QRVConfirmationDialog(Clone)"), 0);
    EXPECT_EQ(w.store->getCoins(), 0);
    EXPECT_EQ(w.savedCoins(), 0) << "written through to disk at once";
    EXPECT_FALSE(hide.activeSelf());
    // Comparing the whole list proves the screen was told once. The last number in the line is the
    // balance after the charge, here 1200 - 1200 = 0.
    EXPECT_EQ(menu.heard, (std::vector<std::string>{"BuyItemSuccess 13 1 0"}));
}

TEST(QRVStore, DecliningOrTooFewCoinsChargeNothingAndTellNobody) {
    StoreWorld w;
    auto& menu = w.screen("MainMenu");
    // One coin short of the 1200 asked. The question still opens, because the balance is compared
    // with the price when the player says yes.
    w.store->setCoins(1199);
    w.store->showConfirmationDialog(0, &menu, I::SingleNinja, nullptr, 1);
    w.live("QRVConfirmationDialog(Clone)")->getComponent<QRVConfirmationDialog>()->HideDialog();
    w.frame();
    EXPECT_EQ(w.count("QRVConfirmationDialog(Clone)"), 0);
    // Declining must not lead to the offer of more coins, although the balance is too low.
    EXPECT_EQ(w.count("QRVBuyCoinsDialog(Clone)"), 0);

    w.store->showConfirmationDialog(0, &menu, I::SingleNinja, nullptr, 1);
    w.live("QRVConfirmationDialog(Clone)")->getComponent<QRVConfirmationDialog>()->showConfirmationDialog();
    w.frame();
    GameObject* low = w.live("QRVBuyCoinsDialog(Clone)");
    ASSERT_NE(low, nullptr);
    EXPECT_EQ(w.store->getCoins(), 1199);
    // The saved balance is checked beside the live one, so a charge that reached just one of them
    // would show.
    EXPECT_EQ(w.savedCoins(), 1199);
    EXPECT_TRUE(menu.heard.empty());

    // Get coins swaps the dialog for the coin sheet; its close button closes that.
    low->getComponent<QRVLimitedCoinsDialog>()->showStore();
    w.frame();
    EXPECT_EQ(w.count("QRVBuyCoinsDialog(Clone)"), 0);
    GameObject* sheet = w.live("QRVStore(Clone)");
    ASSERT_NE(sheet, nullptr);
    sheet->getComponent<QRVStoreListener>()->hideStore();
    w.frame();
    EXPECT_EQ(w.count("QRVStore(Clone)"), 0);
}

TEST(QRVStore, ItemNumbersOutsideATableAreRefusedWithALogLine) {
    StoreWorld w;
    auto& menu = w.screen("MainMenu");
    // More than any valid ninja, sword or vehicle costs, so a refusal here comes from the bad
    // number or price and not from a lack of coins.
    w.store->setCoins(10000);
    struct Case {
        I item;
        int coins, k;
        // The ninja rows sit just outside both ends of the range 1 to 4, and sword 6 is one past
        // the last of five.
        std::string log;
    } cases[] = {{I::SingleNinja, 0, 0, "no ninja number 0"},
                 {I::SingleNinja, 0, 5, "no ninja number 5"},
                 {I::Sword, 0, 6, "no sword number 6"},
                 {I::SingleVehicle, 0, -1, "no vehicle number -1"},
                 {I::Get5Arrows, -500, 0, "negative price"}};
    for (const auto& c : cases) {
        // Cleared for each case, since two rows expect similar lines and an earlier one must not
        // answer for a later one.
        Log::clearCapture();
        w.store->BuyItemByCoins(c.coins, &menu, c.item, nullptr, c.k);
        w.store->showConfirmationDialog(c.coins, &menu, c.item, nullptr, c.k);
        EXPECT_TRUE(Log::contains(c.log)) << c.log;
    }
    w.frame();
    // A negative price that slipped through would add coins: 10000 - (-500) would leave 10500.
    EXPECT_EQ(w.store->getCoins(), 10000);
    EXPECT_TRUE(menu.heard.empty());
    EXPECT_EQ(w.count("QRVConfirmationDialog(Clone)"), 0);
    EXPECT_EQ(w.count("QRVBuyCoinsDialog(Clone)"), 0);
}

TEST(QRVStore, RewardsAreSavedAtOnceAndGoToTheLastScreenThatRegistered) {
    StoreWorld w;
    auto& hud = w.screen("HUD");
    std::set<int> story, dungeon, video;
    // Sixty rounds give 30 story rewards, 30 dungeon rewards and 60 video rewards. The sets are
    // compared exactly, so each listed amount has to turn up at least once and no other may;
    // cutting the rounds down could leave an amount unseen.
    for (int i = 0; i < 60; ++i) {
        int before = w.store->getCoins();
        w.store->GiveRewardOnLevelComplete(&hud, i % 2 == 1);
        int got = w.store->getCoins() - before;
        (i % 2 ? dungeon : story).insert(got);
        // Read before the video reward below, which reports to the same screen and would then be
        // the last line heard.
        EXPECT_EQ(hud.heard.back(),
                  "ShowLevelReward 1 " + std::to_string(got) + " " + std::to_string(w.store->getCoins()));
        // Taken afresh, because the level reward has already moved the balance.
        before = w.store->getCoins();
        w.store->RewardedVideoComplete();
        video.insert(w.store->getCoins() - before);
    }
    EXPECT_EQ(story, (std::set<int>{140, 160, 180}));
    EXPECT_EQ(dungeon, (std::set<int>{300, 400, 500}));
    EXPECT_EQ(video, (std::set<int>{200, 250, 300}));
    EXPECT_EQ(w.savedCoins(), w.store->getCoins());

    // The main menu registers by opening the coin sheet; the HUD hears nothing more, even of calls that pass
    // no screen, and a destroyed screen is no longer called.
    auto& menu = w.screen("MainMenu");
    size_t hudHeard = hud.heard.size();
    w.store->showStore(&menu);
    w.store->RewardedVideoComplete();
    // A null screen leaves the registered one in place, so the main menu still hears of this
    // purchase.
    w.store->BuyItemByCoins(5, nullptr, I::None, nullptr, 0);
    EXPECT_EQ(hud.heard.size(), hudHeard);
    ASSERT_EQ(menu.heard.size(), 2u);
    // The video was reported before the 5 coins were spent, so its line holds the present balance
    // plus 5.
    EXPECT_EQ(menu.heard[0], "ShowVideoReward " + std::to_string(w.store->getCoins() + 5));
    EXPECT_EQ(menu.heard[1], "BuyItemSuccess 19 1 " + std::to_string(w.store->getCoins()));
    // A context that is no screen clears the slot.
    GameObject& plain = w.world.createObject("Plain");
    // Unlike null, a real component that is not a screen replaces the main menu with nobody, and
    // the video that follows goes unreported.
    w.store->showStore(&plain.addComponent<QRVStoreListener>());
    w.store->RewardedVideoComplete();
    EXPECT_EQ(menu.heard.size(), 2u);
    EXPECT_EQ(QRVStore::callbackObj(), nullptr);
    w.store->showStore(&menu);
    w.world.destroy(&menu.gameObject());
    // The slot is checked after a frame, once the destroyed screen is really gone.
    w.frame();
    EXPECT_EQ(QRVStore::callbackObj(), nullptr);
    int before = w.store->getCoins();
    w.store->RewardedVideoComplete();
    EXPECT_GT(w.store->getCoins(), before) << "coins are granted with nobody listening";
}

TEST(QRVStore, AVideoWatchedFromTheCoinSheetPaysAndTellsTheMenu) {
    StoreWorld w;
    auto& menu = w.screen("MainMenu");
    GameObject* t = w.world.loadTemplate("templates/services/AdMediationManager.json");
    ASSERT_NE(t, nullptr);
    auto* manager = w.world.instantiate(*t)->getComponent<AdMediationManager>();
    w.store->showStore(&menu);
    auto* sheet = w.live("QRVStore(Clone)")->getComponent<QRVStoreListener>();

    // No consent answered yet: no video, the toast, the sheet stays open.
    sheet->WatchVideoToGetSurrikenArrow();
    EXPECT_EQ(w.toast.shown(), std::vector<std::string>{"No Video is Availble, Please Try Later."});
    // The order matters: consent starts the adverts, the answered load makes a video ready, the
    // second press shows it, and finishing it pays out.
    manager->initilaizeAds(true);
    w.adverts.answerLoad(true);
    w.frame();
    sheet->WatchVideoToGetSurrikenArrow();
    w.adverts.finishShow(true);
    w.frame();
    int coins = w.store->getCoins();
    // This test sets no coins beforehand, so the whole balance is the reward, one of the three
    // video amounts.
    EXPECT_TRUE(coins == 200 || coins == 250 || coins == 300) << coins;
    EXPECT_EQ(w.savedCoins(), coins);
    EXPECT_EQ(menu.heard, std::vector<std::string>{"ShowVideoReward " + std::to_string(coins)});
    EXPECT_NE(w.live("QRVStore(Clone)"), nullptr);
}

TEST(QRVStore, OneStoreOutlivesScenesAndASecondOneDestroysItself) {
    StoreWorld w;
    auto& menu = w.screen("MainMenu");
    // Leaves an open question behind, giving the first store a selected item and a registered
    // screen that the second store could overwrite as it starts up.
    w.store->showConfirmationDialog(0, &menu, I::Claw, nullptr, 0);
    QRVStore* second = w.addStore();
    ASSERT_NE(second, nullptr);
    // The surplus store needs this frame to remove itself before the stores are counted.
    w.frame();
    EXPECT_EQ(QRVStore::Instance(), w.store);
    EXPECT_EQ(w.stores(), 1);
    // Both values were set before the second store arrived, so they show that it left the shared
    // state alone on its way out.
    EXPECT_EQ(w.store->currentItemSelected, I::Claw);
    EXPECT_EQ(QRVStore::callbackObj(), &menu);

    // The main menu brings a store of its own, which gives way to the first.
    ASSERT_TRUE(w.world.loadSceneNow("MainMenu"));
    w.frame();
    EXPECT_EQ(QRVStore::Instance(), w.store);
    EXPECT_EQ(w.stores(), 1);
    EXPECT_EQ(QRVStore::callbackObj(), nullptr) << "the screen that registered went with its scene";
}

} // namespace
