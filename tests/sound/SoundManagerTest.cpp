// The sound manager from its template: what each request plays, on which channel and when, what a busy
// channel drops, the random picks, the footsteps loop, scene changes, missing clips, and the captured mix.
#include "sound/SoundManager.h"
#include "common/Cues.h"
#include "common/TempDir.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Data.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Registry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <utility>

using namespace vt;

namespace {

using vt::test::Cues;
using vt::test::quietLog;

// Drives a real sound manager through simulated frames of fixed length and checks the starts that
// the audio system records: source, clip and time. Sounds builds the world, and tests either call
// the manager between frames or queue calls with at() and then advance with runTo(). Expected
// times follow from the request time, the delay of the effect and clip lengths read from the
// assets, with a tolerance in frames because waits end on frame boundaries. The last test renders
// the mix to a file instead and compares its level with that of the source clips.
constexpr float kFrame = 1.0f / 60;
constexpr double kEps = 1e-4;

// A world with the sound manager of the game's template, started, and a guard's own source for the footsteps.
struct Sounds {
    // Initialised before the world, so the log is set up before anything is loaded. The order of
    // the next two members matters as well: audio is a reference to the system installed in world.
    bool quiet = quietLog();
    World world;
    AudioSystem& audio;
    SoundManager* sm = nullptr;
    AudioSource* feet = nullptr;
    Cues* cues = nullptr;

