// The player's own settings: volumes, looking, captions, the on-screen controls, the window and the picture.
// They live in a file of their own in the user data folder, apart from the game's saved progress, and the
// store below hands them to whatever applies them the moment they change. Key bindings stay in their own
// file and reach the store beside the settings.
#pragma once

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/input/KeyBindings.h"

#include <array>
#include <cstdint>
#include <string>

enum class GraphicsQuality { Low, Medium, High };

struct GameSettings {
    // 0 to 1 each.
    float effectsVolume = 1;
    float voicesVolume = 1;
    float musicVolume = 1;
    // Multiplies the camera's look speeds, kMinLook to kMaxLook.
    float lookSensitivity = 1;
    bool invertY = false;
    // A caption under the picture while a voice line plays.
    bool subtitles = true;
    // Scale of the on-screen controls, kMinControlsSize to kMaxControlsSize, and their opacity, 0.2 to 1.
    float controlsSize = 1;
    float controlsOpacity = 1;
    // Stick on the right, buttons on the left.
    bool leftHanded = false;
    bool fullscreen = false;
    int windowWidth = 1280;
    int windowHeight = 720;
    GraphicsQuality quality = GraphicsQuality::High;

    static constexpr float kMinLook = 0.25f, kMaxLook = 3;
    static constexpr float kMinControlsSize = 0.5f, kMaxControlsSize = 1.5f;
    static constexpr float kMinControlsOpacity = 0.2f;

    // The file at `path` over the defaults. A missing file gives the defaults silently; a malformed one, or
    // one with a value out of its range, gives the defaults and one log line.
    static GameSettings load(const std::string& path);
    // False (with a log line) when the file cannot be written.
    bool save(const std::string& path) const;

    bool operator==(const GameSettings&) const = default;
};

// The settings file's name inside the user data folder.
inline constexpr const char* kGameSettingsFile = "settings.json";

// What a key the player rebinds does: press a named button, or push an axis one way (axisSign -1 or +1).
struct KeyAction {
    const char* button;
    int axisSign = 0;
};
inline constexpr KeyAction kKeyActions[] = {
    {"Jump"},           {"Punch"},         {"Kick"},           {"SelectWeapon"}, {"Climb"},
    {"Throw"},          {"CamControl"},    {"FirstPersonCam"}, {"OrbitCam"},     {"ThirdPersonCam"},
    {"Horizontal", -1}, {"Horizontal", 1}, {"Vertical", 1},    {"Vertical", -1},
};
// A key or pad button as the player reads it: single letters in capitals, "-" for none.
std::string keyLabel(std::string name);
// The same for a gamepad button ("Left shoulder" for "leftshoulder").
std::string padLabel(const std::string& name);
// The named buttons a gamepad button can be rebound to.
inline constexpr const char* kPadActions[] = {"Jump",         "Punch", "Kick",      "Climb",
                                              "SelectWeapon", "Throw", "CamControl"};

// The run's settings and key bindings, installed in the world, so that the camera, the sound, the controls
// and the desktop find them (World::service) and follow each change in the frame it is made.
class SettingsStore : public vt::System {
public:
    // Reads both files of `dataDir` and gives the mixer its volumes.
    SettingsStore(vt::World& world, std::string dataDir);

    const GameSettings& settings() const { return settings_; }
    const vt::KeyBindings& bindings() const { return bindings_; }
    // Raised by every change, so that a reader applies a change once.
    uint64_t version() const { return version_; }

    // Takes, applies and saves new settings.
    void change(const GameSettings& settings);
    // The key of kKeyActions[action] that the player sets (the first), empty when it has none; the same for
    // the pad button of kPadActions[action].
    std::string keyFor(size_t action) const;
    std::string padFor(size_t action) const;
    // Binds `key` to kKeyActions[action] (taking it from any other action) and saves the bindings. A key
    // that the game keeps for something else, and an action out of range, change nothing; the answer is
    // then why, for the player, and empty on success.
    std::string rebindKey(size_t action, const std::string& key);
    std::string rebindPad(size_t action, const std::string& pad);
    // Default settings and default bindings, saved.
    void resetToDefaults();

private:
    void applyVolumes();
    void saveBindings();
    vt::World& world_;
    std::string settingsPath_, bindingsPath_;
    GameSettings settings_;
    vt::KeyBindings bindings_;
    uint64_t version_ = 1;
};

template <> struct vt::EnumNames<GraphicsQuality> {
    static constexpr std::array<const char*, 3> names{"Low", "Medium", "High"};
};
