// The shot command: a scene or level rendered off-screen to a PNG, without any display.
#include "app/Shot.h"

#include "app/GameSession.h"
#include "platform/core/Log.h"
#include "platform/render/Offscreen.h"
#include "platform/ui/UiSystem.h"
#include "state/GameConstants.h"

#include <cmath>
#include <cstdio>

namespace vt {

int runShot(const ShotOptions& shot, SessionOptions session) {
    session.headless = true;
    GameSession game(session);
    World& world = game.world();
    world.service<UiSystem>()->setScreenSize(shot.width, shot.height);
    bool loaded = false;
    if (shot.level >= 0) {
        GameConstants::currentLevel = shot.level;
        GameConstants::isDungeonModeActivated = shot.dungeon;
        GameConstants::currentScene = GameConstants::GAMEPLAY_SCREEN;
        loaded = world.loadSceneNow(GameConstants::GAMEPLAY_SCREEN);
    } else {
        loaded = world.loadSceneNow(shot.scene);
    }
    if (!loaded) {
        std::fprintf(stderr, "shot: the scene could not be loaded\n");
        return 1;
    }
    int frames = std::max(1, static_cast<int>(std::lround(shot.atSeconds * 60)));
    for (int i = 0; i < frames; ++i) world.frame(1.0f / 60);
    if (!renderToPng(world, shot.width, shot.height, shot.out)) {
        std::fprintf(stderr, "shot: could not render %s\n", shot.out.c_str());
        return 1;
    }
    std::printf("%s\n", shot.out.c_str());
    return 0;
}

} // namespace vt