    explicit Sounds(AudioOutput output = AudioOutput::None, const std::string& capture = {},
                    uint64_t seed = 7)
        : audio(world.install(openAudio(output, capture))) {
        // Seeded before the manager exists, so the random picks it makes depend on the seed alone
        // and not on tests that ran earlier.
        Random::seed(seed);
        GameObject* prefab = world.loadTemplate("templates/SoundManager.json");
        // A constructor cannot use the fatal ASSERT macros, so a failed load leaves sm null and
        // tests check it with ASSERT_TRUE(s.sm).
        EXPECT_TRUE(prefab);
        if (!prefab) return;
        sm = world.instantiate(*prefab)->getComponent<SoundManager>();
        feet = &world.createObject("GuardFeet").addComponent<AudioSource>();
        feet->playOnAwake = false;
        cues = &world.createObject("Cues").addComponent<Cues>();
        // The first frame starts the menu music and the muted footsteps loop, so starts() already
        // has entries when a test begins.
        world.frame(kFrame);
    }
    double now() const { return world.time().time; }
    // The time is absolute world time, not counted from the call. The action runs inside a later
    // frame, so anything it captures must live until then.
    void at(double seconds, std::function<void()> action) {
        cues->cues.emplace_back(seconds, std::move(action));
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.frame(kFrame);
    }
    // Runs whole frames, so it can stop up to a frame past the given time, and does nothing if
    // that time has passed. The small margin keeps rounding in the summed frame times from adding
    // an extra frame.
    void runTo(double seconds) {
        while (now() < seconds - 1e-9) world.frame(kFrame);
    }
    // Returns copies, so the result stays usable while later frames record more starts.
    std::vector<AudioStart> startsOn(const std::string& source) const {
        std::vector<AudioStart> out;
        for (const auto& s : audio.starts())
            if (s.source == source) out.push_back(s);
        return out;
    }
};

// Searching backwards from position 0 can match only at the very start. Tests use it where a clip
// is picked at random, so that "got_hit_" accepts whichever clip of the list was drawn.
bool startsWith(const std::string& s, const std::string& prefix) {
    return s.rfind(prefix, 0) == 0;
}

TEST(SoundManager, StartsTheMenuMusicAndIsFoundByItsTag) {
    Sounds s;
    ASSERT_TRUE(s.sm);
    EXPECT_EQ(s.world.findWithTag("SoundManager"), &s.sm->gameObject());
    auto music = s.startsOn("MusicAudioSource");
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(music[0].clip, "sounds/music/menu_music.ogg");
    EXPECT_TRUE(s.sm->MusicAudioSource->loop);
    EXPECT_EQ(s.sm->MusicAudioSource->volume, 1.0f);
    // Later requests for footsteps rely on this loop: some merely unmute it or change its pitch
    // instead of starting it.
    EXPECT_EQ(s.startsOn("ExtraAudioSource").size(), 1u) << "the footsteps loop runs from the start";
    EXPECT_TRUE(s.sm->ExtraAudioSource->mute) << "unheard until the hero moves";
}

TEST(SoundManager, EachEffectPlaysItsClipAfterItsDelayAndHoldsTheChannelUntilTheClipEnds) {
    struct Case {
        int id;
        const char* clip;
        float delay;
    } cases[] = {
        {0, "sounds/effects/button_click.wav", 0},
        {1, "sounds/effects/closed_door.wav", 0},
        {2, "sounds/effects/sword_hit_01.wav", 0.1f},
        {3, "sounds/effects/sword_hit_02.wav", 0.1f},
        {4, "sounds/effects/punch.wav", 0.15f},
        {5, "sounds/effects/kick.wav", 0.25f},
        {6, "sounds/effects/switch_weapon.wav", 0},
        {7, "sounds/effects/surriken_throw.wav", 0},
        {8, "sounds/effects/arrow_release.wav", 1.0f},
        {9, "sounds/effects/arrow_hit.wav", 0},
        {10, "sounds/effects/jump.wav", 0},
        {11, "sounds/effects/defend.wav", 0},
        {12, "sounds/voices/got_hit_", 0},
        {13, "sounds/voices/death_", 0},
        {14, "sounds/effects/weapon_selection.wav", 0},
        {15, "sounds/effects/item_pick.wav", 0},
        {16, "sounds/effects/letter_typing.wav", 0},
    };
    // A fresh world for each case, so the channel is free and holds no earlier starts.
    for (const auto& c : cases) {
        Sounds s;
        ASSERT_TRUE(s.sm);
        s.frames(5);
        s.sm->PlaySound(c.id);
        double asked = s.now();
        // Letter typing, id 16, is the one effect here that leaves the channel free.
        EXPECT_EQ(s.sm->isSoundPlayed, c.id != 16) << c.id;
        EXPECT_EQ(s.sm->mSoundCurrentID, c.id);
        // Long enough for the latest start allowed below. Punch, with a delay of 0.15 s, may start
        // from 0.150 to 0.167 s after the request; a click without delay may start from one to two
        // frames after it.
        s.runTo(asked + c.delay + 2 * kFrame);
        auto played = s.startsOn("SoundAudioSource");
        ASSERT_EQ(played.size(), 1u) << c.id;
        EXPECT_TRUE(startsWith(played[0].clip, c.clip)) << c.id << ": " << played[0].clip;
        // Never in the frame of the request, even without a delay.
        double earliest = asked + std::max(c.delay, kFrame);
        EXPECT_GE(played[0].time, earliest - kEps) << c.id;
        EXPECT_LE(played[0].time, earliest + kFrame + kEps) << c.id;
        AudioSource& src = *s.sm->SoundAudioSource;
        EXPECT_FALSE(src.loop || src.mute) << c.id;
        EXPECT_EQ(src.pitch, 1.0f);
        EXPECT_EQ(src.volume, 1.0f);
        if (c.id == 16) continue;
        double ends = played[0].time + src.playingClip()->length();
        // The end is bracketed by a frame on each side, because the channel can be freed only when
        // a frame runs, not at the exact moment the clip ends.
        s.runTo(ends - kFrame);
        EXPECT_TRUE(s.sm->isSoundPlayed) << c.id << ": busy while the clip plays";
        s.runTo(ends + kFrame);
        EXPECT_FALSE(s.sm->isSoundPlayed) << c.id << ": free once it has ended";
    }
}

// Lines of a script, run at their times, and the starts they must give, in order.
struct Expected {
    const char* source;
    const char* clip;
    double time;
};

TEST(SoundManager, ChannelsPlayDropAndReplaceAsRequestedOverTime) {
    // Lengths come from the files, so the expected times below still hold if a clip is replaced by
    // one of slightly different length.
    const double len8 = AudioClip::load("sounds/effects/arrow_release.wav")->length();
    const double help = AudioClip::load("sounds/voices/help_me_01.ogg")->length();
    const double alert1 = AudioClip::load("sounds/voices/player_alert_01.ogg")->length();
    const double alert3 = AudioClip::load("sounds/voices/player_alert_03.ogg")->length();
    using Script = std::function<void(Sounds&)>;
    struct Case {
        const char* what;
        Script script;
        // The complete list of starts, in order: an extra start fails the case just as a missing
        // one does. A clip may be given by its prefix.
        std::vector<Expected> expected;
        std::function<void(Sounds&)> after;
    } cases[] = {
        {"two effects in one frame: only the first plays",
         [](Sounds& s) {
             // Punch is asked for at 0.5 and waits 0.15 s, giving 0.65. It holds the channel from
             // the request on, not from the start of the clip, so the jump in the same frame is
             // dropped.
             s.at(0.5, [&] {
                 s.sm->PlaySound(4);
                 s.sm->PlaySound(10);
             });
         },
         {{"SoundAudioSource", "sounds/effects/punch.wav", 0.65}},
         [](Sounds& s) {
             // A dropped request leaves both ids untouched: the current one is not 10 and the
             // previous one is not 4.
             EXPECT_EQ(s.sm->mSoundCurrentID, 4);
             EXPECT_EQ(s.sm->mSoundPreviousID, 0);
         }},
        {"the bow's delay and clip hide every effect until the clip has ended",
         [&](Sounds& s) {
             // Asked at 0.5 with a delay of 1 s, the bow sounds from 1.5 to 1.5 + len8. The jump
             // at 1.0 falls into the delay and the punch into the last 0.05 s of the clip, so both
             // are dropped. The jump at 1.6 + len8 finds the channel free and starts a frame
             // later.
             s.at(0.5, [&] { s.sm->PlaySound(8); });
             s.at(1.0, [&] { s.sm->PlaySound(10); });
             s.at(1.5 + len8 - 0.05, [&] { s.sm->PlaySound(4); });
             s.at(1.6 + len8, [&] { s.sm->PlaySound(10); });
         },
         {{"SoundAudioSource", "sounds/effects/arrow_release.wav", 1.5},
          {"SoundAudioSource", "sounds/effects/jump.wav", 1.6 + len8 + kFrame}},
         nullptr},
        {"typing does not hold the channel: the next effect takes over the source",
         [](Sounds& s) {
             // The click comes only 0.05 s later and is still accepted, because typing never marks
             // the channel as busy.
             s.at(0.5, [&] { s.sm->PlaySound(16); });
             s.at(0.55, [&] { s.sm->PlaySound(0); });
         },
         {{"SoundAudioSource", "sounds/effects/letter_typing.wav", 0.5 + kFrame},
          {"SoundAudioSource", "sounds/effects/button_click.wav", 0.55 + kFrame}},
         [](Sounds& s) { EXPECT_EQ(s.sm->mSoundPreviousID, 16); }},
        {"an unknown effect plays nothing and frees the channel at once",
         [](Sounds& s) {
             s.at(0.5, [&] {
                 // The second request in the same action succeeds only because the unknown id has
                 // already released the channel.
                 s.sm->PlaySound(20);
                 EXPECT_FALSE(s.sm->isSoundPlayed);
                 s.sm->PlaySound(1);
             });
         },
         {{"SoundAudioSource", "sounds/effects/closed_door.wav", 0.5 + kFrame}},
         nullptr},
        {"the hero's hit effect and a guard's hit voice sound together",
         [](Sounds& s) {
             // Both draw from the same list of hit voices but use different sources, so neither
             // blocks the other.
             s.at(0.5, [&] {
                 s.sm->PlaySound(12);
                 s.sm->PlayVoiceOverSound(2);
             });
         },
         {{"SoundAudioSource", "sounds/voices/got_hit_", 0.5 + kFrame},
          {"VoiceOverAudioSource", "sounds/voices/got_hit_", 0.5 + kFrame}},
         nullptr},
        {"the voice channel drops while busy, and an unknown voice frees it",
         [&](Sounds& s) {
             // Voice 4 holds the channel for the length of its clip, so voice 6 at 1.0 is dropped.
             // Once it is over, the unknown voice 9 leaves the channel free for voice 7 in the
             // same action, and that clip in turn blocks voice 5 a tenth of a second later.
             s.at(0.5, [&] { s.sm->PlayVoiceOverSound(4); });
             s.at(1.0, [&] { s.sm->PlayVoiceOverSound(6); });
             s.at(0.6 + help, [&] {
                 s.sm->PlayVoiceOverSound(9);
                 EXPECT_FALSE(s.sm->isVoiceOverPlaying);
                 s.sm->PlayVoiceOverSound(7);
             });
             s.at(0.7 + help, [&] { s.sm->PlayVoiceOverSound(5); });
         },
         {{"VoiceOverAudioSource", "sounds/voices/help_me_01.ogg", 0.5 + kFrame},
          {"VoiceOverAudioSource", "sounds/voices/terrified_02.ogg", 0.6 + help + kFrame}},
         nullptr},
        {"music replaces music at once; the won music plays once at full volume, then silence",
         [](Sounds& s) {
             // Music starts within the call itself, so the expected times are 0.5 and 0.6 without
             // the extra frame that effects and voices need.
             s.at(0.5, [&] { s.sm->PlayMusic(1); });
             s.at(0.6, [&] {
                 EXPECT_EQ(s.sm->MusicAudioSource->volume, 0.65f);
                 s.sm->PlayMusic(3);
                 // An unknown music id changes nothing: no start is recorded, and the won music
                 // keeps playing at its volume of 1.
                 s.sm->PlayMusic(9);
             });
             s.at(4.7, [&] { EXPECT_FALSE(s.sm->MusicAudioSource->isPlaying()) << "no loop"; });
         },
         {{"MusicAudioSource", "sounds/music/gameplay_music.ogg", 0.5},
          {"MusicAudioSource", "sounds/music/level_success_music.ogg", 0.6}},
         [](Sounds& s) {
             EXPECT_EQ(s.sm->MusicAudioSource->volume, 1.0f);
             EXPECT_FALSE(s.sm->MusicAudioSource->loop);
         }},
        {"footsteps on a caller's source loop at three quarters speed until id 100 stops them",
         [](Sounds& s) {
             s.at(0.5, [&] { s.sm->PlaySoundWithAudioSource(s.feet, 0); });
             s.at(1.0, [&] {
                 EXPECT_TRUE(s.feet->isPlaying() && s.feet->loop);
                 EXPECT_EQ(s.feet->pitch, 0.75f);
                 s.sm->PlaySoundWithAudioSource(s.feet, 100);
                 // An unknown id on a caller's source starts nothing, so the source stays stopped
                 // by id 100.
                 s.sm->PlaySoundWithAudioSource(s.feet, 7);
             });
         },
         {{"GuardFeet", "sounds/effects/footsteps.wav", 0.5 + kFrame}},
         [](Sounds& s) { EXPECT_FALSE(s.feet->isPlaying()); }},
        {"a caller's source that is gone when the delay is over is skipped",
         [](Sounds& s) {
             s.at(0.5, [&] {
                 // The source is destroyed in the same action, while the request is still waiting.
                 // The manager must notice this when the wait ends; the empty list of starts shows
                 // that it played nothing.
                 s.sm->PlaySoundWithAudioSource(s.feet, 1);
                 s.world.destroy(&s.feet->gameObject());
             });
         },
         {},
         nullptr},
        {"the extra channel restarts the footsteps loop slow or at speed",
         [](Sounds& s) {
             // Id 1 sets the pitch to 0.5 and id 2 sets it to 1. Each starts the clip anew, hence
             // two recorded starts, and the second request is not dropped although the loop is
             // still sounding.
             s.at(0.5, [&] { s.sm->PlayExtraSound(1, 0); });
             s.at(0.6, [&] {
                 EXPECT_EQ(s.sm->ExtraAudioSource->pitch, 0.5f);
                 s.sm->PlayExtraSound(2, 0);
             });
         },
         {{"ExtraAudioSource", "sounds/effects/footsteps.wav", 0.5 + kFrame},
          {"ExtraAudioSource", "sounds/effects/footsteps.wav", 0.6 + kFrame}},
         [](Sounds& s) {
             EXPECT_EQ(s.sm->ExtraAudioSource->pitch, 1.0f);
             EXPECT_TRUE(s.sm->ExtraAudioSource->loop && !s.sm->ExtraAudioSource->mute);
         }},
        {"a voice sequence plays its list the given times with a delay before each clip, then frees its "
         "channel",
         [](Sounds& s) {
             s.at(0.5, [&] {
                 s.sm->PlayMultipleVoiceOverSound(0);
                 EXPECT_TRUE(s.sm->isMultipleVoiceOverPlaying);
                 // Two clips, played twice, with 0.5 s before each. The first starts at 0.5 + 0.5
                 // = 1.0, the second at 1.0 + alert1 + 0.5. The waits use the plain clip lengths
                 // although the pitch is 1.2, so a wait shortened by the pitch would break these
                 // times. The call with id 0 adds no start of its own.
                 s.sm->startRoutine(s.sm->PlayVoiceOverSoundsWithDelay(
                     {s.sm->playerAlertsVO[0], s.sm->playerAlertsVO[2]}, 0.5f, 2, 1.2f, 0.8f));
             });
         },
         {{"MultipleVoiceOverAudioSource", "sounds/voices/player_alert_01.ogg", 1.0},
          {"MultipleVoiceOverAudioSource", "sounds/voices/player_alert_03.ogg", 1.5 + alert1},
          {"MultipleVoiceOverAudioSource", "sounds/voices/player_alert_01.ogg", 2.0 + alert1 + alert3},
          {"MultipleVoiceOverAudioSource", "sounds/voices/player_alert_03.ogg", 2.5 + 2 * alert1 + alert3}},
         [](Sounds& s) {
             EXPECT_FALSE(s.sm->isMultipleVoiceOverPlaying);
             EXPECT_EQ(s.sm->MultipleVoiceOverAudioSource->pitch, 1.2f);
             EXPECT_EQ(s.sm->MultipleVoiceOverAudioSource->volume, 0.8f);
         }},
    };
    for (const auto& c : cases) {
        Sounds s;
        ASSERT_TRUE(s.sm);
        // Drops the menu music and footsteps starts of the first frame, which would otherwise
        // upset the exact count.
        s.audio.clearStarts();
        c.script(s);
        s.runTo(6.0);
        const auto& got = s.audio.starts();
        // Fatal, because the loop uses the same index for both lists.
        ASSERT_EQ(got.size(), c.expected.size()) << c.what;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].source, c.expected[i].source) << c.what << " #" << i;
            EXPECT_TRUE(startsWith(got[i].clip, c.expected[i].clip))
                << c.what << " #" << i << ": " << got[i].clip;
            // Each wait may end up to one frame late.
            EXPECT_GE(got[i].time, c.expected[i].time - kEps) << c.what << " #" << i;
            // Late frames add up along a chain of waits, so the first start may be one frame late,
            // the second two, and the fourth four, or about 0.067 s.
            EXPECT_LE(got[i].time, c.expected[i].time + kFrame * (i + 1) + kEps) << c.what << " #" << i;
        }
        if (c.after) c.after(s);
    }
}

