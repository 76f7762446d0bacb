// The splash film through the decoder and the video player: frames, timing, pixels, the held game loop, and
// files that cannot play.
#include "common/TempDir.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/video/VideoDecoder.h"
#include "platform/video/VideoSystem.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace vt {
namespace {

// Absolute path from the build's VT_SOURCE_DIR, so the tests run from any working directory. It
// has to stay above kSplash, which is built from it during static initialisation in declaration
// order.
const std::string kAssets = VT_SOURCE_DIR "/assets";
const std::string kSplash = kAssets + "/video/Lumora.mp4";
constexpr float kFrame = 1.0f / 60;

// Plain ints rather than bytes, so the channel differences taken in near() can go negative.
struct Rgb {
    int r, g, b;
};
// The film's field colour and the gold rule under the studio name, as its maker script sets them.
constexpr Rgb kField{0x14, 0x0c, 0x2c};
constexpr Rgb kGold{0xd8, 0xb4, 0x5a};
// A point on the rule, and a corner that only ever shows the field.
constexpr int kRuleX = 320, kRuleY = 225, kCornerX = 8, kCornerY = 8;

// Rows are packed without padding, four bytes a pixel, and the fourth byte is left out. For (320,
// 225) in a 640-wide picture the offset is (225 * 640 + 320) * 4 = 577280. Nothing checks the
// range, so the texture must already hold a picture that contains the point.
Rgb pixel(const UiTexture& t, int x, int y) {
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(t.width) + static_cast<size_t>(x)) * 4;
    return {t.rgba[i], t.rgba[i + 1], t.rgba[i + 2]};
}

::testing::AssertionResult near(Rgb got, Rgb want, int tolerance = 8) {
    // Each channel must be within the tolerance on its own; a good match in one does not make up
    // for another. With the default of 8, the field's red of 20 accepts 12 to 28.
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r << "," << got.g << "," << got.b << ") want ("
                                         << want.r << "," << want.g << "," << want.b << ")";
}

// Clearing the captured log before each test lets the bodies check for exactly no line or exactly
// one.
struct VideoPlayback : ::testing::Test {
    VideoPlayback() {
        Log::setEcho(false);
        Log::clearCapture();
        Assets::setRoot(kAssets);
    }
    // The asset root outlives a test, and some bodies point it at a temporary folder, so it is put
    // back here even when an assertion ends the body early.
    ~VideoPlayback() override { Assets::setRoot(kAssets); }
};

TEST(VideoDecoder, SplashHasItsLengthFramesAndPicture) {
    std::string error;
    auto d = VideoDecoder::open(kSplash, error);
    ASSERT_TRUE(d) << error;
    EXPECT_EQ(d->width(), 640);
    EXPECT_EQ(d->height(), 360);
    EXPECT_NEAR(d->duration(), 3.0, 0.01);
    EXPECT_NEAR(d->frameRate(), 25.0, 1e-6);

    int frames = 0;
    // Below zero, so that a first frame at time 0 still passes the strictly-greater check.
    double last = -1;
    UiTexture first, middle;
    while (d->decodeNext()) {
        EXPECT_GT(d->frameTime(), last) << "frame " << frames;
        last = d->frameTime();
        if (frames == 0) d->copyTo(first);
        // Index 37 at 25 frames a second is 1.48 s, about the middle of the three seconds.
        if (frames == 37) d->copyTo(middle);
        ++frames;
    }
    // The loop ends whenever decodeNext() returns false; the empty error shows that this was the
    // end of the film and not a failure.
    EXPECT_TRUE(d->error().empty()) << d->error();
    EXPECT_EQ(frames, 75);
    // Frame times mark when a picture starts: the 75th starts at 74 / 25 = 2.96 s and lasts 0.04
    // s, which makes up the full 3 s.
    EXPECT_NEAR(last, 74 / 25.0, 1e-6);

    ASSERT_EQ(first.rgba.size(), 640u * 360u * 4u);
    // A single copyTo() into a fresh texture gives version 2. The playback test below relies on
    // version changes to tell a new picture from a repeated one.
    EXPECT_EQ(first.version, 2u);
    // Before the fade-in only the field shows; halfway through the rule is up and the corner unchanged.
    EXPECT_TRUE(near(pixel(first, kCornerX, kCornerY), kField));
    EXPECT_TRUE(near(pixel(first, kRuleX, kRuleY), kField));
    EXPECT_TRUE(near(pixel(middle, kCornerX, kCornerY), kField));
    EXPECT_TRUE(near(pixel(middle, kRuleX, kRuleY), kGold, 24));
}

