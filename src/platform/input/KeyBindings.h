// Which keys and gamepad buttons press the game's named buttons ("Jump", "Punch", ...) and move the stick's
// axes. Players rebind them in a settings file (JSON in the user data folder); a file that cannot be used
// logs one line and leaves every default in place.
//
// Key names: letters "a" to "z", digits "0" to "9", "Space", "Escape", "Return", "Tab", "Backspace",
// "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt", "Up", "Down", "Left",
// "Right", "F1" to "F12". Gamepad buttons: "a", "b", "x", "y", "back", "start", "leftstick", "rightstick",
// "leftshoulder", "rightshoulder", "dpup", "dpdown", "dpleft", "dpright".
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vt {

struct AxisKeys {
    std::vector<std::string> negative, positive;
    bool operator==(const AxisKeys&) const = default;
};

inline constexpr double kMaxMouseSensitivity = 10;

struct KeyBindings {
    // Named button -> keys that hold it.
    std::map<std::string, std::vector<std::string>> buttons;
    // Named button -> gamepad buttons that hold it.
    std::map<std::string, std::vector<std::string>> gamepad;
    // Axis ("Horizontal", "Vertical") -> keys that push it to -1 and +1.
    std::map<std::string, AxisKeys> axes;
    // Look axis units per pixel of mouse movement in one frame, 0 to kMaxMouseSensitivity.
    float mouseSensitivity = 0.1f;

    static KeyBindings defaults();
    // The settings at `path` over the defaults: entries the file names replace the defaults, the others stay.
    // A missing file gives the defaults silently; a malformed one logs one line and gives the defaults.
    static KeyBindings load(const std::string& path);
    // Writes every binding; false (with a log line) when the file cannot be written.
    bool save(const std::string& path) const;

    // Makes `key` the first key of `button` (the one a player sets), taking it from every other button and
    // axis, so that no key does two things; the button's other keys stay.
    void bindKey(const std::string& button, const std::string& key);
    // The same for the first key that pushes `axis` one way.
    void bindAxisKey(const std::string& axis, bool positive, const std::string& key);
    // The same for the first gamepad button of `button`.
    void bindPad(const std::string& button, const std::string& pad);

    bool operator==(const KeyBindings&) const = default;

private:
    void takeKey(const std::string& key);
};

// The settings file's name inside the user data folder.
inline constexpr const char* kKeyBindingsFile = "input.json";

bool isKeyName(std::string_view name);
// Every key and mouse button name, and every gamepad button name, that bindings may use.
std::vector<std::string> keyNames();
std::vector<std::string> gamepadButtonNames();
bool isGamepadButtonName(std::string_view name);
// Our name for an SDL key code, empty for keys the game does not name.
std::string keyNameForCode(int keycode);
// Our name for a mouse button (1 left, 2 middle, 3 right), empty for others.
std::string mouseButtonName(int button);

} // namespace vt
