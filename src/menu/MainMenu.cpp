// The main menu's screens, the level selection, the links, the back action and the store callbacks.
#include "menu/MainMenu.h"

#include "menu/DailyRewards.h"
#include "menu/QRVStore.h"
#include "menu/StoreLinks.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/net/WebRequest.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "services/CustomAnalytics.h"
#include "sound/SoundManager.h"
#include "state/GameConstants.h"
#include "state/SavedValues.h"

namespace {
constexpr int kLockMark = 1;
constexpr int kSelectionMark = 2;
constexpr int kLastLevel = GameConstants::Total_Levels_In_Game;

// The enum's value is used directly as an index into the name table, without a range check, so
// only declared items may be passed.
std::string itemName(ItemNameUnlockByCoins item) {
    return vt::EnumNames<ItemNameUnlockByCoins>::names[static_cast<size_t>(item)];
}
} // namespace

// Panels are found by their position among the menu's children, so reordering those children in
// the scene breaks the index constants in the header. A missing child gives null, which
// setActive() accepts.
vt::GameObject* MainMenu::panel(int index) const {
    vt::Transform* t = transform().getChild(index);
    return t ? &t->gameObject() : nullptr;
}

// Ignoring null here lets callers pass the results of panel(), levelMark() and childOf() straight
// in, so a scene without one of those objects merely shows less.
void MainMenu::setActive(vt::GameObject* g, bool on) {
    if (g) g->setActive(on);
}

void MainMenu::click() {
    if (SoundManager* s = mSoundManager.get()) s->PlaySound(0);
}

void MainMenu::start() {
    setActive(panel(kMainScreen), true);
    GameConstants::currentLevel = 0;
    if (vt::GameObject* g = world().findWithTag("SoundManager"))
        mSoundManager = g->getComponent<SoundManager>();
    if (QRVStore* store = QRVStore::Instance()) UpdateCoinsUI(store->getCoins());
    SavedValues::loadCharacterUnlocked();
    // Taken before any pose has played, because StopNinjaAnimation() puts the ninja back at this
    // position after each one.
    if (vt::GameObject* ninja = menuNinja()) ninjaInitialPosition = ninja->transform().position();
    // The banners and level numbers that the screens swap in later are read ahead with the scene's own.
    if (auto* ui = world().service<vt::UiSystem>()) {
        for (const auto& s : menuTopBarSprite) ui->readAhead(s);
        for (const auto& s : lvelIndexImgSprites) ui->readAhead(s);
    }
    CustomAnalytics::logDesignEvent("Main_Menu_Scene");
    // Opens by itself only when a template is set and today's reward is unclaimed; claimableDay()
    // gives 0 once it has been paid.
    if (dailyRewardsScreen && DailyRewards::claimableDay() != 0) OpenDailyRewards();
}

void MainMenu::update() {
    if (world().input().keyDown("Escape")) Back();
    // The reference becomes empty when the reward screen destroys itself. The separate flag tells
    // that moment from never having been opened, and clearing it makes the label refresh happen
    // once per closing.
    if (dailyRewardsShown && !openDailyRewards) {
        dailyRewardsShown = false;
        if (QRVStore* store = QRVStore::Instance()) UpdateCoinsUI(store->getCoins());
    }
}

void MainMenu::UpdateCoinsUI(int coins) {
    if (vt::Text* t = coinsTxt.get()) t->text = std::to_string(coins);
}

void MainMenu::Play() {
    click();
    LevelScreen();
    // LevelScreen() has just put the selection mark on the highest unlocked level. Making that
    // level current as well keeps the level that would be started in step with the one shown.
    GameConstants::currentLevel = GameConstants::unlockedLevel;
    CustomAnalytics::logDesignEvent("PlayBTN_pressed");
}