TEST(SoundManager, RandomPicksCoverTheWholeListAndRepeatWithTheSeed) {
    // Each call builds its own world, which seeds the generator again, so two calls with equal
    // arguments begin from the same state.
    auto picks = [](uint64_t seed, int voiceId) {
        Sounds s(AudioOutput::None, {}, seed);
        std::vector<std::string> out;
        for (int i = 0; i < 60; ++i) {
            // Frees the channel by hand; otherwise requests made while the previous clip was still
            // playing would be dropped. The single frame after the request is enough for a voice
            // to start.
            s.sm->isVoiceOverPlaying = false;
            s.sm->PlayVoiceOverSound(voiceId);
            s.frames(1);
            out.push_back(s.sm->VoiceOverAudioSource->playingClip()->name());
        }
        return out;
    };
    struct Case {
        int voice;
        // A pointer to a member, so one loop can read a different clip list of the reference
        // manager for each voice id.
        std::vector<AudioClipPtr> SoundManager::*list;
    } cases[] = {{0, &SoundManager::fightExpressionsVO},
                 {1, &SoundManager::playerAlertsVO},
                 {2, &SoundManager::gotHitSounds},
                 {3, &SoundManager::deathSound}};
    Sounds ref;
    for (const auto& c : cases) {
        std::set<std::string> names;
        for (const auto& clip : ref.sm->*c.list) names.insert(clip->name());
        auto first = picks(11, c.voice);
        // Equal sets mean that 60 draws reached every clip of the list, including the first and
        // last, and nothing outside it.
        EXPECT_EQ(std::set<std::string>(first.begin(), first.end()), names) << "voice " << c.voice;
        EXPECT_EQ(picks(11, c.voice), first) << "voice " << c.voice << ": the same seed, the same picks";
        EXPECT_NE(picks(12, c.voice), first) << "voice " << c.voice;
    }
}

