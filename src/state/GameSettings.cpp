// Reading, writing and applying the player's settings.
#include "state/GameSettings.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Data.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"

#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>

namespace {

// Turns the settings file into a GameSettings and back, and keeps the live copy together with the
// key bindings. Reading throws BadSetting at the first bad value, which load catches and answers
// with the defaults. SettingsStore loads both files when it is built; after that a change raises
// the version and writes its file at once, and changed settings also reach the mixer. Rebinding
// first turns down keys and pad buttons with a fixed use, then alters the bindings.
struct BadSetting {
    std::string what;
};

float number(const vt::Data& d, const std::string& key, float lo, float hi) {
    // The test is a negated "in range" so that a NaN, which fails both comparisons, is refused
    // too. Both ends are allowed: a volume of exactly 0 or 1 passes.
    if (!d.isNumber() || !(d.number() >= lo && d.number() <= hi))
        throw BadSetting{key + " must be a number from " + std::to_string(lo) + " to " + std::to_string(hi)};
    return static_cast<float>(d.number());
}

bool flag(const vt::Data& d, const std::string& key) {
    if (!d.isBool()) throw BadSetting{key + " must be true or false"};
    return d.boolean();
}

int size(const vt::Data& d, const std::string& key) {
    // Smaller than this the interface cannot be laid out; larger than any screen made.
    if (!d.isInteger() || d.integer() < 320 || d.integer() > 16384)
        throw BadSetting{key + " must be a whole number from 320 to 16384"};
    return static_cast<int>(d.integer());
}

// Fills `s` key by key, so a key absent from the file keeps the value `s` came with. A throw
// leaves the earlier keys already written, and the caller has to discard `s`. An unknown key is an
// error too, so one misspelt name costs the whole file.
void read(const vt::Data& root, GameSettings& s) {
    if (!root.isObject()) throw BadSetting{"the settings must be an object"};
    for (const auto& key : root.keys()) {
        vt::Data v = root.get(key);
        if (key == "effectsVolume")
            s.effectsVolume = number(v, key, 0, 1);
        else if (key == "voicesVolume")
            s.voicesVolume = number(v, key, 0, 1);
        else if (key == "musicVolume")
            s.musicVolume = number(v, key, 0, 1);
        else if (key == "lookSensitivity")
            s.lookSensitivity = number(v, key, GameSettings::kMinLook, GameSettings::kMaxLook);
        else if (key == "invertY")
            s.invertY = flag(v, key);
        else if (key == "subtitles")
            s.subtitles = flag(v, key);
        else if (key == "controlsSize")
            s.controlsSize = number(v, key, GameSettings::kMinControlsSize, GameSettings::kMaxControlsSize);
        else if (key == "controlsOpacity")
            s.controlsOpacity = number(v, key, GameSettings::kMinControlsOpacity, 1);
        else if (key == "leftHanded")
            s.leftHanded = flag(v, key);
        else if (key == "fullscreen")
            s.fullscreen = flag(v, key);
        else if (key == "windowWidth")
            s.windowWidth = size(v, key);
        else if (key == "windowHeight")
            s.windowHeight = size(v, key);
        else if (key == "quality") {
            if (!v.isString() || !vt::enumFromName(v.string(), s.quality))
                throw BadSetting{"quality must be \"Low\", \"Medium\" or \"High\""};
        } else
            throw BadSetting{"unknown setting \"" + key + "\""};
    }
}

} // namespace

GameSettings GameSettings::load(const std::string& path) {
    std::error_code ec;
    // With the error code passed in, a path that cannot be examined gives false instead of
    // throwing, and counts as a missing file.
    if (!std::filesystem::exists(path, ec)) return {};
    GameSettings s;
    try {
        vt::Document doc = vt::Document::load(path, vt::kMaxSettingsFileBytes);
        read(doc.root(), s);
        return s;
    } catch (const vt::DataError& e) {
        vt::Log::write("Settings " + path + " are not readable (" + e.what() + "); using the defaults");
    } catch (const BadSetting& e) {
        vt::Log::write("Settings " + path + ": " + e.what + "; using the defaults");
    }
    // The partly filled settings are dropped: a file with effectsVolume 0.5 and then musicVolume 2
    // gives 1 for both.
    return {};
}

// The member names must match those that read knows, since it refuses a file with any other.
bool GameSettings::save(const std::string& path) const {
    vt::OwnedData doc;
    vt::DataOut o = doc.out();
    o.setObject();
    o.member("effectsVolume").setNumber(effectsVolume);
    o.member("voicesVolume").setNumber(voicesVolume);
    o.member("musicVolume").setNumber(musicVolume);
    o.member("lookSensitivity").setNumber(lookSensitivity);
    o.member("invertY").setBool(invertY);
    o.member("subtitles").setBool(subtitles);
    o.member("controlsSize").setNumber(controlsSize);
    o.member("controlsOpacity").setNumber(controlsOpacity);
    o.member("leftHanded").setBool(leftHanded);
    o.member("fullscreen").setBool(fullscreen);
    o.member("windowWidth").setInteger(windowWidth);
    o.member("windowHeight").setInteger(windowHeight);
    // The enumerator is the index into the names, so both must keep one order: High is 2, the
    // third name.
    o.member("quality").setString(vt::EnumNames<GraphicsQuality>::names[static_cast<size_t>(quality)]);
    std::string error;
    if (!vt::writeFile(path, doc.dump() + "\n", error)) {
        vt::Log::write("Settings cannot be written to " + path + " (" + error + ")");
        return false;
    }
    return true;
}