// Builds the selection screen in its character state, both on entry from the main screen and on
// the way back from the levels. It expects isLevelSelection to be false already; Back() clears it
// before calling.
void MainMenu::LevelScreen() {
    if (vt::Prefs::getInt(SavedValues::PriestIntroduced, 0) == 0) startPriestRole();
    checkLevelStatus();
    if (vt::Image* bar = menuTopBar.get(); bar && !menuTopBarSprite.empty())
        bar->sprite = menuTopBarSprite[0];
    // Comes before wearCloth(), which dresses the menu ninja by the current index. The player may
    // have left the carousel on a ninja that was not bought.
    keepOwnedNinja();
    // The same button offers all levels or all ninjas, depending on the state. checkLevelStatus()
    // has just set it for levels, so this must come later to set it for ninjas.
    if (!isLevelSelection) setActive(unlockAllLevels, someNinjaLocked());
    wearCloth();
    setActive(lockButton, false);
    if (centerMenu.size() > 1) setActive(centerMenu[1], false);
    if (!centerMenu.empty()) setActive(centerMenu[0], true);
    setActive(panel(kMainScreen), false);
    setActive(panel(kSelectionScreen), true);
    // The first pose waits in a routine, so the rest of this method finishes before it plays.
    startRoutine(StartNinjaAnimation());
    // False asks for the highest owned sword to be put in the ninja's hand, and the damage bonus
    // is worked out afresh on the way.
    setGameAndMenuStates(false);
    CustomAnalytics::logDesignEvent("Character_Selection_Menu");
}

// Returns null as soon as any link is missing: the level container, the level's button or the mark
// itself.
vt::GameObject* MainMenu::levelMark(int level, int child) const {
    vt::GameObject* levels = Levels.get();
    if (!levels) return nullptr;
    vt::Transform* button = levels->transform().getChild(level);
    vt::Transform* mark = button ? button->getChild(child) : nullptr;
    return mark ? &mark->gameObject() : nullptr;
}

void MainMenu::showSelectionMark(int level, bool shown) {
    setActive(levelMark(level, kSelectionMark), shown);
}

// The text and the picture are checked against their own lists. A level beyond one list leaves
// that part showing what it showed before, while the other still changes.
void MainMenu::showLevel(int level) {
    const auto& texts = GameConstants::objectiveTexts;
    if (vt::Text* t = objTxt.get(); t && level >= 0 && level < static_cast<int>(texts.size()))
        t->text = texts[static_cast<size_t>(level)];
    if (vt::Image* img = lvlIndexImage.get();
        img && level >= 0 && level < static_cast<int>(lvelIndexImgSprites.size()))
        img->sprite = lvelIndexImgSprites[static_cast<size_t>(level)];
}

// Clears both marks up to the unlocked level, then lights the selection mark there. With level 3
// unlocked, buttons 0 to 3 lose their lock and selection marks and 3 gets its selection mark back.
// Buttons from 4 on are not touched, so their locks must already be shown in the scene.
void MainMenu::checkLevelStatus() {
    const int unlocked = SavedValues::refreshUnlockedLevel();
    for (int i = 0; i <= unlocked; ++i) {
        setActive(levelMark(i, kSelectionMark), false);
        setActive(levelMark(i, kLockMark), false);
    }
    setActive(unlockAllLevels, unlocked < kLastLevel);
    showSelectionMark(unlocked, true);
    showLevel(unlocked);
}

bool MainMenu::someNinjaLocked() const {
    for (bool owned : GameConstants::characterUnlocked)
        if (!owned) return true;
    return false;
}

void MainMenu::keepOwnedNinja() {
    auto& owned = GameConstants::characterUnlocked;
    // A reference to the game state, so the assignments below change the current ninja for the
    // whole game.
    int& current = GameConstants::currentCharacter;
    if (current >= 0 && current < static_cast<int>(owned.size()) && owned[static_cast<size_t>(current)])
        return;
    // Ninja 0 is the fallback and is not checked for ownership. The search runs downwards and
    // stops before it: with 0 and 2 owned and 3 current, the result is 2.
    current = 0;
    for (int i = static_cast<int>(owned.size()) - 1; i > 0; --i)
        if (owned[static_cast<size_t>(i)]) {
            current = i;
            break;
        }
}

void MainMenu::wearCloth() {
    const int i = GameConstants::currentCharacter;
    // A ninja without an entry in the cloth list keeps the texture worn last.
    if (vt::Renderer* r = ninjaClothMaterial.get(); r && i >= 0 && i < static_cast<int>(ninjaCloth.size()))
        r->material.texture = ninjaCloth[static_cast<size_t>(i)];
}

