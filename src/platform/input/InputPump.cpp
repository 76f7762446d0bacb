// SDL events to our own, and our own to the world's input and the interface.
#include "InputPump.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/ui/UiSystem.h"

#include <SDL.h>

#include <cmath>

namespace vt {

namespace {

// Pointer 0 is the mouse; touches count from here.
constexpr int kFirstTouchPointer = 1;
// Stick travel below this reads as rest, as worn sticks never centre exactly.
constexpr float kPadDeadZone = 0.2f;
constexpr const char* kKeySource = "keys";
constexpr const char* kPadSource = "gamepad";
constexpr const char* kMouseSource = "mouse";

float padAxisValue(Sint16 raw) {
    float v = std::max(-1.0f, raw / 32767.0f);
    if (std::fabs(v) < kPadDeadZone) return 0;
    // Rescale past the dead zone so that a small push still starts from zero.
    return (v - std::copysign(kPadDeadZone, v)) / (1 - kPadDeadZone);
}

// Our event for an SDL event; false for events the game ignores.
bool translate(const SDL_Event& ev, int screenHeight, InputEvent& out) {
    auto flip = [screenHeight](float x, float y) { return Vec2{x, static_cast<float>(screenHeight) - y}; };
    switch (ev.type) {
    case SDL_QUIT:
        out.kind = InputEvent::Kind::Quit;
        return true;
    // A phone sends the application to the background as a desktop window loses the focus.
    case SDL_APP_WILLENTERBACKGROUND:
        out.kind = InputEvent::Kind::FocusLost;
        return true;
    case SDL_APP_DIDENTERFOREGROUND:
        out.kind = InputEvent::Kind::FocusGained;
        return true;
    case SDL_WINDOWEVENT:
        if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            out.kind = InputEvent::Kind::Resize;
            out.width = ev.window.data1;
            out.height = ev.window.data2;
            return true;
        }
        if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            out.kind = InputEvent::Kind::FocusLost;
            return true;
        }
        if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            out.kind = InputEvent::Kind::FocusGained;
            return true;
        }
        if (ev.window.event == SDL_WINDOWEVENT_LEAVE) {
            out.kind = InputEvent::Kind::MouseLeft;
            return true;
        }
        if (ev.window.event == SDL_WINDOWEVENT_CLOSE) {
            out.kind = InputEvent::Kind::Quit;
            return true;
        }
        return false;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (ev.key.repeat) return false;
        out.kind = InputEvent::Kind::Key;
        out.name = keyNameForCode(ev.key.keysym.sym);
        out.down = ev.type == SDL_KEYDOWN;
        return !out.name.empty();
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Touches arrive as touches; SDL's copies of them as mouse events would press twice.
        if (ev.button.which == SDL_TOUCH_MOUSEID) return false;
        out.kind = InputEvent::Kind::MouseButton;
        out.button = ev.button.button;
        out.down = ev.type == SDL_MOUSEBUTTONDOWN;
        out.position = flip(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y));
        return true;
    case SDL_MOUSEMOTION:
        if (ev.motion.which == SDL_TOUCH_MOUSEID) return false;
        out.kind = InputEvent::Kind::MouseMove;
        out.position = flip(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y));
        out.delta = {static_cast<float>(ev.motion.xrel), -static_cast<float>(ev.motion.yrel)};
        return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
        // Finger positions are fractions of the window, from its top left.
        out.kind = ev.type == SDL_FINGERMOTION ? InputEvent::Kind::TouchMove : InputEvent::Kind::Touch;
        out.pointer = static_cast<long long>(ev.tfinger.fingerId);
        out.down = ev.type == SDL_FINGERDOWN;
        out.position = {ev.tfinger.x, 1 - ev.tfinger.y}; // scaled by the window size in dispatch
        return true;
    case SDL_CONTROLLERAXISMOTION: {
        auto axis = static_cast<SDL_GameControllerAxis>(ev.caxis.axis);
        if (axis > SDL_CONTROLLER_AXIS_RIGHTY) return false;
        out.kind = InputEvent::Kind::PadAxis;
        out.name = SDL_GameControllerGetStringForAxis(axis);
        float v = padAxisValue(ev.caxis.value);
        // SDL's stick y grows downwards; ours grows upwards like the on-screen stick.
        out.value = (axis == SDL_CONTROLLER_AXIS_LEFTY || axis == SDL_CONTROLLER_AXIS_RIGHTY) ? -v : v;
        return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        const char* name =
            SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(ev.cbutton.button));
        if (!name) return false;
        out.kind = InputEvent::Kind::PadButton;
        out.name = name;
        out.down = ev.type == SDL_CONTROLLERBUTTONDOWN;
        return true;
    }
    default:
        return false;
    }
}

} // namespace