// Members are initialised in the order the class declares them; the two paths must stay declared
// before the settings and bindings that are loaded from them.
SettingsStore::SettingsStore(vt::World& world, std::string dataDir)
    : world_(world), settingsPath_(dataDir + "/" + kGameSettingsFile),
      bindingsPath_(dataDir + "/" + vt::kKeyBindingsFile), settings_(GameSettings::load(settingsPath_)),
      bindings_(vt::KeyBindings::load(bindingsPath_)) {
    applyVolumes();
}

// Does nothing when the world has no audio system; after construction only change calls it again.
void SettingsStore::applyVolumes() {
    if (auto* audio = world_.service<vt::AudioSystem>()) {
        audio->setGroupVolume(vt::AudioGroup::Effects, settings_.effectsVolume);
        audio->setGroupVolume(vt::AudioGroup::Voices, settings_.voicesVolume);
        audio->setGroupVolume(vt::AudioGroup::Music, settings_.musicVolume);
    }
}

// Values are taken unchecked, so the caller keeps them within the ranges that read accepts. If the
// write fails, the new settings still hold for this run.
void SettingsStore::change(const GameSettings& settings) {
    settings_ = settings;
    ++version_;
    applyVolumes();
    settings_.save(settingsPath_);
}

// Bindings share the version with the settings, so a reader watching it also wakes for a rebound
// key.
void SettingsStore::saveBindings() {
    ++version_;
    bindings_.save(bindingsPath_);
}

namespace {

// Keys that the game reads by themselves whatever the bindings say (the hero's number and letter keys, the
// camera's shift, the back key): they stay with what they do.
struct FixedKey {
    const char* key;
    // The action the key already does, which may keep it; empty when no action may.
    const char* button;
    // Ends the refusal shown to the player, as in "C is kept for changing weapons".
    const char* what;
};
constexpr FixedKey kFixedKeys[] = {
    {"1", "Punch", "punching"},   {"2", "Kick", "kicking"},     {"c", "SelectWeapon", "changing weapons"},
    {"e", "Climb", "climbing"},   {"g", "Throw", "throwing"},   {"x", "", "walking"},
    {"LeftShift", "", "looking"}, {"Escape", "", "going back"},
};
// The pad's back and start buttons are the back key.
constexpr const char* kFixedPads[] = {"back", "start"};

std::string first(const std::vector<std::string>& names) {
    return names.empty() ? std::string() : names.front();
}

} // namespace

std::string keyLabel(std::string name) {
    if (name.empty()) return "-";
    // Only one-character names change: "e" becomes "E", "LeftShift" stays. The cast to unsigned
    // char is needed because toupper is undefined for negative values.
    if (name.size() == 1) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

std::string padLabel(const std::string& name) {
    static const std::map<std::string, std::string, std::less<>> kLabels = {
        {"leftshoulder", "Left shoulder"},
        {"rightshoulder", "Right shoulder"},
        {"leftstick", "Left stick"},
        {"rightstick", "Right stick"},
        {"dpup", "Pad up"},
        {"dpdown", "Pad down"},
        {"dpleft", "Pad left"},
        {"dpright", "Pad right"},
        {"back", "Back"},
        {"start", "Start"}};
    auto it = kLabels.find(name);
    // Names outside the table get the key treatment, so "a" reads "A".
    return it != kLabels.end() ? it->second : keyLabel(name);
}

std::string SettingsStore::keyFor(size_t action) const {
    if (action >= std::size(kKeyActions)) return {};
    const KeyAction& a = kKeyActions[action];
    // A sign of 0 marks a named button; otherwise the sign picks the side of the axis. Action 10,
    // Horizontal with -1, reads the first negative key of that axis.
    if (a.axisSign == 0) {
        auto it = bindings_.buttons.find(a.button);
        return it == bindings_.buttons.end() ? std::string() : first(it->second);
    }
    auto it = bindings_.axes.find(a.button);
    if (it == bindings_.axes.end()) return {};
    return first(a.axisSign > 0 ? it->second.positive : it->second.negative);
}

std::string SettingsStore::padFor(size_t action) const {
    if (action >= std::size(kPadActions)) return {};
    auto it = bindings_.gamepad.find(kPadActions[action]);
    return it == bindings_.gamepad.end() ? std::string() : first(it->second);
}

std::string SettingsStore::rebindKey(size_t action, const std::string& key) {
    // The index is tested first, as the table is read with it just below.
    if (action >= std::size(kKeyActions) || !vt::isKeyName(key)) return "That key cannot be bound";
    const KeyAction& a = kKeyActions[action];
    // A fixed key may go only to the button it already works: "1" is accepted for Punch, but for
    // Jump the answer is "1 is kept for punching". An axis direction can take none of them. The
    // string_view makes this compare text, not pointers.
    for (const FixedKey& f : kFixedKeys)
        if (key == f.key && (a.axisSign != 0 || a.button != std::string_view(f.button)))
            return keyLabel(key) + " is kept for " + f.what;
    if (a.axisSign == 0)
        bindings_.bindKey(a.button, key);
    else
        bindings_.bindAxisKey(a.button, a.axisSign > 0, key);
    saveBindings();
    return {};
}

std::string SettingsStore::rebindPad(size_t action, const std::string& pad) {
    if (action >= std::size(kPadActions) || !vt::isGamepadButtonName(pad))
        return "That button cannot be bound";
    // Unlike the fixed keys, these have no action that may keep them.
    for (const char* f : kFixedPads)
        if (pad == f) return padLabel(pad) + " is kept for going back";
    bindings_.bindPad(kPadActions[action], pad);
    saveBindings();
    return {};
}

// Both halves are saved separately, so the version rises by two.
void SettingsStore::resetToDefaults() {
    bindings_ = vt::KeyBindings::defaults();
    saveBindings();
    change(GameSettings{});
}
