// The window on SDL2, with a GL 3.3 core context (OpenGL ES 3.0 on phones).
#include "Window.h"

#include "Gl.h"
#include "platform/core/Log.h"

#include <SDL.h>

#if defined(__linux__) && !defined(__ANDROID__)
#include <dlfcn.h>
#include <link.h>
#endif

#include <algorithm>
#include <string_view>
#include <vector>

namespace vt {

namespace {

// Mesa's GL driver keeps allocations in its own globals for the life of the process. Unloaded when the
// display closes, they would read as lost to the leak checker of the sanitizer build, under a module that no
// longer has a name to suppress it by; so the driver stays loaded until the process ends.
void keepGlDriverLoaded() {
#if defined(__linux__) && !defined(__ANDROID__)
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            std::string_view name = info->dlpi_name ? info->dlpi_name : "";
            if (name.ends_with("_dri.so")) static_cast<std::vector<std::string>*>(out)->emplace_back(name);
            return 0;
        },
        &drivers);
    for (const auto& d : drivers) dlopen(d.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}

} // namespace

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    int width = 0, height = 0;
    bool fullscreen = false;
    // Where the window was before it went full screen, to go back to.
    SDL_Rect windowed{};

    void refreshSize() { SDL_GL_GetDrawableSize(window, &width, &height); }
};

Window::Window() : impl_(std::make_unique<Impl>()) {}

Window::~Window() {
    close();
}

bool Window::open(int width, int height, const std::string& title) {
    close();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::write(std::string("Window: no display available (") + SDL_GetError() + ")");
        return false;
    }
    // Without a display SDL falls back to drivers that draw nowhere; a player would see nothing, so that
    // counts as no display unless it was asked for by name.
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
        Log::write("Window: no display available (only SDL's " + driver + " video driver)");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
#ifdef __ANDROID__
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    impl_->window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                         SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!impl_->window) {
        Log::write(std::string("Window: cannot open a window (") + SDL_GetError() + ")");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    impl_->context = SDL_GL_CreateContext(impl_->window);
    if (!impl_->context) {
        Log::write(std::string("Window: no OpenGL 3.3 context (") + SDL_GetError() + ")");
        close();
        return false;
    }
    SDL_GL_MakeCurrent(impl_->window, impl_->context);
    keepGlDriverLoaded();
    if (!gl::load([](const char* name) { return SDL_GL_GetProcAddress(name); })) {
        close();
        return false;
    }
    // Wait for the display's refresh rather than drawing frames nobody sees.
    SDL_GL_SetSwapInterval(1);
    impl_->refreshSize();
    return true;
}

void Window::close() {
    if (!impl_->window) return;
    if (impl_->context) SDL_GL_DeleteContext(impl_->context);
    SDL_DestroyWindow(impl_->window);
    impl_->window = nullptr;
    impl_->context = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Window::isOpen() const {
    return impl_->window != nullptr;
}

uint32_t Window::id() const {
    return impl_->window ? SDL_GetWindowID(impl_->window) : 0;
}

// The reported size is in window units; the drawable size is what the frame is drawn at.
void Window::resized(int, int) {
    if (impl_->window) impl_->refreshSize();
}

int Window::width() const {
    return impl_->width;
}

int Window::height() const {
    return impl_->height;
}

// Full screen is a borderless window over the whole display. SDL's own desktop full-screen mode asks the
// window manager for it, and on a display without one (a kiosk, a test display) the window kept its size
// while SDL drew for the display's, cropping the picture; moving and sizing the window works with or
// without a window manager.
void Window::setFullscreen(bool on) {
    SDL_Window* w = impl_->window;
    if (!w || on == impl_->fullscreen) return;
    SDL_Rect display{};
    if (on && SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(w)), &display) != 0) {
        Log::write(std::string("Window: cannot change full-screen mode (") + SDL_GetError() + ")");
        return;
    }
    SDL_Rect& before = impl_->windowed;
    if (on) {
        SDL_GetWindowPosition(w, &before.x, &before.y);
        SDL_GetWindowSize(w, &before.w, &before.h);
    }
    const SDL_Rect& to = on ? display : before;
    SDL_SetWindowBordered(w, on ? SDL_FALSE : SDL_TRUE);
    SDL_SetWindowSize(w, to.w, to.h);
    SDL_SetWindowPosition(w, to.x, to.y);
    impl_->fullscreen = on;
    impl_->refreshSize();
}

void Window::setSize(int width, int height) {
    if (!impl_->window || width <= 0 || height <= 0) return;
    SDL_SetWindowSize(impl_->window, width, height);
    SDL_SetWindowPosition(impl_->window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    impl_->refreshSize();
}

bool Window::fullscreen() const {
    return impl_->fullscreen;
}

void Window::makeCurrent() {
    if (impl_->window) SDL_GL_MakeCurrent(impl_->window, impl_->context);
}

void Window::swap() {
    if (impl_->window) SDL_GL_SwapWindow(impl_->window);
}

} // namespace vt
