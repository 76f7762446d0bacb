// Applies the player's settings that belong to the desktop: the window's mode and size, the picture's quality
// and the input's key bindings, in the frame they change.
#pragma once

#include <cstdint>

class SettingsStore;

namespace vt {

class InputPump;
class RenderSystem;
class Window;

class DesktopSettings {
public:
    DesktopSettings(Window& window, RenderSystem& render, InputPump& pump)
        : window_(window), render_(render), pump_(pump) {}
    // Called every frame; does something only when the settings changed since the last call. The size of
    // the window follows the settings, except on the first call with `keepSize` (the command line chose
    // the size the game starts with).
    void follow(const SettingsStore& store, bool keepSize);

private:
    Window& window_;
    RenderSystem& render_;
    InputPump& pump_;
    uint64_t version_ = 0;
    // What the window was last given.
    int width_ = 0, height_ = 0;
    bool fullscreen_ = false;
};

} // namespace vt