TEST(VideoDecoder, RefusesFilesThatAreNoVideo) {
    test::TempDir dir;
    dir.write("notes.mp4", "these are words, not pictures\n");
    // Three ways to fail: no such file, a file with the wrong content, and a folder in place of a
    // file.
    for (const std::string& path : {dir.file("absent.mp4"), dir.file("notes.mp4"), dir.path()}) {
        std::string error;
        EXPECT_FALSE(VideoDecoder::open(path, error)) << path;
        EXPECT_FALSE(error.empty()) << path;
    }
}

TEST_F(VideoPlayback, DecodingPlaysEachFrameWhenItIsDue) {
    VideoPlayer video;
    ASSERT_TRUE(video.play("Lumora.mp4", Color{0, 0, 0, 1}, VideoCancel::OnInput));
    EXPECT_TRUE(video.isPlaying());
    // play() only opens the film; the first picture arrives with the first advance().
    EXPECT_EQ(video.frame(), nullptr);

    int shown = 0;
    uint64_t version = 0;
    int steps = 0;
    while (video.advance(kFrame)) {
        ++steps;
        const UiTexture* f = video.frame();
        ASSERT_NE(f, nullptr) << "step " << steps;
        // A picture lasts 60 / 25 = 2.4 steps on average, so most steps see the same version again
        // and only a change counts.
        if (f->version != version) ++shown;
        version = f->version;
        // Step 90 is 1.5 s in, when the gold rule is up.
        if (steps == 90) {
            EXPECT_EQ(f->width, 640);
            EXPECT_TRUE(near(pixel(*f, kRuleX, kRuleY), kGold, 24));
        }
    }
    // 25 pictures a second on a 60 Hz loop: every one of the 75 is shown, none twice, and the last stays up
    // until the three seconds are over.
    EXPECT_EQ(shown, 75);
    EXPECT_GE(video.position(), 3.0 - 1e-6);
    // The film must end on the first step that reaches three seconds, so the position overshoots
    // by less than one step.
    EXPECT_LT(video.position(), 3.0 + kFrame);
    EXPECT_EQ(video.frame(), nullptr);
    EXPECT_TRUE(Log::captured().empty());
}

TEST_F(VideoPlayback, TheNullPlayerEndsEachFilmAsItStartsWithoutPictures) {
    NullVideo video;
    ASSERT_TRUE(video.play("Lumora.mp4", Color{0, 0, 0, 1}, VideoCancel::None));
    EXPECT_FALSE(video.isPlaying());
    EXPECT_EQ(video.fileName(), "Lumora.mp4");
    EXPECT_FALSE(video.advance(kFrame));
    EXPECT_EQ(video.frame(), nullptr);
    DrawList list;
    video.fillDrawList(list);
    EXPECT_TRUE(list.quads.empty());
    EXPECT_TRUE(Log::captured().empty());
}