InputPump::InputPump(World& world, UiSystem& ui, KeyBindings bindings)
    : world_(world), ui_(ui), bindings_(std::move(bindings)) {
    if (SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) == 0)
        sdlStarted_ = true;
    else
        Log::write(std::string("Input: SDL could not start its event services: ") + SDL_GetError());
}

InputPump::~InputPump() {
    captureMouse(false);
    if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
}

PumpResult InputPump::poll() {
    PumpResult result;
    SDL_Event ev;
    while (sdlStarted_ && SDL_PollEvent(&ev)) {
        if (ev.type == SDL_CONTROLLERDEVICEADDED) {
            // Opening a controller is what makes SDL report its sticks and buttons.
            if (!SDL_GameControllerOpen(ev.cdevice.which))
                Log::write(std::string("Input: gamepad cannot be opened: ") + SDL_GetError());
            continue;
        }
        if (ev.type == SDL_CONTROLLERDEVICEREMOVED) {
            if (SDL_GameController* pad = SDL_GameControllerFromInstanceID(ev.cdevice.which))
                SDL_GameControllerClose(pad);
            ui_.mixer().releaseSource(kPadSource);
            continue;
        }
        InputEvent e;
        if (translate(ev, ui_.screenHeight(), e)) dispatch(e, result);
    }
    // Mouse look is this frame's movement only.
    ui_.mixer().setAxis("Mouse X", kMouseSource, look_.x * bindings_.mouseSensitivity);
    ui_.mixer().setAxis("Mouse Y", kMouseSource, look_.y * bindings_.mouseSensitivity);
    look_ = {};
    return result;
}

void InputPump::dispatch(const InputEvent& e, PumpResult& result) {
    using K = InputEvent::Kind;
    if (e.down &&
        (e.kind == K::Key || e.kind == K::MouseButton || e.kind == K::Touch || e.kind == K::PadButton))
        result.anyPress = true;
    // The on-screen controls show while touches drive the game and hide once another device does.
    if (e.kind == K::Touch || e.kind == K::TouchMove)
        ui_.setTouchInUse(true);
    else if (e.kind == K::Key || e.kind == K::MouseButton || e.kind == K::MouseMove ||
             e.kind == K::PadButton || (e.kind == K::PadAxis && e.value != 0))
        ui_.setTouchInUse(false);
    switch (e.kind) {
    case K::Key:
        key(e.name, e.down);
        break;
    case K::MouseButton: {
        // A press on a widget is the widget's; any other press is a bound button (a punch, a kick).
        bool onWidget = false;
        if (e.button == SDL_BUTTON_LEFT) {
            if (e.down)
                onWidget = ui_.pointerDown(0, e.position);
            else
                ui_.pointerUp(0, e.position);
        }
        const std::string name = mouseButtonName(e.button);
        if (!name.empty() && !onWidget) key(name, e.down);
        break;
    }
    case K::MouseMove:
        // A drag on a widget is the widget's. Otherwise the mouse held for play looks around, and a free
        // one (a menu over the level) only points: the view behind the menu must not swing with it.
        if (ui_.isCaptured(0))
            ui_.pointerMove(0, e.position);
        else if (captured_)
            look_ = look_ + e.delta;
        // A held mouse's position means nothing.
        if (captured_)
            ui_.pointerGone();
        else
            ui_.pointerHover(e.position);
        break;
    case K::MouseLeft:
        ui_.pointerGone();
        break;
    case K::Touch:
    case K::TouchMove: {
        int id = touchPointer(e.pointer);
        Vec2 p{e.position.x * ui_.screenWidth(), e.position.y * ui_.screenHeight()};
        if (e.kind == K::TouchMove) {
            ui_.pointerMove(id, p);
        } else if (e.down) {
            ui_.pointerDown(id, p);
        } else {
            ui_.pointerUp(id, p);
            touches_.erase(e.pointer);
        }
        break;
    }
    case K::PadAxis:
        if (e.name == "leftx") ui_.mixer().setAxis("Horizontal", kPadSource, e.value);
        if (e.name == "lefty") ui_.mixer().setAxis("Vertical", kPadSource, e.value);
        if (e.name == "rightx") ui_.mixer().setAxis("Mouse X", kPadSource, e.value);
        if (e.name == "righty") ui_.mixer().setAxis("Mouse Y", kPadSource, e.value);
        break;
    case K::PadButton:
        padButton(e.name, e.down);
        break;
    case K::Quit:
        result.quit = true;
        break;
    case K::Resize:
        ui_.setScreenSize(e.width, e.height);
        result.resized = true;
        result.width = e.width;
        result.height = e.height;
        break;
    case K::FocusLost:
        releaseEverything();
        focused_ = false;
        world_.input().setAppFocused(false);
        captureMouse(captureWanted_);
        break;
    case K::FocusGained:
        focused_ = true;
        world_.input().setAppFocused(true);
        captureMouse(captureWanted_);
        break;
    }
}

