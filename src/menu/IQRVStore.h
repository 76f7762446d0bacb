// What a screen hears from the coin store: a purchase, a level reward or a video reward, each with the new
// balance.
#pragma once

enum class ItemNameUnlockByCoins;

class IQRVStore {
public:
    virtual ~IQRVStore() = default;
    virtual void BuyItemSuccess(ItemNameUnlockByCoins itemName, bool status, int coinsInHand) = 0;
    virtual void ShowLevelReward(bool status, int reward, int coinsInHand) = 0;
    virtual void ShowVideoReward(int coinsInHand) = 0;
};
