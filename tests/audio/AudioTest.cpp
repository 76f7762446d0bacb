// Clips from wave and Ogg files, sources timed by the game clock without a device, and captures rendered by
// the loopback device that hold what the sources played, when they played it.
#include "common/Cues.h"
#include "common/TempDir.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <utility>

using namespace vt;

namespace {

using vt::test::Cues;
using vt::test::quietLog;

// Builds short tones and wave images in memory, plays them in small worlds stepped at a fixed 60
// frames a second, and checks the outcome in two ways: by what a source reports, and by the
// loudness of stretches of a rendered capture. Sounds are started, muted or changed by cues at set
// game times, so a time in a cue and a time in the capture can be compared directly. A capture is
// decoded only after the world that wrote it has been destroyed. The asset root and the log are
// shared by the tests, so a test that changes the root puts it back.
constexpr float kFrame = 1.0f / 60;

// A sine tone of `seconds` at `hz`, at amplitude 0.5.
AudioClipPtr tone(const std::string& name, float seconds, float hz = 440, int rate = 22050) {
    // The count is cut to whole samples: 0.5 s at 22050 Hz gives 11025. The length of the clip,
    // and so the frame on which a source ends, follows from it.
    std::vector<int16_t> s(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<int16_t>(16384 * std::sin(2 * M_PI * hz * static_cast<double>(i) / rate));
    // One channel, so a sample index divided by the rate is a time in seconds.
    return AudioClip::fromSamples(name, rate, 1, std::move(s));
}

// Root mean square of the samples from `from` up to but not including `to`, scaled so that full
// range is 1. The end is held to the size, and an empty range gives 0, which reads as silence; a
// test that expects silence therefore says nothing about a stretch past the end of the capture.
double rms(const std::vector<int16_t>& s, size_t from, size_t to) {
    to = std::min(to, s.size());
    if (to <= from) return 0;
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += (s[i] / 32768.0) * (s[i] / 32768.0);
    return std::sqrt(sum / static_cast<double>(to - from));
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    // The stream is a temporary, so it is closed at the end of this statement and the file can be
    // decoded as soon as the function returns.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A wave file image with the given format tag, bit depth and raw sample bytes.
std::vector<uint8_t> waveImage(uint16_t format, uint16_t bits, const std::vector<uint8_t>& data) {
    // Both helpers append the lowest byte first, as wave files store numbers, whatever the byte
    // order of the machine.
    auto u32 = [](std::vector<uint8_t>& v, uint32_t x) {
        for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
    };
    auto u16 = [](std::vector<uint8_t>& v, uint16_t x) {
        v.push_back(static_cast<uint8_t>(x));
        v.push_back(static_cast<uint8_t>(x >> 8));
    };
    std::vector<uint8_t> w = {'R', 'I', 'F', 'F'};
    // The size after the first eight bytes: 4 for WAVE, 24 for the format chunk with its header, 8
    // for the data header, then the samples. Four sample bytes give 40.
    u32(w, static_cast<uint32_t>(36 + data.size()));
    for (char c : std::string("WAVEfmt ")) w.push_back(static_cast<uint8_t>(c));
    u32(w, 16);
    u16(w, format);
    u16(w, 1);
    u32(w, 8000);
    // Bytes per second for one channel at 8000 Hz: 16 bits give 16000. It has to agree with the
    // rate above and the block size below.
    u32(w, 8000u * bits / 8);
    u16(w, static_cast<uint16_t>(bits / 8));
    u16(w, bits);
    for (char c : std::string("data")) w.push_back(static_cast<uint8_t>(c));
    u32(w, static_cast<uint32_t>(data.size()));
    w.insert(w.end(), data.begin(), data.end());
    return w;
}

// The members are set up in the order they stand: the log goes quiet before the service opens, and
// the world exists before the service and the cues that are held by reference into it. They are
// valid only as long as this object lives.
struct AudioWorld {
    bool quiet = quietLog();
    World world;
    AudioSystem& audio;
    Cues& cues;
    explicit AudioWorld(AudioOutput output = AudioOutput::None, const std::string& capture = {})
        : audio(world.install(openAudio(output, capture))),
          cues(world.createObject("Cues").addComponent<Cues>()) {}
    // The service as a capture, or null when it fell back to no sound.
    OpenAlAudio* capture() {
        // Compares the exact dynamic type, so the cast is made only when the service really is the
        // capturing one; the null service gives null here.
        return typeid(audio) == typeid(OpenAlAudio) ? static_cast<OpenAlAudio*>(&audio) : nullptr;
    }
    // The action runs later, from within a frame, so whatever it captures by reference must
    // outlive the frames that follow.
    void at(double seconds, std::function<void()> action) {
        cues.cues.emplace_back(seconds, std::move(action));
    }
    AudioSource& source(const std::string& name, AudioClipPtr clip) {
        auto& s = world.createObject(name).addComponent<AudioSource>();
        // Cleared before any frame runs, so the source stays silent until a test plays it.
        s.playOnAwake = false;
        s.clip = std::move(clip);
        return s;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.frame(kFrame);
    }
};

TEST(AudioClip, DecodesEachSampleLayoutOfWaveFiles) {
    test::TempDir dir;
    float half = 0.5f, minusOne = -1.0f;
    std::vector<uint8_t> floats(8);
    std::memcpy(floats.data(), &half, 4);
    std::memcpy(floats.data() + 4, &minusOne, 4);
    // The same levels in four layouts. Eight-bit samples are unsigned around 0x80, so 0xC0 is (192
    // - 128) * 256 = 16384. Of 24 bits the upper 16 are kept, so 0x400000 gives 16384 and -1 stays
    // -1. Floats are scaled by 32767, so -1.0 gives -32767, not -32768, and 0.5 rounds up to
    // 16384.
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::vector<int16_t> expected;
    } cases[] = {
        {"pcm16", waveImage(1, 16, {0x00, 0x40, 0x00, 0xC0}), {16384, -16384}},
        {"pcm8", waveImage(1, 8, {0x80, 0xC0, 0x00}), {0, 16384, -32768}},
        {"pcm24", waveImage(1, 24, {0x00, 0x00, 0x40, 0xFF, 0xFF, 0xFF}), {16384, -1}},
        {"float32", waveImage(3, 32, floats), {16384, -32767}},
    };
    for (const auto& c : cases) {
        std::string file = dir.file(std::string(c.name) + ".wav");
        writeBytes(file, c.bytes);
        AudioClipPtr clip = AudioClip::decodeFile(file, c.name);
        ASSERT_TRUE(clip->loaded()) << c.name;
        EXPECT_EQ(clip->samples(), c.expected) << c.name;
        EXPECT_EQ(clip->frequency(), 8000) << c.name;
        EXPECT_FLOAT_EQ(clip->length(), static_cast<float>(c.expected.size()) / 8000) << c.name;
    }
}

TEST(AudioClip, MissingOrBrokenFilesGiveSilentClipsAndOneLogLineEach) {
    test::TempDir dir;
    Log::setEcho(false);
    // Lines left by earlier tests would spoil the count below.
    Log::clearCapture();
    // Has the RIFF and WAVE marks in their places but no chunk after them, so a check of the marks
    // alone would let it through.
    dir.write("sounds/broken.wav", "RIFF....WAVEnot really");
    dir.write("sounds/broken.ogg", "OggS and then nothing");
    // A complete header whose format tag is 2 with 4 bits a sample: the file is well formed, but
    // its layout is not one that gets decoded.
    writeBytes(dir.file("sounds/adpcm.wav"), waveImage(2, 4, {1, 2, 3, 4}));
    Assets::setRoot(dir.path());
    for (const char* name :
         {"sounds/none.wav", "sounds/broken.wav", "sounds/broken.ogg", "sounds/adpcm.wav"}) {
        AudioClipPtr clip = AudioClip::load(name);
        ASSERT_TRUE(clip) << name;
        EXPECT_FALSE(clip->loaded()) << name;
        EXPECT_EQ(clip->length(), 0.0f) << name;
        EXPECT_EQ(clip->name(), name);
        // Asks a second time before the lines are counted, so a failed load must be remembered as
        // well: a retry would give another clip or a second line.
        EXPECT_EQ(AudioClip::load(name), clip) << "loaded once";
        int lines = 0;
        for (const auto& l : Log::captured()) lines += l.find(name) != std::string::npos;
        EXPECT_EQ(lines, 1) << name;
    }
    // The root holds for the whole process, and later tests load real assets through it.
    Assets::setRoot(VT_SOURCE_DIR "/assets");
}

TEST(AudioClip, OggVorbisAssetsStreamTheSamplesThatDecodingWholeGives) {
    // The menu music is made 16 s long, at 22050 Hz mono.
    AudioClipPtr music = AudioClip::load("sounds/music/menu_music.ogg");
    ASSERT_TRUE(music->loaded());
    EXPECT_TRUE(music->streamed());
    EXPECT_TRUE(music->samples().empty()) << "nothing decoded before it plays";
    EXPECT_EQ(music->frequency(), 22050);
    EXPECT_EQ(music->channels(), 1);
    EXPECT_EQ(music->frameCount(), 16u * 22050);
    EXPECT_FALSE(AudioClip::load("sounds/effects/punch.wav")->streamed()) << "effects are decoded once";

    AudioClipPtr whole = AudioClip::decodeFile(Assets::path("sounds/music/menu_music.ogg"), "whole");
    ASSERT_EQ(whole->frameCount(), music->frameCount());
    // Guards the comparison below, which two silent decodings would also pass.
    EXPECT_GT(rms(whole->samples(), 0, whole->samples().size()), 0.05);

    // Read in uneven pieces, as a device's buffers take it, twice over with a rewind between.
    AudioStream stream(music);
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<int16_t> streamed;
        std::vector<int16_t> piece(5000);
        // The wanted size runs 1, 4, 13, 40 and on to 3280, then wraps to 4842. It stays between 1
        // and 4999, so it fits the buffer and never asks for nothing, which would look like the
        // end of the stream.
        for (size_t want = 1; size_t n = stream.read(piece.data(), want); want = want * 3 % 4999 + 1)
            streamed.insert(streamed.end(), piece.begin(), piece.begin() + static_cast<long>(n));
        EXPECT_EQ(streamed, whole->samples()) << "pass " << pass;
        EXPECT_EQ(stream.read(piece.data(), piece.size()), 0u) << "ended";
        stream.rewind();
    }
}

TEST(AudioSource, HeadlessTimingFollowsLengthPitchLoopAndStop) {
    // The position is frames / 60 * pitch on a clip of 0.5 s. 45 frames at half speed give 0.375;
    // 40 frames looping give 0.667, less one round, so 10 / 60. A source that has ended reports 0.
    struct Case {
        const char* what;
        float pitch;
        bool loop;
        int frames;
        bool playing;
        double position;
    } cases[] = {
        {"half way", 1, false, 15, true, 0.25},
        {"just before the end", 1, false, 29, true, 29.0 / 60},
        {"ended", 1, false, 30, false, 0},
        {"double speed ends in half the time", 2, false, 15, false, 0},
        {"half speed", 0.5f, false, 45, true, 0.375},
        {"held by pitch 0", 0, false, 600, true, 0},
        {"looping wraps around", 1, true, 40, true, 10.0 / 60},
    };
    for (const auto& c : cases) {
        // A new world for each case, so no clock time or playing source carries over.
        AudioWorld w;
        auto& s = w.source("S", tone("tone", 0.5f));
        s.pitch = c.pitch;
        s.loop = c.loop;
        s.play();
        EXPECT_TRUE(s.isPlaying()) << c.what;
        // A play between frames sounds from the next frame on.
        w.frames(1);
        w.frames(c.frames);
        EXPECT_EQ(s.isPlaying(), c.playing) << c.what;
        EXPECT_NEAR(s.time(), c.position, 1e-4) << c.what;
    }

    AudioWorld w;
    auto& s = w.source("S", tone("tone", 0.5f));
    s.loop = true;
    s.play();
    w.frames(10);
    EXPECT_GT(s.time(), 0.1f);
    s.play();
    EXPECT_EQ(s.time(), 0.0f) << "play starts over";
    s.stop();
    w.frames(1);
    EXPECT_FALSE(s.isPlaying());
    s.gameObject().setActive(false);
    s.play();
    EXPECT_FALSE(s.isPlaying()) << "an inactive source does not play";
}

TEST(AudioSource, StartsAreRecordedWithSourceClipAndGameTime) {
    AudioWorld w;
    w.world.time().timeScale = 0.5f;
    auto& a = w.source("Music", tone("sounds/a.wav", 1));
    GameObject& sfx = w.world.createObject("Sfx");
    // Kept inactive until the clip is set, so that waking the object finds something to play.
    sfx.setActive(false);
    auto& b = sfx.addComponent<AudioSource>();
    b.clip = tone("sounds/b.wav", 1);
    sfx.setActive(true);
    w.frames(1);
    EXPECT_FALSE(a.isPlaying()) << "not started on awake";
    EXPECT_TRUE(b.isPlaying()) << "started on awake";
    // Ten frames at half time scale. The cue also plays a null clip on the second source, which
    // must not be recorded: that is why only two starts are expected.
    w.at(10 * kFrame * 0.5, [&] {
        a.play();
        b.clip = nullptr;
        b.play();
        EXPECT_FALSE(b.isPlaying()) << "playing no clip silences the source";
    });
    w.frames(10);
    ASSERT_EQ(w.audio.starts().size(), 2u);
    EXPECT_EQ(w.audio.starts()[0].source, "Sfx");
    EXPECT_EQ(w.audio.starts()[0].clip, "sounds/b.wav");
    EXPECT_EQ(w.audio.starts()[1].source, "Music");
    EXPECT_EQ(w.audio.starts()[1].clip, "sounds/a.wav");
    EXPECT_NEAR(w.audio.starts()[1].time, 10 * kFrame * 0.5, 1e-6) << "scaled game time";
    // Frames are numbered from 0, so the tenth has number 9.
    EXPECT_EQ(w.audio.starts()[1].frame, 9u);
}

// Renders a capture in which a tone starts at frame 30 and a second source plays under it at a quarter of
// the volume from frame 60, muted from frame 75 to 90.
std::vector<int16_t> captureScene(const std::string& path) {
    {
        AudioWorld w(AudioOutput::Capture, path);
        OpenAlAudio* capture = w.capture();
        EXPECT_TRUE(capture);
        // A function that returns a value cannot use the fatal assertions, so it hands back no
        // samples and the caller's check of the size stops the test.
        if (!capture) return {};
        // Lasts 0.5 s from 0.5, so it is over when the second source starts at 1.0 and each can be
        // measured alone.
        auto& a = w.source("A", tone("a", 0.5f, 440));
        auto& b = w.source("B", tone("b", 2, 660));
        w.at(0.5, [&] { a.play(); });
        w.at(1.0, [&] {
            b.volume = 0.25f;
            b.play();
        });
        w.at(1.25, [&] { b.mute = true; });
        w.at(1.5, [&] { b.mute = false; });
        w.frames(120);
        EXPECT_NEAR(capture->capturedSeconds(), 2.0, 1e-6);
    }
    // The block above has ended, so the world and its audio service are gone before the file is
    // read.
    AudioClipPtr captured = AudioClip::decodeFile(path, "capture");
    EXPECT_EQ(captured->frequency(), OpenAlAudio::kCaptureRate);
    return captured->samples();
}

TEST(AudioCapture, HoldsEachClipWhereItWasStartedAtItsVolume) {
    test::TempDir dir;
    std::vector<int16_t> s = captureScene(dir.file("one.wav"));
    ASSERT_EQ(s.size(), 2u * OpenAlAudio::kCaptureRate);
    auto at = [](double seconds) { return static_cast<size_t>(seconds * OpenAlAudio::kCaptureRate); };
    // A sine's root mean square is its amplitude over the square root of 2, here about 0.354. The
    // stretches measured below keep at least 10 ms away from starts and ends, where a partly
    // silent window would lower the value.
    const double toneRms = 0.5 / std::sqrt(2.0);
    EXPECT_LT(rms(s, 0, at(0.5)), 1e-4) << "silence before the start";
    EXPECT_NEAR(rms(s, at(0.51), at(0.99)), toneRms, toneRms * 0.03) << "the tone at full volume";
    EXPECT_NEAR(rms(s, at(1.01), at(1.24)), toneRms * 0.25, toneRms * 0.01) << "the quiet source alone";
    EXPECT_LT(rms(s, at(1.27), at(1.49)), 1e-4) << "muted, after the device's short fade";
    EXPECT_NEAR(rms(s, at(1.52), at(2.0)), toneRms * 0.25, toneRms * 0.01) << "unmuted, still playing";
    // The onset lies within a millisecond of the frame in which the tone was started.
    size_t onset = 0;
    while (onset < s.size() && std::abs(s[onset]) < 1000) ++onset;
    // At 440 Hz and amplitude 16384 the tone passes 1000 about 0.02 ms after it begins, so the
    // threshold adds next to nothing to the millisecond allowed.
    EXPECT_NEAR(static_cast<double>(onset) / OpenAlAudio::kCaptureRate, 0.5, 0.001);

    std::vector<int16_t> again = captureScene(dir.file("two.wav"));
    EXPECT_EQ(again, s) << "a capture is the same on every run";
}

TEST(AudioCapture, PitchZeroHoldsTheClipSilentlyAndPlayEndsOnTheSameFrameAsHeadless) {
    test::TempDir dir;
    int endedAt[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        // The first pass is headless, the second renders the capture that is read after the loop.
        AudioWorld w(i ? AudioOutput::Capture : AudioOutput::None, dir.file("held.wav"));
        auto& s = w.source("S", tone("t", 0.5f));
        w.at(0, [&] { s.play(); });
        w.at(0.2, [&] { s.pitch = 0; });
        w.at(1.2, [&] {
            EXPECT_TRUE(s.isPlaying());
            // The play cue runs in the first frame, whose game time is already one frame, so the
            // clip has played one frame less than the clock shows.
            EXPECT_NEAR(s.time(), 0.2 - kFrame, 0.001) << "held where the pitch fell to 0";
            s.pitch = 1;
        });
        w.frames(72);
        while (s.isPlaying() && endedAt[i] < 200) w.frames(1), ++endedAt[i];
    }
    // About 0.183 s were played before the hold, which leaves 0.317 s or 19 frames, within the one
    // frame allowed.
    EXPECT_NEAR(endedAt[0], 18, 1);
    EXPECT_NEAR(endedAt[1], endedAt[0], 1);
    AudioClipPtr captured = AudioClip::decodeFile(dir.file("held.wav"), "held");
    const auto& s = captured->samples();
    auto at = [](double seconds) { return static_cast<size_t>(seconds * OpenAlAudio::kCaptureRate); };
    EXPECT_GT(rms(s, at(0.02), at(0.19)), 0.3);
    EXPECT_LT(rms(s, at(0.22), at(1.19)), 1e-4) << "silent while held";
    EXPECT_GT(rms(s, at(1.22), at(1.49)), 0.3) << "resumed";
}

// A streamed clip in the capture: its own samples at their places for its length, ending where the null
// service ends it, or, looping, going round past its end without a gap.
TEST(AudioCapture, AStreamedClipSoundsAsItsSamplesForItsLengthOrLoopsOnPastIt) {
    test::TempDir dir;
    const std::string name = "sounds/music/level_fail_music.ogg";
    AudioClipPtr whole = AudioClip::decodeFile(Assets::path(name), name);
    const double length = whole->length();
    ASSERT_NEAR(length, 4.5, 1e-3);
    // Measures the clip at its own rate, while `at` below uses the capture's, so the same stretch
    // of time can be compared although the indices differ.
    auto clipRms = [&](double from, double to) {
        return rms(whole->samples(), static_cast<size_t>(from * whole->frequency()),
                   static_cast<size_t>(to * whole->frequency()));
    };
    auto at = [](double seconds) { return static_cast<size_t>(seconds * OpenAlAudio::kCaptureRate); };
    const double start = 0.5;
    for (bool loop : {false, true}) {
        // Long enough to see what follows the first round: about 354 frames for a clip that ends
        // at 300, and about 678 for a looping one, which stops 0.4 of the way through its third
        // round.
        int frames = static_cast<int>((start + (loop ? 2.4 : 1.2) * length) * 60);
        int ended[2] = {-1, -1};
        for (int out = 0; out < 2; ++out) {
            AudioWorld w(out ? AudioOutput::Capture : AudioOutput::None, dir.file("streamed.wav"));
            auto& s = w.source("Music", AudioClip::load(name));
            s.loop = loop;
            ASSERT_TRUE(s.clip->streamed());
            w.at(start, [&] { s.play(); });
            for (int i = 0; i < frames; ++i) {
                w.frames(1);
                // The source is also not playing before its cue at frame 30, so the wait up to
                // frame 60 keeps that from being taken for the end. Only the first such frame is
                // kept.
                if (ended[out] < 0 && i > 60 && !s.isPlaying()) ended[out] = i;
            }
            if (loop) {
                EXPECT_TRUE(s.isPlaying()) << "still going round, output " << out;
                // With 10.8 s played and a round of 4.5 s, the position is about 1.8 s.
                double expected = std::fmod(frames * static_cast<double>(kFrame) - start, length);
                EXPECT_NEAR(s.time(), expected, 0.05) << "output " << out;
            }
        }
        if (loop) {
            EXPECT_EQ(ended[0], -1);
            EXPECT_EQ(ended[1], -1);
        } else {
            EXPECT_NEAR(ended[0], (start + length) * 60, 2);
            EXPECT_NEAR(ended[1], ended[0], 1) << "the device ends it when the clock does";
        }
        AudioClipPtr captured = AudioClip::decodeFile(dir.file("streamed.wav"), "capture");
        const auto& c = captured->samples();
        EXPECT_LT(rms(c, 0, at(start)), 1e-4) << "silence before the start";
        // Each half second of the clip, in its first round and for a looping clip in its second.
        for (int round = 0; round < (loop ? 2 : 1); ++round) {
            for (double t = 0; t + 0.5 <= length; t += 0.5) {
                // Where the stretch lies in the capture: in the second round, t = 1 is found at
                // 0.5 + 4.5 + 1 = 6 s.
                double want = clipRms(t, t + 0.5), from = start + round * length + t;
                // The tolerance is a share of the loudness plus a small fixed part, so that a
                // nearly silent stretch is not held to an impossible precision.
                EXPECT_NEAR(rms(c, at(from + 0.01), at(from + 0.49)), clipRms(t + 0.01, t + 0.49),
                            want * 0.08 + 1e-3)
                    << "round " << round << " at " << t << (loop ? " looping" : "");
            }
        }
        if (!loop) {
            EXPECT_LT(rms(c, at(start + length + 0.05), c.size()), 1e-4) << "silence after the end";
        }
    }
}

TEST(AudioSystem, ACaptureThatCannotBeWrittenFallsBackToTheNullServiceWithOneLogLine) {
    AudioWorld w(AudioOutput::Capture, "/nonexistent-folder/capture.wav");
    EXPECT_EQ(typeid(w.audio), typeid(NullAudio));
    EXPECT_TRUE(Log::contains("/nonexistent-folder/capture.wav"));
    auto& s = w.source("S", tone("t", 0.1f));
    s.play();
    // The tone is six frames long and, played between frames, sounds from the next one on.
    w.frames(7);
    EXPECT_FALSE(s.isPlaying()) << "timing goes on without a device";
}

} // namespace

