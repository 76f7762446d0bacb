// The main menu scene as the game runs it headless, in a fresh user data folder with saved values preset as
// an earlier run would have left them, and the daily-reward screen out of the way.
#pragma once

#include "app/GameSession.h"
#include "common/TempDir.h"
#include "common/TestSession.h"
#include "menu/MainMenu.h"
#include "menu/QRVConfirmationDialog.h"
#include "menu/QRVStore.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/core/World.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>

namespace vt::test {

struct MenuWorld {
    TempDir dir;
    std::unique_ptr<GameSession> session;
    MainMenu* menu = nullptr;

    // Consent answered (so that analytics events reach the log) and the priest already met, unless a test
    // asks otherwise.
    explicit MenuWorld(std::map<std::string, int> prefs = {}) {
        prefs.try_emplace("PriestIntroduced", 1);
        session = startSession(dir, std::move(prefs));
        EXPECT_TRUE(world().loadSceneNow("MainMenu"));
        frames(2);
        if (GameObject* daily = live("DailyRewards(Clone)")) world().destroy(daily);
        frames(1);
        GameObject* g = world().find("MainMenu");
        menu = g ? g->getComponent<MainMenu>() : nullptr;
        EXPECT_NE(menu, nullptr);
        Log::clearCapture();
    }
    ~MenuWorld() {
        session.reset();
        resetProcessState();
    }
    World& world() { return session->world(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world().frame(1.0f / 60);
    }
    GameObject* live(const std::string& name) const {
        for (const auto& o : session->world().objects())
            if (!o->isTemplate() && !o->isDestroyed() && o->activeInHierarchy() && o->name == name)
                return o.get();
        return nullptr;
    }
    // Whether the object at this path below the menu is shown.
    bool shown(const std::string& path) {
        Transform* t = menu->transform().find(path);
        EXPECT_NE(t, nullptr) << path;
        return t && t->gameObject().activeInHierarchy();
    }
    bool panelShown(int index) { return menu->transform().getChild(index)->gameObject().activeSelf(); }
    bool lockShown(int level) {
        return shown("SelectionScreen/LevelCenter/Levels/Level" + std::to_string(level) + "/Lock");
    }
    bool markShown(int level) {
        return shown("SelectionScreen/LevelCenter/Levels/Level" + std::to_string(level) + "/Selected");
    }
    std::string textOf(const std::string& path) {
        Transform* t = menu->transform().find(path);
        return t ? t->gameObject().getComponent<Text>()->text : "";
    }
    // The question on the open confirmation dialog, or empty.
    std::string question() {
        GameObject* d = live("QRVConfirmationDialog(Clone)");
        Transform* q = d ? d->transform().find("Shade/Frame/Question") : nullptr;
        return q ? q->gameObject().getComponent<Text>()->text : "";
    }
    // Accepts the open confirmation dialog as its accept button does.
    void accept() {
        GameObject* d = live("QRVConfirmationDialog(Clone)");
        ASSERT_NE(d, nullptr);
        d->getComponent<QRVConfirmationDialog>()->showConfirmationDialog();
        frames(1);
    }
    // The value as a fresh run would read it from the file.
    int saved(const std::string& key) const { return PrefsStore(dir.file("prefs.sqlite")).getInt(key, -1); }
};

} // namespace vt::test
