// The shot command: a scene or level rendered off-screen to a PNG, without any display.
#include "app/Shot.h"

#include "app/GameSession.h"
#include "platform/render/Camera.h"
#include "platform/render/Offscreen.h"
#include "platform/ui/UiSystem.h"
#include "state/GameConstants.h"
#include "state/LevelLoader.h"

#include <cmath>
#include <cstdio>

namespace vt {

bool writeShot(World& world, int width, int height, const std::string& path, std::string& error) {
    // What the renderer would show: any enabled camera's view, and the interface over it. A menu without a
    // camera is still a picture of its interface; a scene with neither would only be the clear colour.
    bool camera = false;
    for (const auto& g : world.objects())
        for (const Camera* c : g->getComponents<Camera>()) camera = camera || c->isActiveAndEnabled();
    const auto* ui = world.service<UiSystem>();
    if (!camera && (!ui || ui->drawList().quads.empty())) {
        error = "scene \"" + world.activeScene() + "\" has no camera and no interface to show";
        return false;
    }
    if (!renderToPng(world, width, height, path)) {
        error = "could not render " + path;
        return false;
    }
    return true;
}

namespace {

// Loads what the shot shows; false with `error` set when it does not exist.
bool loadSubject(World& world, const ShotOptions& shot, std::string& error) {
    if (shot.level < 0) {
        if (world.loadSceneNow(shot.scene)) return true;
        error = "scene \"" + shot.scene + "\" could not be loaded";
        return false;
    }
    GameConstants::currentLevel = shot.level;
    GameConstants::isDungeonModeActivated = shot.dungeon;
    GameConstants::currentScene = GameConstants::GAMEPLAY_SCREEN;
    if (!world.loadSceneNow(GameConstants::GAMEPLAY_SCREEN)) {
        error = "the gameplay scene could not be loaded";
        return false;
    }
    const auto* loader = world.findObjectOfType<LevelLoader>();
    if (!loader || !loader->chosenLevel()) {
        size_t count = !loader        ? 0
                       : shot.dungeon ? loader->dungeonLevelsArray.size()
                                      : loader->levelsArray.size();
        error = std::string(shot.dungeon ? "dungeon level " : "level ") + std::to_string(shot.level) +
                " does not exist (the gameplay scene has " + std::to_string(count) + ")";
        return false;
    }
    return true;
}

} // namespace

int runShot(const ShotOptions& shot, SessionOptions session) {
    session.headless = true;
    GameSession game(session);
    World& world = game.world();
    world.service<UiSystem>()->setScreenSize(shot.width, shot.height);
    std::string error;
    if (!loadSubject(world, shot, error)) {
        std::fprintf(stderr, "shot: %s\n", error.c_str());
        return 1;
    }
    int frames = std::max(1, static_cast<int>(std::lround(shot.atSeconds * 60)));
    for (int i = 0; i < frames; ++i) world.frame(1.0f / 60);
    if (!writeShot(world, shot.width, shot.height, shot.out, error)) {
        std::fprintf(stderr, "shot: %s; no picture written\n", error.c_str());
        return 1;
    }
    std::printf("%s\n", shot.out.c_str());
    return 0;
}

} // namespace vt