// Serves two presses of the same action. The first only switches the selection screen from
// characters to levels and returns; the next, with isLevelSelection set, starts the chosen level.
void MainMenu::LevelSelected() {
    click();
    if (!isLevelSelection) {
        isLevelSelection = true;
        // The shared unlock button changes its meaning here from ninjas to levels, so its
        // visibility now depends on the levels still locked.
        setActive(unlockAllLevels, GameConstants::unlockedLevel < kLastLevel);
        keepOwnedNinja();
        if (vt::Image* bar = menuTopBar.get(); bar && menuTopBarSprite.size() > 1)
            bar->sprite = menuTopBarSprite[1];
        if (!centerMenu.empty()) setActive(centerMenu[0], false);
        if (centerMenu.size() > 1) setActive(centerMenu[1], true);
        CustomAnalytics::logDesignEvent("Level_Selection_Menu");
        return;
    }
    // The current level can be one above the unlocked one, because setLevelAsCurrent() selects it
    // before its purchase is confirmed. With 3 unlocked and the purchase of 4 declined, this
    // refuses to start 4.
    if (GameConstants::unlockedLevel < GameConstants::currentLevel) return;
    wearCloth();
    // Both dungeon values are reset so that a normal level does not start with the state of an
    // earlier dungeon run.
    GameConstants::isDungeonModeActivated = false;
    GameConstants::currentDungeonLevel = 0;
    GameConstants::isGamePlayVisited = true;
    // The scene loaded next is the loading screen, while currentScene already names gameplay. It
    // is set before the load is requested.
    GameConstants::currentScene = GameConstants::GAMEPLAY_SCREEN;
    world().loadScene(GameConstants::LOADING_SCREEN);
    CustomAnalytics::logDesignEvent("E1_Lvl_" + std::to_string(GameConstants::currentLevel));
}

// With level 3 unlocked, 0 to 3 are selected at once, 4 is offered for coins, and 5 or higher only
// makes the click sound. Levels can therefore be bought one at a time, in order.
void MainMenu::setLevelAsCurrent(int selectedLvl) {
    click();
    const int unlocked = SavedValues::refreshUnlockedLevel();
    if (selectedLvl <= unlocked) {
        showSelectionMark(GameConstants::currentLevel, false);
        GameConstants::currentLevel = selectedLvl;
        showLevel(selectedLvl);
        showSelectionMark(selectedLvl, true);
    } else if (selectedLvl == unlocked + 1) {
        // Set before the dialog opens because BuyItemSuccess() is not told which level was bought;
        // it unlocks whatever level is current.
        GameConstants::currentLevel = selectedLvl;
        showConfirmationDialog(ItemNameUnlockByCoins::SingleLevel, GameConstants::currentLevel);
    }
}

void MainMenu::UnlockAllNinjasOrLevels() {
    click();
    // The offer covers a whole group, so no single item index applies and -1 is passed.
    showConfirmationDialog(isLevelSelection ? ItemNameUnlockByCoins::Levels : ItemNameUnlockByCoins::Ninjas,
                           -1);
}

// Passes this menu as the listener, so the outcome of the purchase arrives later in
// BuyItemSuccess(). Nothing is unlocked here.
void MainMenu::showConfirmationDialog(ItemNameUnlockByCoins pItemName, int currentItem) {
    if (QRVStore* store = QRVStore::Instance())
        store->showConfirmationDialog(0, this, pItemName, nullptr, currentItem);
    CustomAnalytics::logDesignEvent("Store_ConfirmationItem" + itemName(pItemName));
}

void MainMenu::OpenStore() {
    CustomAnalytics::logDesignEvent("Store_Menu");
    click();
    if (QRVStore* store = QRVStore::Instance()) store->showStore(this);
}

void MainMenu::openLink(const std::string& url) {
    vt::WebService* web = world().service<vt::WebService>();
    // A missing web service and a link that fails to open end the same way, with a log line and
    // the menu unchanged.
    if (!web || !web->openLink(url)) vt::Log::write("The page " + url + " could not be opened");
}

void MainMenu::RateUs() {
    CustomAnalytics::logDesignEvent("RateUS Selected");
    click();
    openLink(StoreLinks::appDetailsPage());
}

void MainMenu::PrivacyPolicy() {
    CustomAnalytics::logDesignEvent("PrivacyPolicy Selected");
    click();
    openLink(GameConstants::Game_PrivacyPolicy_URL);
}

void MainMenu::MoreGames() {
    CustomAnalytics::logDesignEvent("MoreGame Selected");
    click();
    openLink(moreGamesLink);
}

