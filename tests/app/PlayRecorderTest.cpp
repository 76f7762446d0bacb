// Recorded play: a run with uneven frame times and input, written as a script, replays to the same place.
#include "app/PlayRecorder.h"
#include "app/GameSession.h"
#include "app/ScenarioRunner.h"
#include "common/TempDir.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/video/VideoSystem.h"

#include <gtest/gtest.h>

#include <sstream>

namespace vt {
namespace {

TEST(PlayRecorder, ARecordedRunReplaysToTheHerosPositionWithinACentimetre) {
    Log::setEcho(false);
    test::TempDir dir;
    const std::string script = dir.file("run.json");
    Vec3 end;
    {
        SessionOptions o;
        o.dataDir = dir.file("data");
        o.headless = true;
        o.seed = 3;
        GameSession session(o);
        World& world = session.world();
        PlayRecorder recorder(world, 11);
        ASSERT_TRUE(world.loadSceneNow("MainMenu"));
        // A menu at a player's frame rate leaves part of a physics step built up when the yard opens.
        for (int i = 0; i < 7; ++i) {
            recorder.beforeFrame(1.0f / 47);
            tickGame(world, 1.0f / 47);
        }
        EXPECT_FALSE(recorder.recording()) << "no hero yet";
        ASSERT_TRUE(world.loadSceneNow("HeroYard"));
        InputState& in = world.input();
        for (int i = 0; i < 600; ++i) {
            // Uneven frames, as a busy desktop gives them, and the stick, the mouse, keys and buttons.
            const float dt = (i % 7 == 0) ? 1.0f / 31 : (i % 3 == 0 ? 1.0f / 75 : 1.0f / 60);
            in.setAxis("Vertical", i < 400 ? 1.0f : 0.0f);
            in.setAxis("Horizontal", i > 150 && i < 250 ? -0.5f : 0.0f);
            in.setAxis("Mouse X", i % 50 < 10 ? 0.7f : 0.0f);
            in.setButton("Jump", i % 120 == 60);
            in.setKey("x", i == 300);
            recorder.beforeFrame(dt);
            tickGame(world, dt);
        }
        ASSERT_TRUE(recorder.recording());
        std::string error;
        ASSERT_TRUE(recorder.write(script, error)) << error;
        end = world.findWithTag("Player")->transform().position();
    }
    EXPECT_GT(distance(end, Vec3{0, 0, -14}), 3.0f) << "the run went somewhere";

    SessionOptions replay;
    replay.dataDir = dir.file("replay");
    std::ostringstream out;
    EXPECT_EQ(ScenarioRunner::runFile(script, replay, out), ScenarioRunner::Passed) << out.str();
    EXPECT_NE(out.str().find("\"ok\":true"), std::string::npos) << out.str();
}

} // namespace
} // namespace vt