void InputPump::captureMouse(bool wanted) {
    captureWanted_ = wanted;
    const bool capture = wanted && focused_;
    if (capture == captured_) return;
    captured_ = capture;
    if (capture) ui_.pointerGone();
    // Without a window to hold the pointer (headless tests) SDL refuses; the look axes work either way.
    SDL_SetRelativeMouseMode(capture ? SDL_TRUE : SDL_FALSE);
}

void InputPump::key(const std::string& name, bool down) {
    if (down)
        keysHeld_.insert(name);
    else
        keysHeld_.erase(name);
    world_.input().setKey(name, down);
    for (const auto& [button, keys] : bindings_.buttons)
        for (const auto& k : keys)
            if (k == name) ui_.mixer().setButton(button, std::string(kKeySource) + ":" + name, down);
    updateKeyAxes();
}

void InputPump::padButton(const std::string& name, bool down) {
    // The pad's back and start buttons are the back key, as on a phone.
    if (name == "back" || name == "start") world_.input().setKey("Escape", down);
    world_.input().setPadButton(name, down);
    for (const auto& [button, pads] : bindings_.gamepad)
        for (const auto& p : pads)
            if (p == name) ui_.mixer().setButton(button, std::string(kPadSource) + ":" + name, down);
}

void InputPump::updateKeyAxes() {
    auto held = [this](const std::vector<std::string>& keys) {
        for (const auto& k : keys)
            if (keysHeld_.count(k)) return true;
        return false;
    };
    for (const auto& [axis, keys] : bindings_.axes) {
        float v = (held(keys.positive) ? 1.0f : 0.0f) - (held(keys.negative) ? 1.0f : 0.0f);
        ui_.mixer().setAxis(axis, kKeySource, v);
    }
}

void InputPump::releaseEverything() {
    auto held = keysHeld_;
    for (const auto& k : held) key(k, false);
    ui_.mixer().releaseSource(kPadSource);
    ui_.mixer().releaseSource(kMouseSource);
    ui_.releaseAllPointers();
    ui_.pointerGone();
    touches_.clear();
    look_ = {};
}

void InputPump::setBindings(KeyBindings bindings) {
    releaseEverything();
    bindings_ = std::move(bindings);
}

int InputPump::touchPointer(long long finger) {
    auto it = touches_.find(finger);
    if (it != touches_.end()) return it->second;
    // The lowest free id, so that ids stay small however many fingers come and go.
    std::set<int> used;
    for (const auto& [_, u] : touches_) used.insert(u);
    int id = kFirstTouchPointer;
    while (used.count(id)) ++id;
    touches_[finger] = id;
    return id;
}

} // namespace vt