TEST(SoundManager, FootstepsLoopHeldAtPitchZeroKeepsItsPlaceAndResumes) {
    Sounds s;
    AudioSource& extra = *s.sm->ExtraAudioSource;
    s.sm->PlayExtraSound(3, 1);
    EXPECT_FALSE(extra.mute);
    s.frames(20);
    float place = extra.time();
    EXPECT_GT(place, 0.1f);
    s.sm->PlayExtraSound(3, 0);
    // The new pitch takes effect in the next frame, so the place to compare with is read again
    // after it.
    s.frames(1);
    place = extra.time();
    s.frames(50);
    EXPECT_TRUE(extra.isPlaying());
    EXPECT_FLOAT_EQ(extra.time(), place) << "held";
    s.sm->PlayExtraSound(3, 1);
    // Six frames run but only five move the loop on, about 0.083 s. The remainder by the clip
    // length covers the case where the loop wraps meanwhile.
    s.frames(6);
    // A change between frames sounds from the next frame on.
    EXPECT_NEAR(extra.time(), std::fmod(place + 5 * kFrame, extra.playingClip()->length()), 1e-4)
        << "resumed";
    s.sm->PlayExtraSound(0, 1);
    EXPECT_TRUE(extra.mute);
    EXPECT_EQ(extra.pitch, 1.0f) << "muting leaves the pitch";
}

