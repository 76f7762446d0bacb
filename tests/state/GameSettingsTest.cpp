// The player's settings file (kept, read back, refused when malformed) and the store that applies each change
// at once: the mixer's volumes, the saved files and the rebinding of keys and pad buttons.
#include "state/GameSettings.h"
#include "common/TempDir.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

#include <gtest/gtest.h>

using namespace vt;
using vt::test::TempDir;

namespace {

GameSettings changed() {
    GameSettings s;
    s.effectsVolume = 0.3f;
    s.voicesVolume = 0.6f;
    s.musicVolume = 0;
    s.lookSensitivity = 2.5f;
    s.invertY = true;
    s.subtitles = false;
    s.controlsSize = 1.4f;
    s.controlsOpacity = 0.5f;
    s.leftHanded = true;
    s.fullscreen = true;
    s.windowWidth = 1920;
    s.windowHeight = 1080;
    s.quality = GraphicsQuality::Low;
    return s;
}

struct StoreFixture {
    TempDir dir;
    World world;
    AudioSystem& audio = world.install(openAudio(AudioOutput::None));
    StoreFixture() {
        Log::clearCapture();
        Log::setEcho(false);
    }
};

} // namespace

TEST(GameSettings, KeepsEverySettingAndAMissingFileGivesTheDefaultsSilently) {
    TempDir dir;
    const std::string path = dir.file("settings.json");
    Log::clearCapture();
    EXPECT_EQ(GameSettings::load(path), GameSettings{});
    EXPECT_TRUE(Log::captured().empty());
    ASSERT_TRUE(changed().save(path));
    EXPECT_EQ(GameSettings::load(path), changed());
    // A file from an older game that names fewer settings keeps the defaults of the others.
    dir.write("old.json", R"({"musicVolume": 0.5})");
    GameSettings old;
    old.musicVolume = 0.5f;
    EXPECT_EQ(GameSettings::load(dir.file("old.json")), old);
}

TEST(GameSettings, AMalformedFileGivesTheDefaultsAndOneLogLine) {
    const char* files[] = {
        "{\"musicVolume\": 0.5",                // cut short
        "[0.5]",                                // not an object
        R"({"musicVolume": 2})",                // beyond full volume
        R"({"effectsVolume": "loud"})",         // not a number
        R"({"lookSensitivity": 0})",            // below the slowest look
        R"({"invertY": 1})",                    // not true or false
        R"({"windowWidth": 100})",              // too small a window
        R"({"windowHeight": 1.5})",             // not whole
        R"({"quality": "Ultra"})",              // no such quality
        R"({"musicVolume": 0.5, "volume": 1})", // unknown setting
    };
    for (const char* text : files) {
        TempDir dir;
        dir.write("settings.json", text);
        Log::clearCapture();
        Log::setEcho(false);
        EXPECT_EQ(GameSettings::load(dir.file("settings.json")), GameSettings{}) << text;
        ASSERT_EQ(Log::captured().size(), 1u) << text;
        EXPECT_NE(Log::captured()[0].find("using the defaults"), std::string::npos) << Log::captured()[0];
    }
}

TEST(SettingsStore, AppliesTheFileAtStartAndEachChangeAtOnceAndSavesIt) {
    StoreFixture f;
    GameSettings start;
    start.musicVolume = 0.2f;
    ASSERT_TRUE(start.save(f.dir.file(kGameSettingsFile)));
    SettingsStore store(f.world, f.dir.path());
    EXPECT_FLOAT_EQ(f.audio.groupVolume(AudioGroup::Music), 0.2f);
    EXPECT_FLOAT_EQ(f.audio.groupVolume(AudioGroup::Effects), 1);

    const uint64_t before = store.version();
    store.change(changed());
    EXPECT_GT(store.version(), before);
    EXPECT_FLOAT_EQ(f.audio.groupVolume(AudioGroup::Effects), 0.3f);
    EXPECT_FLOAT_EQ(f.audio.groupVolume(AudioGroup::Voices), 0.6f);
    EXPECT_FLOAT_EQ(f.audio.groupVolume(AudioGroup::Music), 0);
    EXPECT_EQ(GameSettings::load(f.dir.file(kGameSettingsFile)), changed());

    store.resetToDefaults();
    EXPECT_EQ(store.settings(), GameSettings{});
    EXPECT_EQ(store.bindings(), KeyBindings::defaults());
    EXPECT_FLOAT_EQ(f.audio.groupVolume(AudioGroup::Music), 1);
    EXPECT_TRUE(Log::captured().empty());
}

TEST(SettingsStore, RebindingTakesTheKeyFromItsOldActionSavesAndKeepsTheGamesOwnKeys) {
    StoreFixture f;
    SettingsStore store(f.world, f.dir.path());
    auto action = [](std::string_view button, int sign = 0) {
        for (size_t i = 0; i < std::size(kKeyActions); ++i)
            if (kKeyActions[i].button == button && kKeyActions[i].axisSign == sign) return i;
        ADD_FAILURE() << button;
        return size_t{0};
    };
    EXPECT_EQ(store.keyFor(action("Jump")), "Space");
    EXPECT_EQ(store.keyFor(action("Vertical", 1)), "w");

    // "w" moves forward by default: binding it to Jump leaves forward without it, the arrow still there.
    EXPECT_EQ(store.rebindKey(action("Jump"), "w"), "");
    EXPECT_EQ(store.keyFor(action("Jump")), "w");
    EXPECT_EQ(store.bindings().axes.at("Vertical").positive, std::vector<std::string>{"Up"});
    EXPECT_EQ(store.rebindKey(action("Vertical", 1), "z"), "");
    EXPECT_EQ(store.keyFor(action("Vertical", 1)), "z");
    // Only the first key is the player's; a punch still has its mouse button.
    EXPECT_EQ(store.rebindKey(action("Punch"), "p"), "");
    EXPECT_EQ(store.bindings().buttons.at("Punch"), (std::vector<std::string>{"p", "j", "MouseLeft"}));

    // Keys the game reads by themselves stay with what they do.
    const KeyBindings kept = store.bindings();
    EXPECT_EQ(store.rebindKey(action("Jump"), "1"), "1 is kept for punching");
    EXPECT_EQ(store.rebindKey(action("Horizontal", -1), "Escape"), "Escape is kept for going back");
    EXPECT_EQ(store.rebindPad(0, "start"), "Start is kept for going back");
    EXPECT_NE(store.rebindKey(99, "q"), "");
    EXPECT_EQ(store.bindings(), kept);
    EXPECT_EQ(store.rebindKey(action("Throw"), "g"), "") << "g is the throw's own";

    EXPECT_EQ(store.rebindPad(0, "y"), "");
    EXPECT_EQ(store.padFor(0), "y");
    EXPECT_TRUE(store.bindings().gamepad.at("Kick").empty()) << "y kicked before";
    // Saved in the key bindings' own file, which the desktop's input reads at the next start.
    EXPECT_EQ(KeyBindings::load(f.dir.file(kKeyBindingsFile)), store.bindings());
    EXPECT_EQ(SettingsStore(f.world, f.dir.path()).keyFor(action("Jump")), "w");
}
