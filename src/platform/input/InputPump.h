// The desktop's input: drains SDL's event queue once per frame and turns what it finds into our own events,
// which drive the world's input and the interface. Keys press the bound named buttons and move the stick's
// axes, the mouse moves the look axes and is the interface's pointer 0, touches are pointers by their own
// ids, and a gamepad's sticks and buttons do what the keys do. Window close, resize and focus changes go back
// to the caller, who owns the window.
#pragma once

#include "KeyBindings.h"
#include "platform/core/Math.h"

#include <map>
#include <set>
#include <string>

namespace vt {

class World;
class UiSystem;

struct InputEvent {
    enum class Kind {
        Key,         // name: key name; down
        MouseButton, // button: 1 left, 2 middle, 3 right; down; position
        MouseMove,   // position; delta (pixels, y up)
        Touch,       // pointer: finger id; down (false: lifted); position
        TouchMove,   // pointer; position
        PadAxis,     // name: "leftx", "lefty", "rightx", "righty"; value in [-1, 1], y up
        PadButton,   // name: gamepad button name; down
        Quit,
        Resize, // width, height
        FocusLost,
        FocusGained,
        MouseLeft, // the pointer left the window
    };
    Kind kind = Kind::Key;
    std::string name;
    bool down = false;
    int button = 0;
    long long pointer = 0;
    Vec2 position, delta;
    float value = 0;
    int width = 0, height = 0;
};

// What the caller must act on after a poll.
struct PumpResult {
    bool quit = false;
    // A key, button or touch went down (what ends a skippable video).
    bool anyPress = false;
    bool resized = false;
    int width = 0, height = 0;
};

class InputPump {
public:
    // Starts SDL's event and gamepad services (shared with the window's owner).
    InputPump(World& world, UiSystem& ui, KeyBindings bindings = KeyBindings::defaults());
    ~InputPump();
    InputPump(const InputPump&) = delete;
    InputPump& operator=(const InputPump&) = delete;

    // Handles every waiting SDL event, then ends this frame's mouse look.
    PumpResult poll();
    // Applies one of our events, as poll does for each SDL event.
    void dispatch(const InputEvent& e, PumpResult& result);
    // Replaces the bindings, releasing whatever the old ones held.
    void setBindings(KeyBindings bindings);
    const KeyBindings& bindings() const { return bindings_; }
    // Keeps the mouse inside the window in relative mode while `wanted` (the game in play) and the window
    // has focus, so that looking around never stops at the screen edge; otherwise the pointer is free.
    void captureMouse(bool wanted);
    bool mouseCaptured() const { return captured_; }

private:
    void key(const std::string& name, bool down);
    void padButton(const std::string& name, bool down);
    void updateKeyAxes();
    void releaseEverything();
    int touchPointer(long long finger);

    World& world_;
    UiSystem& ui_;
    KeyBindings bindings_;
    std::set<std::string> keysHeld_;
    std::map<long long, int> touches_;
    Vec2 look_;
    bool sdlStarted_ = false;
    bool focused_ = true;
    bool captureWanted_ = false;
    bool captured_ = false;
};

} // namespace vt
