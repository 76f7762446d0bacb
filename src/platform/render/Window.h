// The game's desktop window with its OpenGL context. The input system owns the event loop: it routes the
// window's events by `id()` and reports size changes through `resized`.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace vt {

class Window {
public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens the window and its GL context and loads the GL entry points. Without a display, or when the
    // context cannot be made, returns false and logs why.
    bool open(int width, int height, const std::string& title);
    void close();
    bool isOpen() const;

    // The id that the window's events carry.
    uint32_t id() const;
    // Called by the event loop when the window's size changed.
    void resized(int width, int height);
    // Drawable size in pixels (larger than the window's size on high-density screens).
    int width() const;
    int height() const;

    // The window's size when it is not full screen, centred on its display.
    void setSize(int width, int height);
    void setFullscreen(bool on);
    bool fullscreen() const;
    void toggleFullscreen() { setFullscreen(!fullscreen()); }

    // Makes this window's context the one GL calls go to.
    void makeCurrent();
    // Shows the frame just drawn.
    void swap();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace vt
