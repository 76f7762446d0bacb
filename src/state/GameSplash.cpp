// Splash film, then the first real scene.
#include "state/GameSplash.h"

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/video/VideoSystem.h"
#include "state/GameConstants.h"

void GameSplash::start() {
    if (!videoName.empty()) {
        // The player holds the game while the film runs, so the routine below only counts once it is over.
        if (auto* video = world().service<vt::VideoSystem>())
            video->play(videoName, vt::Color{0, 0, 0, 1}, vt::VideoCancel::OnInput);
        else
            vt::Log::write("GameSplash: no video player, " + videoName + " skipped");
    }
    startRoutine(showSplash());
}

vt::Routine GameSplash::showSplash() {
    co_await vt::WaitForSeconds(0.01f);
    world().loadScene(GameConstants::currentScene);
}

VT_COMPONENT(GameSplash) {
    t.field("videoName", &GameSplash::videoName);
    t.routine("showSplash", &GameSplash::showSplash);
}
