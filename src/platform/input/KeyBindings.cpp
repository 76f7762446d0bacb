// Default bindings, the settings file, and the names of keys and gamepad buttons.
#include "KeyBindings.h"

#include "platform/core/Data.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"

#include <SDL.h>

#include <filesystem>
#include <utility>

namespace vt {

namespace {

// Builds, loads, edits and saves the table of bindings, and translates between SDL's codes and the
// names that table holds. Loading lays the file's entries over a copy of the defaults, and each
// name must pass the same checks that the name lists agree with. A bad entry throws, and the
// partly changed copy is then dropped for fresh defaults. Rebinding first takes the key or pad
// button away from its present holders and then puts it at the front of the new list. Saving
// writes the layout that the reader accepts.
struct NamedKey {
    SDL_Keycode code;
    const char* name;
};

// Searched by code for incoming keys and by name for settings. Settings files store these names,
// so renaming one makes a file that uses it fail to load.
constexpr NamedKey kNamedKeys[] = {
    {SDLK_SPACE, "Space"},
    {SDLK_ESCAPE, "Escape"},
    {SDLK_RETURN, "Return"},
    {SDLK_TAB, "Tab"},
    {SDLK_BACKSPACE, "Backspace"},
    {SDLK_LSHIFT, "LeftShift"},
    {SDLK_RSHIFT, "RightShift"},
    {SDLK_LCTRL, "LeftControl"},
    {SDLK_RCTRL, "RightControl"},
    {SDLK_LALT, "LeftAlt"},
    {SDLK_RALT, "RightAlt"},
    {SDLK_UP, "Up"},
    {SDLK_DOWN, "Down"},
    {SDLK_LEFT, "Left"},
    {SDLK_RIGHT, "Right"},
    {SDLK_F1, "F1"},
    {SDLK_F2, "F2"},
    {SDLK_F3, "F3"},
    {SDLK_F4, "F4"},
    {SDLK_F5, "F5"},
    {SDLK_F6, "F6"},
    {SDLK_F7, "F7"},
    {SDLK_F8, "F8"},
    {SDLK_F9, "F9"},
    {SDLK_F10, "F10"},
    {SDLK_F11, "F11"},
    {SDLK_F12, "F12"},
};

// Mouse buttons bind like keys; they are not SDL key codes, so they have names but no codes.
constexpr const char* kMouseButtonNames[] = {"MouseLeft", "MouseMiddle", "MouseRight"};

// Carries the log text from the parsing helpers up to load, which catches it.
struct BadSettings {
    std::string what;
};

// An empty list passes and leaves the button without keys. One bad name rejects the whole list, so
// no partial list is returned.
std::vector<std::string> nameList(const Data& d, const std::string& where, bool (*valid)(std::string_view)) {
    if (!d.isArray()) throw BadSettings{where + " must be a list of names"};
    std::vector<std::string> out;
    for (size_t i = 0; i < d.size(); ++i) {
        Data n = d.at(i);
        if (!n.isString() || !valid(n.string())) throw BadSettings{where + ": unknown name " + n.dump()};
        out.push_back(n.string());
    }
    return out;
}

// Changes b as it goes, so after a throw b may be half updated and the caller must discard it.
void readSettings(const Data& root, KeyBindings& b) {
    if (!root.isObject()) throw BadSettings{"the settings must be an object"};
    for (const auto& key : root.keys()) {
        Data v = root.get(key);
        if (key == "buttons" || key == "gamepad") {
            if (!v.isObject()) throw BadSettings{"\"" + key + "\" must be an object"};
            auto& table = key == "buttons" ? b.buttons : b.gamepad;
            auto valid = key == "buttons" ? &isKeyName : &isGamepadButtonName;
            // A list in the file replaces the default list whole: "Jump": ["z"] leaves Jump
            // without Space. Button names are not checked, so one that the defaults lack is added.
            for (const auto& button : v.keys())
                table[button] = nameList(v.get(button), key + "." + button, valid);
        } else if (key == "axes") {
            if (!v.isObject()) throw BadSettings{"\"axes\" must be an object"};
            for (const auto& axis : v.keys()) {
                Data a = v.get(axis);
                // Both sides are required because the assignment below replaces the pair; either
                // may be an empty list.
                if (!a.isObject() || !a.has("negative") || !a.has("positive"))
                    throw BadSettings{"axes." + axis + " needs \"negative\" and \"positive\""};
                b.axes[axis] = {nameList(a.get("negative"), "axes." + axis + ".negative", &isKeyName),
                                nameList(a.get("positive"), "axes." + axis + ".positive", &isKeyName)};
            }
        } else if (key == "mouseSensitivity") {
            // Past the bound one pixel of movement would spin the view many turns; an infinite value
            // would make every look input infinite.
            if (!v.isNumber() || !(v.number() >= 0 && v.number() <= kMaxMouseSensitivity))
                throw BadSettings{"mouseSensitivity must be a number from 0 to " +
                                  std::to_string(static_cast<int>(kMaxMouseSensitivity))};
            // The range test is negated so that NaN fails it too; what arrives here is finite.
            b.mouseSensitivity = static_cast<float>(v.number());
        } else {
            // One unknown setting rejects the file, so any new member that save writes needs a
            // branch here.
            throw BadSettings{"unknown setting \"" + key + "\""};
        }
    }
}

// Setting the array first lets an empty list be written as one, so an unbound button doesn't
// regain its default on loading.
void writeList(DataOut out, const std::vector<std::string>& names) {
    out.setArray();
    for (const auto& n : names) out.push().setString(n);
}

} // namespace

KeyBindings KeyBindings::defaults() {
    KeyBindings b;
    // The hero also reads some keys by themselves (1, 2, C, E, G, X); the same keys press the matching
    // buttons here, so that rebinding adds keys without taking those away. The camera's modes have keys of
    // their own, away from the blows.
    b.buttons = {{"Jump", {"Space"}},
                 {"Punch", {"1", "j", "MouseLeft"}},
                 {"Kick", {"2", "k", "MouseRight"}},
                 {"SelectWeapon", {"c"}},
                 {"Climb", {"e"}},
                 {"Throw", {"g"}},
                 {"CamControl", {"v"}},
                 {"Map", {"m"}},
                 {"FirstPersonCam", {"F1"}},
                 {"OrbitCam", {"F2"}},
                 {"ThirdPersonCam", {"F3"}}};
    // Pad names are kept apart from key names: "a" here is a pad button, while "a" in the axes is
    // a letter key.
    b.gamepad = {{"Jump", {"a"}},
                 {"Punch", {"x"}},
                 {"Kick", {"y"}},
                 {"Climb", {"b"}},
                 {"SelectWeapon", {"leftshoulder"}},
                 {"Throw", {"rightshoulder"}},
                 {"CamControl", {"rightstick"}},
                 {"Map", {"leftstick"}}};
    // In each pair the negative keys come first: "a" pushes Horizontal to -1, "d" to +1.
    b.axes = {{"Horizontal", {{"a", "Left"}, {"d", "Right"}}}, {"Vertical", {{"s", "Down"}, {"w", "Up"}}}};
    return b;
}

KeyBindings KeyBindings::load(const std::string& path) {
    KeyBindings b = defaults();
    std::error_code ec;
    // With the error code this doesn't throw; a failed check counts as a missing file.
    if (!std::filesystem::exists(path, ec)) return b;
    try {
        Document doc = Document::load(path, kMaxSettingsFileBytes);
        readSettings(doc.root(), b);
        return b;
    } catch (const DataError& e) {
        Log::write("Key bindings " + path + " are not readable (" + e.what() + "); using the defaults");
    } catch (const BadSettings& e) {
        Log::write("Key bindings " + path + ": " + e.what + "; using the defaults");
    }
    // Not b, which may hold entries read before the error.
    return defaults();
}

bool KeyBindings::save(const std::string& path) const {
    OwnedData doc;
    DataOut root = doc.out();
    root.setObject();
    for (const auto& [button, keys] : buttons) writeList(root.member("buttons").member(button), keys);
    for (const auto& [button, pads] : gamepad) writeList(root.member("gamepad").member(button), pads);
    for (const auto& [axis, keys] : axes) {
        DataOut a = root.member("axes").member(axis);
        writeList(a.member("negative"), keys.negative);
        writeList(a.member("positive"), keys.positive);
    }
    root.member("mouseSensitivity").setNumber(mouseSensitivity);
    std::string error;
    if (!writeFile(path, doc.dump() + "\n", error)) {
        Log::write("Key bindings cannot be written to " + path + " (" + error + ")");
        return false;
    }
    return true;
}

// Leaves the gamepad table alone, since its names overlap with the letter keys.
void KeyBindings::takeKey(const std::string& key) {
    for (auto& [name, keys] : buttons) std::erase(keys, key);
    for (auto& [name, axis] : axes) std::erase(axis.negative, key), std::erase(axis.positive, key);
}

namespace {
// The first name of a list is the one the player sets; the others stay as they were.
void setFirst(std::vector<std::string>& names, const std::string& name) {
    // A list can be empty because its last key was taken: binding Space to Kick leaves Jump with
    // none.
    if (names.empty())
        names.push_back(name);
    else
        names.front() = name;
}
} // namespace

void KeyBindings::bindKey(const std::string& button, const std::string& key) {
    // Must come before setFirst, or it would erase the new binding as well. Binding "j" to Punch
    // turns 1, j, MouseLeft into 1, MouseLeft, then into j, MouseLeft. The key should be one that
    // isKeyName accepts: it isn't checked here, and load refuses a file with an unknown name.
    takeKey(key);
    setFirst(buttons[button], key);
}

void KeyBindings::bindAxisKey(const std::string& axis, bool positive, const std::string& key) {
    takeKey(key);
    AxisKeys& a = axes[axis];
    setFirst(positive ? a.positive : a.negative, key);
}

void KeyBindings::bindPad(const std::string& button, const std::string& pad) {
    for (auto& [name, pads] : gamepad) std::erase(pads, pad);
    setFirst(gamepad[button], pad);
}

std::vector<std::string> keyNames() {
    std::vector<std::string> out;
    for (char c = 'a'; c <= 'z'; ++c) out.emplace_back(1, c);
    for (char c = '0'; c <= '9'; ++c) out.emplace_back(1, c);
    for (const auto& k : kNamedKeys) out.emplace_back(k.name);
    for (const char* m : kMouseButtonNames) out.emplace_back(m);
    return out;
}

std::vector<std::string> gamepadButtonNames() {
    std::vector<std::string> out;
    // SDL may give null for a button; the second test keeps the list to names that load accepts.
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
        if (const char* n = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(b)))
            if (isGamepadButtonName(n)) out.emplace_back(n);
    return out;
}

// Letters must be lower case: "a" passes, "A" doesn't.
bool isKeyName(std::string_view name) {
    if (name.size() == 1 && ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= '0' && name[0] <= '9')))
        return true;
    for (const auto& k : kNamedKeys)
        if (name == k.name) return true;
    for (const char* m : kMouseButtonNames)
        if (name == m) return true;
    return false;
}

std::string mouseButtonName(int button) {
    return button >= 1 && button <= 3 ? kMouseButtonNames[button - 1] : std::string();
}

bool isGamepadButtonName(std::string_view name) {
    // SDL needs a terminated string, which a string_view doesn't promise.
    std::string s(name);
    return SDL_GameControllerGetButtonFromString(s.c_str()) != SDL_CONTROLLER_BUTTON_INVALID;
}

// SDL's codes for letters and digits are their ASCII values, so code 97 becomes "a" directly.
// Other codes may not fit a char and go through the table.
std::string keyNameForCode(int keycode) {
    if ((keycode >= SDLK_a && keycode <= SDLK_z) || (keycode >= SDLK_0 && keycode <= SDLK_9))
        return std::string(1, static_cast<char>(keycode));
    for (const auto& k : kNamedKeys)
        if (k.code == keycode) return k.name;
    return {};
}

} // namespace vt
