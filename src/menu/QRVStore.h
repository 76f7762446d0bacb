// The coin store: the balance in the preferences store, the price of everything coins buy, the priced
// confirmation and not-enough-coins dialogs, and the coins of won levels and watched videos.
#pragma once

#include "menu/IQRVStore.h"
#include "platform/core/Object.h"
#include "platform/core/Registry.h"
#include "platform/core/TemplateRef.h"
#include "services/RewardedVideoListenrer.h"

#include <array>
#include <string>

namespace vt {
class Text;
}

enum class ItemNameUnlockByCoins {
    SingleLevel,
    Levels,
    SingleEpisode,
    Episodes,
    SingleVehicle,
    Vehicles,
    DamageRepair,
    Get5Arrows,
    Get10Arrows,
    Get50Arrows,
    Get5Surriken,
    Get10Surriken,
    Get50Surriken,
    SingleNinja,
    Ninjas,
    Claw,
    UpMask,
    DownMask,
    Sword,
    None
};

template <> struct vt::EnumNames<ItemNameUnlockByCoins> {
    static constexpr std::array<const char*, 20> names{
        "SingleLevel",  "Levels",        "SingleEpisode", "Episodes",    "SingleVehicle",
        "Vehicles",     "DamageRepair",  "Get5Arrows",    "Get10Arrows", "Get50Arrows",
        "Get5Surriken", "Get10Surriken", "Get50Surriken", "SingleNinja", "Ninjas",
        "Claw",         "UpMask",        "DownMask",      "Sword",       "None"};
};

class QRVStore : public vt::Component, public RewardedVideoListenrer {
public:
    static inline const std::string Coins_PP_Name = "coinsInHand";
    static constexpr int Default_Coins_In_Hand = 0;
    static constexpr int Total_Locked_Levels_Per_Episode = 9;
    static constexpr int Total_Locked_Ninjas_In_Game = 4;
    static constexpr int Total_Locked_Sword_In_Game = 5;
    static constexpr int Total_Locked_Vehicles_In_Game = 4;
    static constexpr int Total_Locked_Episode_In_Game = 2;
    // What getItemPrice answers for an item number outside its table: nothing can be bought for it.
    static constexpr int kNoPrice = -1;

    vt::TemplateRef storeMenu;
    vt::TemplateRef limitedCoinsDialog;
    vt::TemplateRef confirmationDialog;

    std::array<int, Total_Locked_Vehicles_In_Game> vehiclePrices{};
    std::array<int, Total_Locked_Ninjas_In_Game> ninjaPrices{};
    std::array<int, Total_Locked_Sword_In_Game> swordsPrices{};
    vt::Ref<vt::GameObject> hideItemAfterPurcheded;
    int RequiredCoins = 0;
    ItemNameUnlockByCoins currentItemSelected = ItemNameUnlockByCoins::None;
    int CurrentItem = 0;

    // The single store; reading it never makes one.
    static QRVStore* Instance();
    // The screen told of outcomes, or null when none registered or it has been destroyed.
    static IQRVStore* callbackObj();

    void awake() override;

    int getCoins() const;
    int setCoins(int coins);
    int AddCoins(int pCoins);
    // kNoPrice, with a log line, for an item number outside its table or a negative caller price.
    int getItemPrice(ItemNameUnlockByCoins pItemName, int coins, int pCurrentItem) const;
    std::string getDialogText(ItemNameUnlockByCoins pItemName, int pCoins, int pCurrentItem) const;
    void showConfirmationDialog(int pCoins, vt::Component* pContext, ItemNameUnlockByCoins pItemName,
                                vt::GameObject* pHideObjectAfterPurchased, int pCurrentItem);
    void BuyItemByCoins(int pCoins, vt::Component* pContext, ItemNameUnlockByCoins pItemName,
                        vt::GameObject* pHideObjectAfterPurchased, int pCurrentItemID);
    // Buys what the last confirmation request recorded.
    void BuyItemByCoins();
    void GiveRewardOnLevelComplete(vt::Component* context, bool isDungeonMode);
    void showStore(vt::Component* context);
    // Asks for a rewarded video with the store as its listener.
    void WatchVideo();
    void RewardedVideoComplete() override;

    int getNinjaPrice(int k) const;
    int getSwordPrice(int k) const;
    int getVehiclePrice(int k) const;
    int getEpisodePrice(int episode) const;

private:
    // Every operation that is handed a screen makes it the listener; without one the listener stays.
    static void listenTo(vt::Component* context);
    // The confirmation dialog's question widget, where the layout puts it.
    static vt::Text* questionOf(vt::GameObject& dialog);
    vt::GameObject* open(const vt::TemplateRef& dialog);
};
