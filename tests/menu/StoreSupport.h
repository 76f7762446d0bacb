// A world with the coin store loaded from its template, an in-memory preferences store and a screen that
// records what the store tells it.
#pragma once

#include "common/TempDir.h"
#include "menu/IQRVStore.h"
#include "menu/QRVStore.h"
#include "platform/ads/RewardedVideoNetwork.h"
#include "platform/ads/Toast.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/core/World.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vt::test {

// A screen as the main menu or the HUD is one: it only writes down each outcome.
class RecordingScreen : public Component, public IQRVStore {
public:
    std::vector<std::string> heard;
    void BuyItemSuccess(ItemNameUnlockByCoins item, bool status, int coins) override {
        heard.push_back("BuyItemSuccess " + std::to_string(static_cast<int>(item)) + " " +
                        std::to_string(status) + " " + std::to_string(coins));
    }
    void ShowLevelReward(bool status, int reward, int coins) override {
        heard.push_back("ShowLevelReward " + std::to_string(status) + " " + std::to_string(reward) + " " +
                        std::to_string(coins));
    }
    void ShowVideoReward(int coins) override { heard.push_back("ShowVideoReward " + std::to_string(coins)); }
};

struct StoreWorld {
    TempDir dir;
    // On disk, so that a test can tell a saved balance from a pending one by opening the file again.
    PrefsStore prefs{dir.file("prefs.sqlite")};
    World world;
    UiSystem& ui = world.addSystem<UiSystem>(world);
    RecordingAdNetwork& adverts = world.addSystem<RecordingAdNetwork>();
    RecordingToast& toast = world.addSystem<RecordingToast>();
    QRVStore* store = nullptr;

    StoreWorld() {
        ui.setScreenSize(1280, 720);
        resetProcessState();
        Log::setEcho(false);
        Assets::setRoot(VT_SOURCE_DIR "/assets");
        Prefs::use(&prefs);
        store = addStore();
    }
    ~StoreWorld() {
        resetProcessState();
        Prefs::use(nullptr);
    }
    QRVStore* addStore() {
        GameObject* t = world.loadTemplate("templates/store/CoinStore.json");
        EXPECT_NE(t, nullptr);
        if (!t) return nullptr;
        GameObject* g = world.instantiate(*t);
        return g->getComponent<QRVStore>();
    }
    RecordingScreen& screen(const std::string& name) {
        return world.createObject(name).addComponent<RecordingScreen>();
    }
    // Live objects with this name.
    int count(const std::string& name) const {
        int n = 0;
        for (const auto& o : world.objects())
            if (!o->isTemplate() && !o->isDestroyed() && o->name == name) ++n;
        return n;
    }
    GameObject* live(const std::string& name) const {
        for (const auto& o : world.objects())
            if (!o->isTemplate() && !o->isDestroyed() && o->name == name) return o.get();
        return nullptr;
    }
    // Live store components.
    int stores() const {
        int n = 0;
        for (const auto& o : world.objects())
            if (!o->isTemplate() && !o->isDestroyed() && o->getComponent<QRVStore>()) ++n;
        return n;
    }
    void frame() { world.frame(1.0f / 60); }
    // The balance as a fresh run would read it from the file.
    int savedCoins() const { return PrefsStore(dir.file("prefs.sqlite")).getInt("coinsInHand", -1); }
};

} // namespace vt::test