// Undoes one layer per press: an open store dialog, then the level state, then the selection
// screen. On the main screen it does nothing.
void MainMenu::Back() {
    // The priest's scene cannot be left this way; EndPriestRole() has to clear the flag first.
    if (isPriestRoleStarting) return;
    // One press closes one store dialog, the coin sheet first.
    for (const char* dialog : {"QRVStore(Clone)", "QRVConfirmationDialog(Clone)", "QRVBuyCoinsDialog(Clone)"})
        if (vt::GameObject* g = world().find(dialog); g && !g->isDestroyed()) {
            world().destroy(g);
            return;
        }
    vt::GameObject* selection = panel(kSelectionScreen);
    if (!selection || !selection->activeSelf()) return;
    click();
    if (isLevelSelection) {
        // Must be cleared before LevelScreen(), which would otherwise leave the unlock button set
        // for levels.
        isLevelSelection = false;
        LevelScreen();
    } else {
        setActive(selection, false);
        setActive(panel(kMainScreen), true);
    }
}

void MainMenu::OpenDailyRewards() {
    if (vt::GameObject* t = dailyRewardsScreen.get(world())) {
        openDailyRewards = world().instantiate(*t);
        // Set only when a screen was really created; otherwise update() would take the empty
        // reference for a screen just closed.
        dailyRewardsShown = true;
    }
}

void MainMenu::OpenSettings() {
    click();
    if (vt::GameObject* t = settingsScreen.get(world())) world().instantiate(*t);
}

void MainMenu::OpenRatingDialog() {
    click();
    setActive(panel(kRatingDialog), true);
}

// The item kind is all that says what was bought. For a single level, ninja or sword the index
// comes from GameConstants, where the menu put it before asking. A failed purchase changes no
// ownership and no coin label.
void MainMenu::BuyItemSuccess(ItemNameUnlockByCoins itemName_, bool status, int coinsInHand) {
    using I = ItemNameUnlockByCoins;
    if (status) {
        auto& owned = GameConstants::characterUnlocked;
        switch (itemName_) {
        case I::SingleLevel:
            GameConstants::unlockedLevel = GameConstants::currentLevel;
            // Saved before checkLevelStatus(), which asks SavedValues for the unlocked level when
            // it redraws the marks.
            SavedValues::saveUnlockedLevel(GameConstants::unlockedLevel);
            checkLevelStatus();
            break;
        case I::Levels:
            GameConstants::unlockedLevel = kLastLevel;
            SavedValues::saveUnlockedLevel(kLastLevel);
            checkLevelStatus();
            break;
        case I::SingleNinja: {
            const int i = GameConstants::currentCharacter;
            // Ninja 0 is left out, here and in the loop for all ninjas, so no ownership key is
            // written for it.
            if (i > 0 && i < static_cast<int>(owned.size())) {
                vt::Prefs::setInt(SavedValues::ninjaKey(i), 1);
                owned[static_cast<size_t>(i)] = true;
            }
            setActive(lockButton, false);
            // The offer for all ninjas stays up only while at least one is still missing.
            setActive(unlockAllLevels, someNinjaLocked());
            vt::Prefs::save();
            break;
        }
        case I::Ninjas:
            for (size_t i = 1; i < owned.size(); ++i) {
                vt::Prefs::setInt(SavedValues::ninjaKey(static_cast<int>(i)), 1);
                owned[i] = true;
            }
            setActive(lockButton, false);
            setActive(unlockAllLevels, false);
            vt::Prefs::save();
            break;
        case I::Claw:
        case I::UpMask:
        case I::DownMask:
            SavedValues::setFlag(itemName_ == I::Claw     ? SavedValues::NinjaClaw
                                 : itemName_ == I::UpMask ? SavedValues::NinjaUpMask
                                                          : SavedValues::NinjaDownMash);
            // Shows the new part on the ninja, hides its offer and recounts the bonus. True keeps
            // the current sword instead of picking the highest owned one.
            setGameAndMenuStates(true);
            setActive(panel(kClawAndMaskDialog), false);
            break;
        case I::Sword:
            // The flag must be set before SelectCurrentSword(), whose refresh reads the flags to
            // mark swords as unlocked and hide their offers.
            SavedValues::setFlag(SavedValues::ninjaSwordKey(GameConstants::currentSword));
            SelectCurrentSword(GameConstants::currentSword);
            setActive(panel(kSwordDialog), false);
            break;
        default:
            break;
        }
        // Runs for every successful purchase, even for an item that the switch does not handle.
        UpdateCoinsUI(coinsInHand);
    }
    CustomAnalytics::logDesignEvent("Store_InternalPurchaseSuccess_ItemName:" + itemName(itemName_));
}