TEST(SoundManager, SurvivesSceneLoadsWithItsRoutinesRunning) {
    Sounds s;
    test::TempDir dir;
    dir.write("scenes/Next.json", R"({"objects": [{"name": "Floor"}]})");
    // The root is shared by the whole process, so it is set back at the end for the tests that
    // follow. The temporary folder holds just the scene, so the bow's clip must come from what the
    // template has already loaded.
    Assets::setRoot(dir.path());
    s.sm->PlaySound(8);
    // The bow waits 1 s, or 60 frames. With 10 frames before the scene load and 60 after it, the
    // wait spans the load and its clip starts only if the routine survived.
    s.frames(10);
    ASSERT_TRUE(s.world.loadSceneNow("Next"));
    ASSERT_TRUE(s.world.find("Floor"));
    EXPECT_EQ(s.world.findWithTag("SoundManager"), &s.sm->gameObject());
    s.frames(60);
    auto played = s.startsOn("SoundAudioSource");
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].clip, "sounds/effects/arrow_release.wav");
    EXPECT_EQ(s.startsOn("MusicAudioSource").size(), 1u) << "no music starts by itself on a new scene";
    Assets::setRoot(VT_SOURCE_DIR "/assets");
}

TEST(SoundManager, AManagerThatFindsOneKeptAcrossLoadsRemovesItself) {
    // A start scene holding the manager, loaded again and again as the back button does.
    quietLog();
    test::TempDir dir;
    // Links to the real folders let the scene below use the actual template and clips while the
    // scenes themselves come from the temporary folder.
    for (const char* shared : {"templates", "sounds"})
        std::filesystem::create_directory_symlink(VT_SOURCE_DIR "/assets/" + std::string(shared),
                                                  dir.file(shared));
    dir.write("scenes/Start.json", R"({"objects": [{"template": "templates/SoundManager.json"}]})");
    dir.write("scenes/Menu.json", R"({"objects": [{"name": "Floor"}]})");
    Assets::setRoot(dir.path());
    {
        // The inner block ends the world before the asset root is changed back.
        World world;
        auto& audio = world.install(openAudio(AudioOutput::None, {}));
        // Looks the managers up afresh on each call, so the result reflects any that removed
        // themselves since.
        auto managers = [&] {
            std::vector<SoundManager*> out;
            for (GameObject* g : world.findGameObjectsWithTag("SoundManager"))
                if (auto* sm = g->getComponent<SoundManager>()) out.push_back(sm);
            return out;
        };
        ASSERT_TRUE(world.loadSceneNow("Start"));
        world.frame(kFrame);
        ASSERT_EQ(managers().size(), 1u);
        SoundManager* first = managers()[0];
        // Menu holds no manager, so only the one kept across loads is left there. Returning to
        // Start creates another, which must be gone after the two frames that follow.
        for (int trip = 0; trip < 4; ++trip) {
            ASSERT_TRUE(world.loadSceneNow("Menu"));
            world.frame(kFrame);
            ASSERT_TRUE(world.loadSceneNow("Start"));
            world.frame(kFrame);
            world.frame(kFrame);
            ASSERT_EQ(managers().size(), 1u) << "trip " << trip;
            EXPECT_EQ(managers()[0], first) << "the manager kept across loads stays";
        }
        // Each comparison adds 0 or 1. A duplicate that started its music before removing itself
        // would raise the count above 1.
        int music = 0;
        for (const auto& st : audio.starts()) music += st.source == "MusicAudioSource";
        EXPECT_EQ(music, 1) << "the menu music started once, by the first manager only";
        first->PlaySound(0);
        world.frame(kFrame);
        EXPECT_TRUE(first->isSoundPlayed) << "the kept manager still plays";
    }
    Assets::setRoot(VT_SOURCE_DIR "/assets");
}

