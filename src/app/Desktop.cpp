// The desktop game loop: a window, its input, the splash video and the world's frames.
#include "app/Desktop.h"

#include "app/DesktopSettings.h"
#include "app/GameSession.h"
#include "app/PlayRecorder.h"
#include "platform/ads/RewardedVideoNetwork.h"
#include "platform/core/Log.h"
#include "platform/core/Os.h"
#include "platform/input/InputPump.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"
#include "platform/ui/UiSystem.h"
#include "platform/video/VideoSystem.h"
#include "state/GameConstants.h"
#include "state/GameSettings.h"

#include <chrono>
#include <cstdio>

namespace vt {

bool mouseLooks(World& world, bool videoPlaying) {
    const RewardedVideoNetwork* adverts = world.service<RewardedVideoNetwork>();
    // A level's cut scene flies its own camera in play; its Skip button needs the pointer.
    const GameObject* flight = world.findWithTag("CutSceneCamera");
    const Camera* lens = flight ? flight->getComponent<Camera>() : nullptr;
    // The hero's camera shows the cursor whenever it is not looking around.
    return !videoPlaying && !(adverts && adverts->showing()) && !(lens && lens->isActiveAndEnabled()) &&
           !world.input().cursorVisible() &&
           GameConstants::currentGameState == GameConstants::GameState::GamePlay;
}

int runDesktop(const DesktopOptions& options, const SessionOptions& sessionOptions) {
    using Clock = std::chrono::steady_clock;
    const auto launched = Clock::now();
    SessionOptions o = sessionOptions;
    o.headless = false;
    // SDL would fall back to a hidden off-screen video driver; a desktop player wants to be told instead.
    if (!displayAvailable()) {
        std::fprintf(stderr, "play: no display is available (set DISPLAY, or run under Xvfb)\n");
        return 1;
    }
    GameSession session(o);
    World& world = session.world();
    const SettingsStore& settings = *world.service<SettingsStore>();
    const bool sizeGiven = options.width > 0 && options.height > 0;
    auto opened = std::make_unique<Window>();
    if (!opened->open(sizeGiven ? options.width : settings.settings().windowWidth,
                      sizeGiven ? options.height : settings.settings().windowHeight, "Vanteroth")) {
        std::fprintf(stderr, "play: no display is available (set DISPLAY, or run under Xvfb)\n");
        return 1;
    }
    auto& render = world.addSystem<RenderSystem>(std::move(opened));
    Window& window = render.window();
    if (!render.ready()) {
        std::fprintf(stderr, "play: the renderer could not start\n");
        return 1;
    }
    UiSystem& ui = *world.service<UiSystem>();
    InputPump pump(world, ui, settings.bindings());
    DesktopSettings applied(window, render, pump);
    applied.follow(settings, sizeGiven);
    ui.setScreenSize(window.width(), window.height());
    VideoSystem& video = *world.service<VideoSystem>();

    const auto& scenes = world.buildScenes();
    if (scenes.empty() || !world.loadSceneNow(scenes.front())) {
        std::fprintf(stderr, "play: the start scene could not be loaded\n");
        return 1;
    }
    PlayRecorder recorder(world, o.seed);
    auto last = Clock::now();
    bool reported = false;
    for (;;) {
        PumpResult r = pump.poll();
        if (r.quit) break;
        applied.follow(settings, sizeGiven);
        if (r.resized) {
            window.resized(r.width, r.height);
            ui.setScreenSize(window.width(), window.height());
        }
        if (r.anyPress && video.isPlaying()) video.cancel();
        // The pump also lets go of the mouse while the window is in the background.
        pump.captureMouse(mouseLooks(world, video.isPlaying()));
        if (options.startupReport && video.isPlaying()) video.cancel();
        auto now = Clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        if (video.isPlaying()) {
            // The video holds the game: its frames are the whole picture until it ends.
            video.advance(dt);
            DrawList list;
            list.screenWidth = window.width();
            list.screenHeight = window.height();
            video.fillDrawList(list);
            render.present(list);
        } else {
            if (!options.record.empty()) recorder.beforeFrame(dt);
            // The renderer shows the frame at its end.
            world.frame(dt);
            if (options.startupReport && !reported && world.activeScene() == GameConstants::MAIN_SCREEN) {
                reported = true;
                std::printf("first menu frame after %.1f ms\n",
                            std::chrono::duration<double, std::milli>(Clock::now() - launched).count());
                break;
            }
        }
    }
    if (!options.record.empty()) {
        std::string error;
        if (!recorder.write(options.record, error)) {
            std::fprintf(stderr, "play: %s\n", error.c_str());
            return 1;
        }
        std::printf("recorded the run in %s\n", options.record.c_str());
    }
    return 0;
}

} // namespace vt
