// The services a session installs: the null audio and video for headless runs, the capture when one is asked
// for, the real video player for a player's run.
#include "app/GameSession.h"
#include "common/TempDir.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/video/VideoSystem.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace vt {
namespace {

TEST(GameSession, HeadlessRunsGetTheNullAudioAndVideoAndACaptureGetsTheRecordingOne) {
    Log::setEcho(false);
    test::TempDir dir;
    struct Case {
        const char* what;
        bool headless;
        bool capture;
        const std::type_info& audio;
        const std::type_info& video;
    } cases[] = {
        {"headless", true, false, typeid(NullAudio), typeid(NullVideo)},
        {"headless with a capture", true, true, typeid(OpenAlAudio), typeid(NullVideo)},
    };
    for (const auto& c : cases) {
        SessionOptions o;
        o.dataDir = dir.file("data");
        o.headless = c.headless;
        if (c.capture) o.captureAudio = dir.file("mix.wav");
        GameSession session(o);
        AudioSystem* audio = session.world().service<AudioSystem>();
        VideoSystem* video = session.world().service<VideoSystem>();
        ASSERT_TRUE(audio && video) << c.what;
        EXPECT_EQ(typeid(*audio), c.audio) << c.what;
        EXPECT_EQ(typeid(*video), c.video) << c.what;
    }
}

TEST(GameSession, APlayersRunGetsTheVideoPlayer) {
    test::TempDir dir;
    SessionOptions o;
    o.dataDir = dir.file("data");
    o.headless = false;
    GameSession session(o);
    VideoSystem* video = session.world().service<VideoSystem>();
    ASSERT_TRUE(video);
    EXPECT_EQ(typeid(*video), typeid(VideoPlayer));
    // The speakers may be missing on a test machine; then the null service stands in, never nothing.
    EXPECT_TRUE(session.world().service<AudioSystem>());
}

} // namespace
} // namespace vt
