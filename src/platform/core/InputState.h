// The input that game code reads: named axes ("Horizontal", "Mouse Y"), named buttons ("Jump", "Punch")
// and keys ("1", "Escape"). The desktop layer, the on-screen controls and the scenario runner write it.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vt {

struct Time;

// One change of the input as it was written, for recording a run.
struct InputChange {
    enum class Kind {
        Axis,   // name, value
        Button, // name, held
        Key,    // name (without its name space), held
        Cleared // everything let go at once (a scene change)
    };
    Kind kind = Kind::Axis;
    std::string name;
    float value = 0;
    bool held = false;
};

class InputState {
public:
    explicit InputState(const Time& time) : time_(time) {}

    void setAxis(std::string_view name, float value);
    float axis(std::string_view name) const;
    // The reading of largest magnitude since the previous frame, so that a key tapped and released within
    // one frame still counts as a push.
    float axisPeak(std::string_view name) const;

    void setButton(std::string_view name, bool held);
    bool button(std::string_view name) const;
    // Pressed since the previous frame; inside a physics step, since the previous physics step, so that
    // a press between two steps is seen by exactly one step.
    bool buttonDown(std::string_view name) const;
    bool buttonUp(std::string_view name) const;

    // Keys are buttons in their own name space ("Escape", "1", "w").
    void setKey(std::string_view name, bool held) { setButton(keyName(name), held); }
    bool key(std::string_view name) const { return button(keyName(name)); }
    bool keyDown(std::string_view name) const { return buttonDown(keyName(name)); }
    // Gamepad buttons by their own names ("a", "dpup"), for menus and rebinding; the bindings turn them into
    // the named buttons as well.
    void setPadButton(std::string_view name, bool held) { setButton("pad:" + std::string(name), held); }
    bool padButtonDown(std::string_view name) const { return buttonDown("pad:" + std::string(name)); }

    // Called by the world at the end of each frame and after each physics step; input written before a
    // frame is seen during that frame.
    void endFrame();
    void endPhysicsStep();
    // Releases every button and zeroes every axis (focus lost, scene change by a test).
    void clear();

    // While kept, every change is logged in the order written until taken: a key pressed and let go within
    // one frame is then the press and the release it was, where the state before the frame shows nothing.
    void keepChanges(bool keep);
    std::vector<InputChange> takeChanges();

    // Whether the game's window has the focus and the application is in the foreground; the desktop layer
    // writes it, and the game pauses play when it goes false.
    void setAppFocused(bool focused) { appFocused_ = focused; }
    bool appFocused() const { return appFocused_; }

    // Whether the mouse pointer shows over the game's window; the desktop layer applies it.
    void setCursorVisible(bool visible) { cursorVisible_ = visible; }
    bool cursorVisible() const { return cursorVisible_; }

private:
    static std::string keyName(std::string_view k) { return "key:" + std::string(k); }
    void logChange(InputChange::Kind kind, std::string_view name, float value, bool held);
    struct Button {
        bool held = false;
        bool downFrame = false, upFrame = false;
        bool downStep = false, upStep = false;
    };
    const Time& time_;
    std::map<std::string, float, std::less<>> axes_;
    std::map<std::string, float, std::less<>> peaks_;
    std::map<std::string, Button, std::less<>> buttons_;
    bool keepChanges_ = false;
    std::vector<InputChange> changes_;
    bool cursorVisible_ = true;
    bool appFocused_ = true;
};

} // namespace vt