void MainMenu::ShowLevelReward(bool status, int, int coinsInHand) {
    // The amount of the reward is not needed, since the store already passes the new balance.
    if (status) UpdateCoinsUI(coinsInHand);
}

void MainMenu::ShowVideoReward(int pCoinsInHand) {
    CustomAnalytics::logDesignEvent("RewardedVideoWatched");
    UpdateCoinsUI(pCoinsInHand);
}

VT_COMPONENT(MainMenu) {
    t.field("coinsTxt", &MainMenu::coinsTxt)
        .field("objTxt", &MainMenu::objTxt)
        .field("lvlIndexImage", &MainMenu::lvlIndexImage)
        .field("Levels", &MainMenu::Levels)
        .field("unlockAllLevels", &MainMenu::unlockAllLevels)
        .field("lvelIndexImgSprites", &MainMenu::lvelIndexImgSprites)
        .field("menuTopBar", &MainMenu::menuTopBar)
        .field("menuTopBarSprite", &MainMenu::menuTopBarSprite)
        .field("ninjaCloth", &MainMenu::ninjaCloth)
        .field("ninjaClothMaterial", &MainMenu::ninjaClothMaterial)
        .field("centerMenu", &MainMenu::centerMenu)
        .field("ninjaLive", &MainMenu::ninjaLive)
        .field("lockButton", &MainMenu::lockButton)
        .field("ninjaSwords", &MainMenu::ninjaSwords)
        .field("isLevelSelection", &MainMenu::isLevelSelection)
        .field("moreGamesLink", &MainMenu::moreGamesLink)
        .field("dailyRewardsScreen", &MainMenu::dailyRewardsScreen)
        .field("settingsScreen", &MainMenu::settingsScreen);
    // Read with the scene, so that opening the settings (a file of several hundred objects) or the daily
    // reward does not stall its frame.
    t.preload([](const MainMenu& m, std::vector<std::string>& paths) {
        for (const vt::TemplateRef* r : {&m.settingsScreen, &m.dailyRewardsScreen})
            if (*r) paths.push_back(r->path());
    });
    t.method("Play", &MainMenu::Play)
        .method("LevelSelected", &MainMenu::LevelSelected)
        .method("setLevelAsCurrent", &MainMenu::setLevelAsCurrent)
        .method("UnlockAllNinjasOrLevels", &MainMenu::UnlockAllNinjasOrLevels)
        .method("OpenStore", &MainMenu::OpenStore)
        .method("RateUs", &MainMenu::RateUs)
        .method("PrivacyPolicy", &MainMenu::PrivacyPolicy)
        .method("MoreGames", &MainMenu::MoreGames)
        .method("Back", &MainMenu::Back)
        .method("OpenDailyRewards", &MainMenu::OpenDailyRewards)
        .method("OpenSettings", &MainMenu::OpenSettings)
        .method("OpenRatingDialog", &MainMenu::OpenRatingDialog)
        .method("showNextNinjaCharacter", &MainMenu::showNextNinjaCharacter)
        .method("showPreviousNinjaCharacter", &MainMenu::showPreviousNinjaCharacter)
        .method("UnlockNinja", &MainMenu::UnlockNinja)
        .method("ShowWeaponStore", &MainMenu::ShowWeaponStore)
        .method("CloseActiveDialog", &MainMenu::CloseActiveDialog)
        .method("OpenClawAndMaskBuyDialog", &MainMenu::OpenClawAndMaskBuyDialog)
        .method("OpenSwordBuyDialog", &MainMenu::OpenSwordBuyDialog)
        .method("BuyExtraWeaponFromStore", &MainMenu::BuyExtraWeaponFromStore)
        .method("BuySwordFromStore", &MainMenu::BuySwordFromStore)
        .method("SelectCurrentSword", &MainMenu::SelectCurrentSword)
        .method("EndPriestRole", &MainMenu::EndPriestRole);
}