TEST_F(VideoPlayback, UnplayableFilesAreSkippedWithOneLineNamingThem) {
    test::TempDir assets;
    assets.write("video/Broken.mp4", "no pictures in here");
    std::ifstream in(kSplash, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    assets.write("video/Cut.mp4", bytes.substr(0, 300));
    // This file really exists, so the "../scenes" case below is refused for leaving the video
    // folder and not for being absent.
    assets.write("scenes/Start.json", "{}");
    Assets::setRoot(assets.path());
    // The null player decodes nothing, so it takes any file of the folder; what is not there it tells.
    struct Case {
        std::string name;
        bool nullPlays;
    } cases[] = {{"Missing.mp4", false},
                 {"Broken.mp4", true},
                 {"Cut.mp4", true},
                 {"../scenes/Start.json", false},
                 {"", false}};
    for (const auto& c : cases) {
        VideoPlayer player;
        NullVideo null;
        for (VideoSystem* video : {static_cast<VideoSystem*>(&player), static_cast<VideoSystem*>(&null)}) {
            // Cleared for each player, so the line count below belongs to this one play() call.
            Log::clearCapture();
            bool plays = video == &null && c.nullPlays;
            EXPECT_EQ(video->play(c.name, Color{}, VideoCancel::OnInput), plays) << c.name;
            EXPECT_FALSE(video->isPlaying());
            ASSERT_EQ(Log::captured().size(), plays ? 0u : 1u) << c.name;
            if (!plays) {
                EXPECT_NE(Log::captured()[0].find("\"" + c.name + "\""), std::string::npos)
                    << Log::captured()[0];
            }
        }
    }
}

TEST_F(VideoPlayback, AFilmDamagedPartWayStopsWithOneLine) {
    test::TempDir assets;
    std::ifstream in(kSplash, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    assets.write("video/Half.mp4", bytes.substr(0, bytes.size() / 2));
    Assets::setRoot(assets.path());
    VideoPlayer video;
    ASSERT_TRUE(video.play("Half.mp4", Color{}, VideoCancel::OnInput));
    // The cap of 600 steps, ten seconds of film time, makes a player that never stops fail the
    // test instead of hanging it.
    int steps = 0;
    while (video.advance(kFrame) && steps < 600) ++steps;
    EXPECT_FALSE(video.isPlaying());
    EXPECT_LT(video.position(), 3.0);
    ASSERT_EQ(Log::captured().size(), 1u);
    EXPECT_NE(Log::captured()[0].find("\"Half.mp4\""), std::string::npos) << Log::captured()[0];
}

TEST_F(VideoPlayback, CancelEndsTheVideoOnlyInItsCancelMode) {
    for (VideoCancel mode : {VideoCancel::OnInput, VideoCancel::None}) {
        VideoPlayer video;
        ASSERT_TRUE(video.play("Lumora.mp4", Color{}, mode));
        video.advance(0.5f);
        video.cancel();
        EXPECT_EQ(video.isPlaying(), mode == VideoCancel::None);
    }
}

TEST_F(VideoPlayback, TheWorldWaitsWhileAVideoPlays) {
    World world;
    auto& video = world.addSystem<VideoPlayer>();
    tickGame(world, kFrame);
    EXPECT_EQ(world.time().frameCount, 1u);
    ASSERT_TRUE(video.play("Lumora.mp4", Color{}, VideoCancel::OnInput));
    // 170 steps are about 2.83 s, just short of the end, so the world must still be at its first
    // frame.
    for (int i = 0; i < 170; ++i) tickGame(world, kFrame);
    EXPECT_TRUE(video.isPlaying());
    EXPECT_EQ(world.time().frameCount, 1u);
    // The film ends around step 180 of these 190, which leaves about ten ticks for the world. With
    // the first frame that makes roughly 11, and the bound of 10 allows for rounding.
    for (int i = 0; i < 20; ++i) tickGame(world, kFrame);
    EXPECT_FALSE(video.isPlaying());
    EXPECT_GE(world.time().frameCount, 10u);
    // World time grows only by the frames the world ran; the three seconds of film are not added
    // to it.
    EXPECT_NEAR(world.time().time, (world.time().frameCount) * kFrame, 1e-4);
}

TEST_F(VideoPlayback, FullScreenLayoutKeepsThePictureProportions) {
    struct Case {
        int sw, sh;
        float x, y, w, h;
    };
    VideoPlayer video;
    DrawList idle;
    idle.screenWidth = 800;
    idle.screenHeight = 600;
    video.fillDrawList(idle);
    EXPECT_TRUE(idle.quads.empty());

    Color back{0.1f, 0.2f, 0.3f, 1};
    ASSERT_TRUE(video.play("Lumora.mp4", back, VideoCancel::OnInput));
    DrawList before;
    before.screenWidth = 800;
    before.screenHeight = 600;
    video.fillDrawList(before);
    ASSERT_EQ(before.quads.size(), 1u) << "only the background before the first picture";
    video.advance(kFrame);
    // The picture is scaled by the smaller of width / 640 and height / 360, then centred. At
    // 1000x1000 that is 1.5625, giving 1000x562.5 with (1000 - 562.5) / 2 = 218.75 above. At
    // 2400x1080 it is 3, giving 1920x1080 with 240 on each side.
    for (Case c : {Case{1280, 720, 0, 0, 1280, 720}, Case{1000, 1000, 0, 218.75f, 1000, 562.5f},
                   Case{2400, 1080, 240, 0, 1920, 1080}}) {
        DrawList list;
        list.screenWidth = c.sw;
        list.screenHeight = c.sh;
        video.fillDrawList(list);
        ASSERT_EQ(list.quads.size(), 2u);
        const UiQuad& bg = list.quads[0];
        EXPECT_EQ(bg.texture, nullptr);
        EXPECT_EQ(bg.color, back);
        EXPECT_FLOAT_EQ(bg.w, static_cast<float>(c.sw));
        EXPECT_FLOAT_EQ(bg.h, static_cast<float>(c.sh));
        const UiQuad& pic = list.quads[1];
        EXPECT_EQ(pic.texture, video.frame());
        EXPECT_FLOAT_EQ(pic.x, c.x) << c.sw << "x" << c.sh;
        EXPECT_FLOAT_EQ(pic.y, c.y) << c.sw << "x" << c.sh;
        EXPECT_FLOAT_EQ(pic.w, c.w) << c.sw << "x" << c.sh;
        EXPECT_FLOAT_EQ(pic.h, c.h) << c.sw << "x" << c.sh;
    }
}

} // namespace
} // namespace vt