TEST(AudioCapture, EachSourceSoundsAtItsGroupsVolumeWhichTakesEffectWhileItPlays) {
    test::TempDir dir;
    const std::string path = dir.file("groups.wav");
    {
        AudioWorld w(AudioOutput::Capture, path);
        ASSERT_TRUE(w.capture());
        w.audio.setGroupVolume(AudioGroup::Voices, 0.5f);
        w.audio.setGroupVolume(AudioGroup::Music, 0.25f);
        // Out of range, as a hand-edited file might ask: held to the nearest bound.
        w.audio.setGroupVolume(AudioGroup::Effects, 7);
        // The tones are spaced so that no two overlap, which lets each group be measured alone:
        // effects from 0 to 0.4, voices from 0.5 to 0.9, music from 1.0 to 1.8.
        auto& effect = w.source("Effect", tone("e", 0.4f, 440));
        auto& voice = w.source("Voice", tone("v", 0.4f, 550));
        voice.group = AudioGroup::Voices;
        auto& music = w.source("Music", tone("m", 0.8f, 330));
        music.group = AudioGroup::Music;
        w.at(0.0, [&] { effect.play(); });
        w.at(0.5, [&] { voice.play(); });
        w.at(1.0, [&] { music.play(); });
        // The music tone would last until 1.8, so silence from 1.45 to 1.78 can only come from the
        // group's volume and not from the clip's end.
        w.at(1.4, [&] { w.audio.setGroupVolume(AudioGroup::Music, 0); });
        w.frames(120);
        // The 7 asked for above was held to 1.
        EXPECT_EQ(w.audio.groupVolume(AudioGroup::Effects), 1);
    }
    std::vector<int16_t> s = AudioClip::decodeFile(path, "capture")->samples();
    auto at = [](double seconds) { return static_cast<size_t>(seconds * OpenAlAudio::kCaptureRate); };
    const double full = 0.5 / std::sqrt(2.0);
    EXPECT_NEAR(rms(s, at(0.02), at(0.38)), full, full * 0.03) << "effects at full volume";
    EXPECT_NEAR(rms(s, at(0.52), at(0.88)), full * 0.5, full * 0.02) << "voices at half";
    EXPECT_NEAR(rms(s, at(1.02), at(1.38)), full * 0.25, full * 0.01) << "music at a quarter";
    EXPECT_LT(rms(s, at(1.45), at(1.78)), 1e-4) << "music turned off while it plays";
}
