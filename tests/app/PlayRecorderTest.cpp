// Recorded play: runs played through SDL's event queue and the desktop's input pump, with uneven frame
// times, written as scripts that the runner replays to the same place.
#include "app/PlayRecorder.h"
#include "app/GameSession.h"
#include "app/ScenarioRunner.h"
#include "common/TempDir.h"
#include "hero/HeroCtrl.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/InputPump.h"
#include "platform/ui/UiSystem.h"
#include "platform/video/VideoSystem.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>

namespace vt {
namespace {

void pushKey(SDL_Keycode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = code;
    SDL_PushEvent(&e);
}

// A gamepad stick at `value` in [-1, 1] (y up), past the pump's dead zone as a thumb would push it.
void pushStick(SDL_GameControllerAxis axis, float value) {
    constexpr float kDeadZone = 0.2f;
    float raw = value == 0 ? 0 : std::copysign(kDeadZone + std::fabs(value) * (1 - kDeadZone), value);
    if (axis == SDL_CONTROLLER_AXIS_LEFTY) raw = -raw;
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = static_cast<Uint8>(axis);
    e.caxis.value = static_cast<Sint16>(std::lround(std::clamp(raw, -1.0f, 1.0f) * 32767));
    SDL_PushEvent(&e);
}

// A player at the desktop: SDL events in, one poll per frame, the recorder and then the frame.
struct DesktopRun {
    test::TempDir dir;
    GameSession session;
    World& world;
    InputPump pump;
    PlayRecorder recorder;
    int frame = 0;

    DesktopRun()
        : session(options(dir.file("data"))), world(session.world()), pump(world, *world.service<UiSystem>()),
          recorder(world, 11) {
        Log::setEcho(false);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    static SessionOptions options(const std::string& data) {
        SessionOptions o;
        o.dataDir = data;
        o.seed = 3;
        return o;
    }
    // A busy desktop's frame times: mostly 60 a second, some quicker, now and then a slow one.
    float nextFrameTime() const {
        return frame % 11 == 0 ? 1.0f / 31 : (frame % 3 == 0 ? 1.0f / 75 : 1.0f / 60);
    }
    void step(float dt) {
        pump.poll();
        recorder.beforeFrame(dt);
        tickGame(world, dt);
        ++frame;
    }
    void step() { step(nextFrameTime()); }
    GameObject& hero() { return *world.findWithTag("Player"); }
    HeroCtrl& ctrl() { return *hero().getComponent<HeroCtrl>(); }
    // The left stick pointed at the ground point (x, z) in the main camera's frame, as a thumb steers,
    // for up to `seconds`; false if he never came within `stop`.
    bool walkTo(float x, float z, float stop, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            const Vec3 at = hero().transform().position();
            Vec3 to{x - at.x, 0, z - at.z};
            if (to.length() < stop) {
                stick(0, 0);
                step();
                return true;
            }
            const Transform& view = world.findWithTag("MainCamera")->transform();
            Vec3 ahead = view.forward(), right = view.right();
            ahead.y = right.y = 0;
            to = to.normalized();
            stick(dot(to, right.normalized()), dot(to, ahead.normalized()));
            step();
        }
        stick(0, 0);
        return false;
    }
    void stick(float h, float v) {
        pushStick(SDL_CONTROLLER_AXIS_LEFTX, h);
        pushStick(SDL_CONTROLLER_AXIS_LEFTY, v);
    }
    // Frames until `done`, at most `seconds` of them.
    bool until(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60) && !done(); ++i) step();
        return done();
    }
    // A key pressed and let go before the game saw a single frame of it, inside one long frame.
    void tap(SDL_Keycode code) {
        pushKey(code, true);
        pushKey(code, false);
        step(1.0f / 12);
    }
};