TEST(SoundManager, AMissingClipIsLoggedOncePlaysSilentlyAndFreesItsChannel) {
    quietLog();
    World world;
    auto& audio = world.addSystem<NullAudio>();
    // Only the effects source is connected, by a reference to the child's id. The other channels
    // stay empty, which the music request at the end depends on.
    Document scene = Document::parse(R"({"objects": [{"name": "SoundManager", "tag": "SoundManager",
        "components": [{"type": "SoundManager", "fields": {
            "buttonClickSound": "sounds/effects/no_such_click.wav", "SoundAudioSource": {"ref": "sfx"}}}],
        "children": [{"id": "sfx", "name": "Sfx", "components": [{"type": "AudioSource",
            "fields": {"playOnAwake": false}}]}]}]})");
    ASSERT_TRUE(world.buildFromData(scene.root(), "inline"));
    auto* sm = world.findWithTag("SoundManager")->getComponent<SoundManager>();
    world.frame(kFrame);
    EXPECT_TRUE(Log::contains("sounds/effects/no_such_click.wav")) << "the log names the file";
    sm->PlaySound(0);
    // The first frame starts the clip and the second is enough to release the channel, as there is
    // no length to wait for.
    world.frame(kFrame);
    world.frame(kFrame);
    EXPECT_FALSE(sm->isSoundPlayed) << "a clip of no length ends at once";
    // The start is recorded even though there is nothing to hear, so a missing file still takes
    // the normal path.
    ASSERT_EQ(audio.starts().size(), 1u);
    EXPECT_EQ(audio.starts()[0].clip, "sounds/effects/no_such_click.wav");
    sm->PlayMusic(0);
    EXPECT_FALSE(sm->MusicAudioSource) << "no music source: nothing to play, nothing breaks";
}

