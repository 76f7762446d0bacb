// The offer that opens when the hero runs out of arrows or throwing stars: a rewarded video for a few, or
// packs of 5, 10 or 50 for coins.
#include "hud/HUD.h"

#include "hero/HeroCtrl.h"
#include "menu/QRVStore.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "services/AdsUtility.h"
#include "state/GameConstants.h"

using GS = GameConstants::GameState;
using Menu = HUD::GP_Menus;
using Item = ItemNameUnlockByCoins;

namespace {

// One pack size with its item for each kind of ammunition; both kinds share the price in coins.
struct Pack {
    int size;
    Item arrows, surrikens;
    int price;
};
constexpr Pack kPacks[] = {
    {5, Item::Get5Arrows, Item::Get5Surriken, 800},
    {10, Item::Get10Arrows, Item::Get10Surriken, 1200},
    {50, Item::Get50Arrows, Item::Get50Surriken, 2000},
};

const Pack* packOf(int size) {
    for (const Pack& p : kPacks)
        if (p.size == size) return &p;
    return nullptr;
}

// Only asks the store for the purchase; the ammunition is added in BuyItemSuccess. A size other
// than 5, 10 or 50 is ignored without a message.
void buy(vt::Component* hud, int size, bool surrikens) {
    const Pack* pack = packOf(size);
    if (!pack) return;
    QRVStore* store = QRVStore::Instance();
    if (!store) {
        vt::Log::write("HUD: no coin store to buy from");
        return;
    }
    store->BuyItemByCoins(pack->price, hud, surrikens ? pack->surrikens : pack->arrows, nullptr, -1);
}

} // namespace

void HUD::ShowBuySurrikenArrowConfirmationDialog(bool isSurriken) {
    playSound(0);
    playMusic(4);
    // Remembered for the later steps: it decides which pack menu opens and which count the
    // rewarded video sets.
    isSurrikenSelected = isSurriken;
    show(controlsGroup(), false);
    GameConstants::currentGameState = GS::LevelPaused;
    openMenu(Menu::BuyArrowSurriken);
}

void HUD::WatchVideoToGetSurrikenArrow() {
    playSound(0);
    AdsUtility::showRewardedVideo(this);
    isWatchVideoForReward = true;
}

void HUD::ShowBuySurrikensArrowsDialog() {
    if (isSurrikenSelected)
        ShowBuySurrikensDialog();
    else
        ShowBuyArrowsDialog();
}

void HUD::ShowBuySurrikensDialog() {
    playSound(0);
    openMenu(Menu::BuySurriken);
}

void HUD::ShowBuyArrowsDialog() {
    playSound(0);
    openMenu(Menu::BuyArrow);
}

void HUD::BuyArrows(int size) {
    buy(this, size, false);
}

void HUD::BuySurrikens(int size) {
    buy(this, size, true);
}

// Purchased ammunition is added to what the hero has, so 3 arrows and a pack of 10 make 13. A
// failed purchase returns early and leaves the offer open.
void HUD::BuyItemSuccess(ItemNameUnlockByCoins itemName, bool status, int) {
    if (!status) return;
    const auto item = static_cast<int>(itemName);
    // Other store items must not resume play. The test holds only while the six ammunition values
    // lie between these two in the enum.
    if (item < static_cast<int>(Item::Get5Arrows) || item > static_cast<int>(Item::Get50Surriken)) return;
    for (const Pack& p : kPacks) {
        if (HeroCtrl* hero = mPlayerConroller) {
            if (itemName == p.arrows) hero->maxArrowContains += p.size;
            if (itemName == p.surrikens) hero->maxSurrikenContains += p.size;
        }
    }
    if (punchBtn) punchBtn->interactable = true;
    ResumeLevel();
}

// RewardedVideoComplete clears the flag, so a repeated report for the same video grants nothing
// more.
void HUD::ShowVideoReward(int) {
    if (isWatchVideoForReward) RewardedVideoComplete();
}
