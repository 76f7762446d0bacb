// The coin store's prices, questions, purchases and rewards.
#include "menu/QRVStore.h"

#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/core/Random.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/ui/Text.h"
#include "services/AdsUtility.h"
#include "state/GameConstants.h"
#include "state/SavedValues.h"

namespace {

// Both outlive scenes: the store is kept across loads, and the listener is the screen that registered last.
vt::Ref<QRVStore> qrvstore;
vt::Ref<vt::Component> listener;
// Clears both references together, so a listener from an earlier run cannot outlast the store it
// was registered with.
const vt::ProcessReset resetStore([] {
    qrvstore = nullptr;
    listener = nullptr;
});

// A base price moved by a percentage, in single precision and truncated, which gives whole prices.
int stepPrice(int base, int percent) {
    // For base 2000 and -20 percent this is -0.2 × 2000 + 2000 = 1600. The cast drops a fraction
    // instead of rounding it.
    return static_cast<int>((static_cast<float>(percent) / 100.0f) * static_cast<float>(base) +
                            static_cast<float>(base));
}

template <size_t N> int tablePrice(const std::array<int, N>& table, int k, const char* what) {
    // Items are numbered from 1, so number 1 reads slot 0. With four entries, 1 to 4 are valid,
    // while 0 and 5 are logged and answered with kNoPrice.
    if (k < 1 || k > static_cast<int>(N)) {
        vt::Log::write(std::string("QRVStore: no ") + what + " number " + std::to_string(k) +
                       " in the price table, nothing is sold");
        return QRVStore::kNoPrice;
    }
    return table[static_cast<size_t>(k - 1)];
}

} // namespace

// Null until a store has run awake, so callers test the result before using it.
QRVStore* QRVStore::Instance() {
    return qrvstore.get();
}

// The screen is held as a component reference and cast on each call, so no interface pointer is
// kept that could dangle once the screen is destroyed.
IQRVStore* QRVStore::callbackObj() {
    vt::Component* c = listener.get();
    return c ? c->as<IQRVStore>() : nullptr;
}

void QRVStore::listenTo(vt::Component* context) {
    // A screen that does not implement IQRVStore clears the listener instead of leaving the
    // previous one, which would otherwise hear of another screen's purchase.
    if (context) listener = context->as<IQRVStore>() ? context : nullptr;
}

void QRVStore::awake() {
    // The first store to wake becomes the shared one; a later one, such as from a scene loaded
    // again, asks for its own object to be destroyed.
    if (!qrvstore.get())
        qrvstore = this;
    else if (qrvstore.get() != this)
        world().destroy(&gameObject());
    world().dontDestroyOnLoad(gameObject());
    // Computed on waking, which replaces whatever the price fields held before. Vehicles cost
    // 1600, 1800, 2200 and 2400, ninjas 1200, 1350, 1650 and 1800, swords 960, 1080, 1200, 1320
    // and 1440.
    vehiclePrices = {stepPrice(2000, -20), stepPrice(2000, -10), stepPrice(2000, 10), stepPrice(2000, 20)};
    ninjaPrices = {stepPrice(1500, -20), stepPrice(1500, -10), stepPrice(1500, 10), stepPrice(1500, 20)};
    swordsPrices = {stepPrice(1200, -20), stepPrice(1200, -10), 1200, stepPrice(1200, 10),
                    stepPrice(1200, 20)};
}

int QRVStore::getCoins() const {
    // Read afresh on each call, because DailyRewards changes the same saved balance without going
    // through the store.
    return SavedValues::coins();
}

// Returns the balance it was given, so callers can pass it straight on to the listener.
int QRVStore::setCoins(int coins) {
    SavedValues::setCoinsAndSave(coins);
    return coins;
}

int QRVStore::AddCoins(int pCoins) {
    return setCoins(getCoins() + pCoins);
}

int QRVStore::getNinjaPrice(int k) const {
    return tablePrice(ninjaPrices, k, "ninja");
}

int QRVStore::getSwordPrice(int k) const {
    return tablePrice(swordsPrices, k, "sword");
}

int QRVStore::getVehiclePrice(int k) const {
    return tablePrice(vehiclePrices, k, "vehicle");
}

// The episode number is ignored, so an episode request is never refused with kNoPrice.
int QRVStore::getEpisodePrice(int) const {
    return 4000;
}