// Takes the range in seconds and counts one sample per frame: at 22050 Hz, 0.5 s is index 11025.
// The end is cut to the data, and a range that begins at or past it gives 0.
double rms(const std::vector<int16_t>& s, double rate, double from, double to) {
    auto a = static_cast<size_t>(from * rate), b = std::min(s.size(), static_cast<size_t>(to * rate));
    double sum = 0;
    for (size_t i = a; i < b; ++i) sum += (s[i] / 32768.0) * (s[i] / 32768.0);
    return b > a ? std::sqrt(sum / static_cast<double>(b - a)) : 0.0;
}

TEST(SoundManager, TheCapturedMixHoldsTheMusicAtItsVolumeAndTheBowAfterItsSecond) {
    test::TempDir dir;
    std::string file = dir.file("mix.wav");
    {
        Sounds s(AudioOutput::Capture, file);
        // Checks the actual type behind the reference, so the test stops here if openAudio gave
        // another kind of output than the mixer whose levels are measured below.
        ASSERT_EQ(typeid(s.audio), typeid(OpenAlAudio));
        s.at(0.5, [&] { s.sm->PlayMusic(1); });
        s.at(2.0, [&] { s.sm->PlayMusic(3); });
        s.at(6.5, [&] { s.sm->PlaySound(8); });
        s.runTo(8.0);
    }
    // Read only after the block above has destroyed the world and its audio system, so that the
    // capture is finished.
    AudioClipPtr mix = AudioClip::decodeFile(file, "mix");
    ASSERT_TRUE(mix->loaded());
    const auto& m = mix->samples();
    const double r = mix->frequency();
    auto clipRms = [](const char* name, double from, double to) {
        AudioClipPtr c = AudioClip::decodeFile(Assets::path(name), name);
        return rms(c->samples(), c->frequency(), from, to);
    };
    double game = clipRms("sounds/music/gameplay_music.ogg", 0.6, 1.4);
    // The music started at 0.5, so 1.1 to 1.9 in the mix is 0.6 to 1.4 in the clip. Level scales
    // with volume, hence 0.65 times the clip's own, within 8 percent.
    EXPECT_NEAR(rms(m, r, 1.1, 1.9), 0.65 * game, 0.65 * game * 0.08) << "game-play music at 0.65";
    double won = clipRms("sounds/music/level_success_music.ogg", 0.5, 1.5);
    EXPECT_NEAR(rms(m, r, 2.5, 3.5), won, won * 0.08) << "won music at full volume";
    // The bow is asked for at 6.5 and sounds at 7.5. Silence up to 7.45 also shows that the muted
    // footsteps loop adds nothing to the mix.
    EXPECT_LT(rms(m, r, 6.05, 7.45), 0.002) << "silence after the won music and through the bow's second";
    double bow = clipRms("sounds/effects/arrow_release.wav", 0.0, 0.5);
    EXPECT_NEAR(rms(m, r, 7.5, 8.0), bow, bow * 0.08) << "the arrow's release";
}

} // namespace
