// The bindings settings file: defaults, partial overrides, a round trip, and files that cannot be used.
#include "platform/input/KeyBindings.h"
#include "common/TempDir.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace vt;
using namespace vt::test;

// Checks the key bindings as values: the built-in defaults first, then settings files written into
// a temporary folder and read back through KeyBindings::load. A file is laid over the defaults, so
// the expected result is built from defaults() and whole objects are compared. The captured log is
// checked as well, since a missing or good file must log nothing and an unusable one exactly one
// line.
TEST(KeyBindings, DefaultsCoverTheHerosButtonsAndTheStick) {
    KeyBindings b = KeyBindings::defaults();
    for (const char* name : {"Jump", "Punch", "Kick", "SelectWeapon", "Climb", "Throw", "CamControl"}) {
        EXPECT_FALSE(b.buttons[name].empty()) << name;
        EXPECT_FALSE(b.gamepad[name].empty()) << name;
    }
    // No key both strikes and changes the view: a punch flipping the camera is what players saw once.
    for (const char* view : {"CamControl", "FirstPersonCam", "OrbitCam", "ThirdPersonCam"}) {
        // Without this stop an unbound view would leave the loop below with nothing to compare,
        // and the test would pass.
        ASSERT_FALSE(b.buttons[view].empty()) << view;
        for (const char* blow : {"Punch", "Kick"})
            for (const auto& k : b.buttons[view])
                EXPECT_EQ(std::count(b.buttons[blow].begin(), b.buttons[blow].end(), k), 0) << k;
    }
    EXPECT_EQ(b.buttons["Punch"], (std::vector<std::string>{"1", "j", "MouseLeft"}));
    EXPECT_EQ(b.buttons["Kick"], (std::vector<std::string>{"2", "k", "MouseRight"}));
    // The negative keys come first and the positive ones second, so a and Left pull towards -1.
    EXPECT_EQ(b.axes["Horizontal"], (AxisKeys{{"a", "Left"}, {"d", "Right"}}));
    EXPECT_EQ(b.axes["Vertical"], (AxisKeys{{"s", "Down"}, {"w", "Up"}}));
}

TEST(KeyBindings, AFileReplacesOnlyWhatItNamesAndSavesBack) {
    TempDir dir;
    Log::clearCapture();
    Log::setEcho(false);
    std::string path = dir.file("input.json");
    EXPECT_EQ(KeyBindings::load(path), KeyBindings::defaults()); // no file yet: quietly the defaults
    EXPECT_TRUE(Log::captured().empty());

    dir.write("input.json", R"({"buttons": {"Jump": ["h", "Return"]},
                                "axes": {"Vertical": {"negative": ["Down"], "positive": ["Up"]}},
                                "gamepad": {"Throw": ["dpup"]}, "mouseSensitivity": 0.25})");
    // A named list replaces the default one instead of adding to it: Vertical keeps Down and Up
    // but loses s and w, while Horizontal is untouched.
    KeyBindings b = KeyBindings::load(path);
    KeyBindings expected = KeyBindings::defaults();
    expected.buttons["Jump"] = {"h", "Return"};
    expected.axes["Vertical"] = {{"Down"}, {"Up"}};
    expected.gamepad["Throw"] = {"dpup"};
    // 0.25 is exact in binary, so rounding cannot upset the comparison.
    expected.mouseSensitivity = 0.25f;
    EXPECT_EQ(b, expected);
    EXPECT_TRUE(Log::captured().empty());

    ASSERT_TRUE(b.save(dir.file("saved.json")));
    EXPECT_EQ(KeyBindings::load(dir.file("saved.json")), expected);
}

TEST(KeyBindings, UnusableFilesLogOneLineAndGiveTheDefaults) {
    // The field says holds a piece of the message that text must log. 1e308 still fits a double
    // and fails the range check, while 1e400 does not fit and fails in parsing.
    struct Case {
        const char* text;
        const char* says;
    } cases[] = {
        {"{\"buttons\": {\"Jump\": [\"Space\"]", "not readable"},
        {"[1, 2]", "must be an object"},
        {R"({"buttons": {"Jump": ["Spacebar"]}})", "buttons.Jump: unknown name \"Spacebar\""},
        {R"({"buttons": {"Jump": "Space"}})", "buttons.Jump must be a list"},
        {R"({"gamepad": {"Jump": ["z"]}})", "gamepad.Jump: unknown name"},
        {R"({"axes": {"Horizontal": {"negative": ["a"]}}})", "axes.Horizontal needs"},
        {R"({"mouseSensitivity": "fast"})", "mouseSensitivity must be a number"},
        {R"({"mouseSensitivity": 1e308})", "mouseSensitivity must be a number from 0 to 10"},
        {R"({"mouseSensitivity": 1e400})", "number overflow"},
        {R"({"mouseSensitivity": -0.5})", "mouseSensitivity must be a number from 0 to 10"},
        {R"({"keys": {}})", "unknown setting \"keys\""},
    };
    TempDir dir;
    Log::setEcho(false);
    for (const Case& c : cases) {
        dir.write("input.json", c.text);
        // Cleared per case, so the size check counts only the line from this file.
        Log::clearCapture();
        EXPECT_EQ(KeyBindings::load(dir.file("input.json")), KeyBindings::defaults()) << c.text;
        ASSERT_EQ(Log::captured().size(), 1u) << c.text;
        EXPECT_NE(Log::captured()[0].find(c.says), std::string::npos) << Log::captured()[0];
        EXPECT_NE(Log::captured()[0].find("using the defaults"), std::string::npos) << Log::captured()[0];
    }
}