// The item number matters only to the table-priced kinds, and `coins` only to kinds without a case
// here. A caller's price for a ninja or a sword is therefore ignored.
int QRVStore::getItemPrice(ItemNameUnlockByCoins pItemName, int coins, int pCurrentItem) const {
    using I = ItemNameUnlockByCoins;
    switch (pItemName) {
    case I::SingleLevel:
        return 444;
    // Fixed, however many levels are still locked.
    case I::Levels:
        return 3556;
    case I::SingleEpisode:
        return getEpisodePrice(pCurrentItem);
    case I::Episodes:
    case I::Vehicles:
    case I::DamageRepair:
        return 8000;
    case I::SingleVehicle:
        return getVehiclePrice(pCurrentItem);
    case I::SingleNinja:
        return getNinjaPrice(pCurrentItem);
    case I::Ninjas: {
        const auto& owned = GameConstants::characterUnlocked;
        int sum = 0;
        // Slot 0 of the unlock list has no price, so slot k pairs with price k - 1. With ninjas 1
        // and 3 owned the sum is 1350 + 1800 = 3150; with all four owned it is 0.
        for (size_t k = 1; k < owned.size() && k <= ninjaPrices.size(); ++k)
            if (!owned[k]) sum += ninjaPrices[k - 1];
        return sum;
    }
    case I::Claw:
    case I::UpMask:
        return 1000;
    case I::DownMask:
        return 666;
    case I::Sword:
        return getSwordPrice(pCurrentItem);
    default:
        break;
    }
    // The ammunition packs and anything unnamed cost what the caller says; a negative price would pay out.
    if (coins < 0) {
        vt::Log::write("QRVStore: refused a negative price of " + std::to_string(coins) + " coins");
        return kNoPrice;
    }
    return coins;
}

// The amount comes from getItemPrice, the same source the purchase charges from, so question and
// charge agree. Kinds without a case keep the general wording. Ninja 2 gives "Do you want to
// unlock this ninja by 1350 coins?".
std::string QRVStore::getDialogText(ItemNameUnlockByCoins pItemName, int pCoins, int pCurrentItem) const {
    using I = ItemNameUnlockByCoins;
    const char* question = "Do you want to buy this item by ";
    switch (pItemName) {
    case I::SingleLevel:
        question = "Do you want to unlock this level by ";
        break;
    case I::Levels:
        question = "Do you want to unlock all levels by ";
        break;
    case I::SingleEpisode:
        question = "Do you want to unlock this episode by ";
        break;
    case I::Episodes:
        question = "Do you want to unlock all episodes by ";
        break;
    case I::SingleVehicle:
        question = "Do you want to unlock this vehicle by ";
        break;
    case I::Vehicles:
        question = "Do you want to unlock all vehicles by ";
        break;
    case I::DamageRepair:
        question = "Do you want to repair by ";
        break;
    case I::SingleNinja:
        question = "Do you want to unlock this ninja by ";
        break;
    case I::Ninjas:
        question = "Do you want to unlock all ninjas by ";
        break;
    case I::Claw:
        question = "Do you want to unlock this Claw by ";
        break;
    case I::UpMask:
        question = "Do you want to unlock this Head Mask by ";
        break;
    case I::DownMask:
        question = "Do you want to unlock this Mouth Mask by ";
        break;
    case I::Sword:
        question = "Do you want to unlock this sword by ";
        break;
    default:
        break;
    }
    return question + std::to_string(getItemPrice(pItemName, pCoins, pCurrentItem)) + " coins?";
}

vt::GameObject* QRVStore::open(const vt::TemplateRef& dialog) {
    vt::GameObject* original = dialog.get(world());
    // A template that cannot be had opens nothing, and callers that use the dialog must test for
    // null.
    if (!original) return nullptr;
    return world().instantiate(*original, vt::Vec3{}, vt::Quat::identity());
}

vt::Text* QRVStore::questionOf(vt::GameObject& dialog) {
    // Finds the text by position, not by name, so reordering the children of the dialog's layout
    // breaks the lookup. Each step passes on a null from the one before.
    vt::Transform* t = dialog.transform().getChild(0);
    t = t ? t->getChild(0) : nullptr;
    t = t ? t->getChild(1) : nullptr;
    return t ? t->gameObject().getComponent<vt::Text>() : nullptr;
}

void QRVStore::showConfirmationDialog(int pCoins, vt::Component* pContext, ItemNameUnlockByCoins pItemName,
                                      vt::GameObject* pHideObjectAfterPurchased, int pCurrentItem) {
    listenTo(pContext);
    // An item the tables do not know is never offered, so that no question shows a price of -1.
    if (getItemPrice(pItemName, pCoins, pCurrentItem) == kNoPrice) return;
    // The accept button passes no arguments, so the request is kept here for BuyItemByCoins() to
    // read. It is stored before the dialog opens, and each new request overwrites the last.
    // RequiredCoins holds the caller's figure, not the price worked out from the tables.
    RequiredCoins = pCoins;
    currentItemSelected = pItemName;
    hideItemAfterPurcheded = pHideObjectAfterPurchased;
    CurrentItem = pCurrentItem;
    std::string question = getDialogText(pItemName, pCoins, pCurrentItem);
    vt::GameObject* dialog = open(confirmationDialog);
    if (!dialog) return;
    if (vt::Text* text = questionOf(*dialog))
        text->text = question;
    else
        vt::Log::write("QRVStore: the confirmation dialog has no question text at child 0/0/1");
}