TEST(PlayRecorder, AWindowRunWithTapsInsideLongFramesReplaysToTheSamePlace) {
    DesktopRun run;
    ASSERT_TRUE(run.world.loadSceneNow("MainMenu"));
    // A menu at a player's frame rate leaves part of a physics step built up when the yard opens. A key
    // pressed there and held through the load is not part of the run: the load lets go of everything.
    pushKey(SDLK_w, true);
    for (int i = 0; i < 7; ++i) run.step(1.0f / 47);
    EXPECT_FALSE(run.recorder.recording()) << "no hero yet";
    ASSERT_TRUE(run.world.loadSceneNow("HeroYard"));
    for (int i = 0; i < 20; ++i) run.step();
    ASSERT_TRUE(run.recorder.recording());
    pushKey(SDLK_w, false);

    // A walk with a jump on the way: the jump key's tap lasts less than the frame that sees it.
    ASSERT_TRUE(run.walkTo(-6, -15, 0.5f, 8));
    const float groundY = run.hero().transform().position().y;
    run.stick(-1, 0.3f);
    run.step();
    run.tap(SDLK_SPACE);
    float highest = groundY;
    run.until(
        [&] {
            highest = std::max(highest, run.hero().transform().position().y);
            return run.ctrl().grounded && highest > groundY + 0.3f;
        },
        3);
    EXPECT_GT(highest, groundY + 0.3f) << "the tapped jump left the ground";

    // To the foot of the climbing block's overhang ledge, facing it, then the climb key tapped the same way
    // with the stick forward.
    ASSERT_TRUE(run.walkTo(-14, -18, 0.3f, 12));
    ASSERT_TRUE(run.walkTo(-14, -16.6f, 0.15f, 4));
    run.stick(0, 1);
    run.step();
    run.tap(SDLK_e);
    run.stick(0, 0);
    EXPECT_EQ(run.ctrl().baseState, HeroCtrl::BaseState::Climb) << "the tapped climb grabbed the ledge";
    ASSERT_TRUE(run.until([&] { return run.ctrl().climbState == HeroCtrl::ClimbState::Edge; }, 3));
    // A shimmy on the keys, then a jump off with the stick centred, down to the ground.
    pushKey(SDLK_d, true);
    for (int i = 0; i < 50; ++i) run.step();
    pushKey(SDLK_d, false);
    run.step();
    run.tap(SDLK_SPACE);
    ASSERT_TRUE(run.until(
        [&] { return run.ctrl().baseState == HeroCtrl::BaseState::Base && run.ctrl().grounded; }, 3));
    for (int i = 0; i < 30; ++i) run.step();
    const Vec3 end = run.hero().transform().position();
    EXPECT_LT(end.z, -16.2f) << "he came down in front of the ledge";

    const std::string script = run.dir.file("run.json");
    std::string error;
    ASSERT_TRUE(run.recorder.write(script, error)) << error;
    SessionOptions replay;
    replay.dataDir = run.dir.file("replay");
    std::ostringstream out;
    EXPECT_EQ(ScenarioRunner::runFile(script, replay, out), ScenarioRunner::Passed) << out.str();
    // The last line before the result is the final position, within a centimetre of where he ended.
    const std::string lines = out.str();
    const size_t last = lines.rfind("\"expect\":\"Ninja.position\"");
    ASSERT_NE(last, std::string::npos) << lines;
    EXPECT_NE(lines.find("\"ok\":true", last), std::string::npos) << lines.substr(last);
    EXPECT_EQ(lines.find("\"ok\":false"), std::string::npos) << lines;
}

TEST(PlayRecorder, NothingIsWrittenBeforeTheHerosSceneOpens) {
    DesktopRun run;
    ASSERT_TRUE(run.world.loadSceneNow("MainMenu"));
    for (int i = 0; i < 5; ++i) run.step();
    std::string error;
    EXPECT_FALSE(run.recorder.write(run.dir.file("menu.json"), error));
    EXPECT_NE(error.find("never opened"), std::string::npos) << error;
}

} // namespace
} // namespace vt