void QRVStore::BuyItemByCoins(int pCoins, vt::Component* pContext, ItemNameUnlockByCoins pItemName,
                              vt::GameObject* pHideObjectAfterPurchased, int pCurrentItemID) {
    listenTo(pContext);
    int price = getItemPrice(pItemName, pCoins, pCurrentItemID);
    // Must come before the balance test: a balance is not below -1, so the purchase would go
    // through and subtracting -1 would add a coin.
    if (price == kNoPrice) return;
    hideItemAfterPurcheded = pHideObjectAfterPurchased;
    int balance = getCoins();
    // A balance equal to the price is enough: 1200 coins buy a 1200-coin sword and leave 0. When
    // short, nothing is charged or hidden and the listener is not called.
    if (balance < price) {
        open(limitedCoinsDialog);
        return;
    }
    // The charge is saved before the object is hidden and the listener called, so a listener that
    // reads the balance finds it already reduced. It is told the kind of item, not its number.
    int left = setCoins(balance - price);
    if (vt::GameObject* hide = hideItemAfterPurcheded.get()) hide->setActive(false);
    if (IQRVStore* l = callbackObj()) l->BuyItemSuccess(pItemName, true, left);
}

void QRVStore::BuyItemByCoins() {
    // The null context keeps the screen that asked for the confirmation as listener. The price is
    // worked out again, so a ninja unlocked since the question lowers the price for all ninjas.
    BuyItemByCoins(RequiredCoins, nullptr, currentItemSelected, hideItemAfterPurcheded.get(), CurrentItem);
}

void QRVStore::GiveRewardOnLevelComplete(vt::Component* context, bool isDungeonMode) {
    listenTo(context);
    int r = vt::Random::range(7, 10);
    // The upper bound of the draw is left out, as the three-entry lookup in RewardedVideoComplete
    // relies on. A draw of 7, 8 or 9 percent of 2000 pays 140, 160 or 180 coins.
    int reward = static_cast<int>((static_cast<float>(r) / 100.0f) * 2000.0f);
    // Dungeon mode replaces that reward with 300, 400 or 500 coins; the first draw is still made.
    if (isDungeonMode) reward = 300 + 100 * vt::Random::range(0, 3);
    int balance = setCoins(getCoins() + reward);
    if (IQRVStore* l = callbackObj()) l->ShowLevelReward(true, reward, balance);
}

void QRVStore::showStore(vt::Component* context) {
    listenTo(context);
    open(storeMenu);
}

void QRVStore::WatchVideo() {
    // Pays nothing itself; the coins come in RewardedVideoComplete.
    AdsUtility::showRewardedVideo(this);
}

void QRVStore::RewardedVideoComplete() {
    static constexpr int kVideoCoins[] = {200, 250, 300};
    // The coins are saved even when no screen is listening. No screen is handed in here, so the
    // one registered last hears of them.
    int balance = AddCoins(kVideoCoins[vt::Random::range(0, 3)]);
    if (IQRVStore* l = callbackObj()) l->ShowVideoReward(balance);
}

VT_COMPONENT(QRVStore) {
    t.field("storeMenu", &QRVStore::storeMenu)
        .field("limitedCoinsDialog", &QRVStore::limitedCoinsDialog)
        .field("confirmationDialog", &QRVStore::confirmationDialog)
        .field("vehiclePrices", &QRVStore::vehiclePrices)
        .field("ninjaPrices", &QRVStore::ninjaPrices)
        .field("swordsPrices", &QRVStore::swordsPrices)
        .field("hideItemAfterPurcheded", &QRVStore::hideItemAfterPurcheded)
        .field("RequiredCoins", &QRVStore::RequiredCoins)
        .field("currentItemSelected", &QRVStore::currentItemSelected)
        .field("CurrentItem", &QRVStore::CurrentItem);
    t.preload([](const QRVStore& s, std::vector<std::string>& paths) {
        for (const vt::TemplateRef* r : {&s.storeMenu, &s.limitedCoinsDialog, &s.confirmationDialog})
            if (*r) paths.push_back(r->path());
    });
    // The cast picks the overload without arguments, which buys the recorded request.
    t.method("BuyItemByCoins", static_cast<void (QRVStore::*)()>(&QRVStore::BuyItemByCoins));
}
