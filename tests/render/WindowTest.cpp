// The desktop window: a clear refusal without a display, and under a virtual X server the same frame as
// the off-screen target shows.
#include "RenderTestSupport.h"

#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"

#include <SDL.h>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

// Opens real windows, once with every display setting removed and once on a private X server. The
// second test draws through a RenderSystem that owns the window, takes a screenshot with an
// external program, and compares it with an off-screen render of the same world. Server and
// environment are held by objects declared before the fixture, so the window closes first, then
// the variable is restored, then the server stops.
extern char** environ;

using namespace vt;
using namespace vt::test;

namespace {

// Sets an environment variable for the test's duration; null removes it.
class EnvOverride {
public:
    EnvOverride(const char* name, const char* value) : name_(name) {
        // Copied at once, since setenv may invalidate the pointer from getenv. had_ tells a
        // variable that was set but empty from one that was not set, so the destructor restores
        // either state.
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~EnvOverride() { had_ ? setenv(name_.c_str(), old_.c_str(), 1) : unsetenv(name_.c_str()); }

private:
    std::string name_, old_;
    bool had_ = false;
};

// Starts a program with its output discarded, so that a server left behind holds no pipe of the test's.
pid_t spawn(std::vector<std::string> args) {
    // argv points into the strings of args, which is taken by value so that they are writable and
    // stay alive through the spawn call.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// Blocks until the process ends and collects it, so no zombie stays behind. A process ended by a
// signal has no exit code and gives -1.
int waitFor(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Window, WithoutADisplayOpeningFailsAndSaysWhy) {
    // Either display variable could lead SDL to a screen, and a driver setting could pick one that
    // needs none, so all three are removed.
    EnvOverride display("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr),
        driver("SDL_VIDEODRIVER", nullptr);
    Log::clearCapture();
    Window w;
    EXPECT_FALSE(w.open(320, 240, "Vanteroth"));
    EXPECT_FALSE(w.isOpen());
    EXPECT_TRUE(Log::contains("Window: no display available"))
        << (Log::captured().empty() ? "" : Log::captured().back());
}

// A virtual screen exactly the window's size, so that a screenshot of the screen is the window's frame. It
// ends by itself once its last client has gone, should the test die before it can stop it.
class VirtualScreen {
public:
    VirtualScreen(int width, int height) {
        for (int n = 90; n < 99 && pid_ <= 0; ++n) {
            const std::string number = std::to_string(n);
            if (std::filesystem::exists("/tmp/.X11-unix/X" + number) ||
                std::filesystem::exists("/tmp/.X" + number + "-lock"))
                continue;
            display_ = ":" + number;
            pid_ = spawn({"Xvfb", display_, "-screen", "0",
                          std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp"});
            // Two tests side by side may both find a number free and start a server on it; the one whose
            // pid the lock file does not hold lost and tries the next number.
            if (pid_ > 0 && !ownsLock("/tmp/.X" + number + "-lock")) {
                kill(pid_, SIGTERM);
                waitFor(pid_);
                pid_ = -1;
            }
        }
        for (int i = 0; i < 100 && pid_ > 0 && !ready(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ~VirtualScreen() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitFor(pid_);
        }
    }
    bool ready() const { return std::filesystem::exists("/tmp/.X11-unix/X" + display_.substr(1)); }
    const std::string& display() const { return display_; }

private:
    // Whether the X server's lock file, once written, names our server.
    bool ownsLock(const std::string& lock) const {
        for (int i = 0; i < 100; ++i) {
            std::ifstream in(lock);
            long holder = 0;
            if (in >> holder) return holder == pid_;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    pid_t pid_ = -1;
    std::string display_;
};

// A virtual screen with DISPLAY pointing at it, and a world to draw in a window on it.
struct ScreenFixture {
    ScreenFixture(int width, int height)
        : screen(width, height), display("DISPLAY", screen.display().c_str()) {}
    // The whole screen as it shows now.
    PixelImage shot() {
        std::string file = f.assets.file("screen.png");
        EXPECT_EQ(waitFor(spawn({"import", "-display", screen.display(), "-window", "root", file})), 0);
        PixelImage image;
        std::string error;
        EXPECT_TRUE(loadImage(file, image, error)) << error;
        return image;
    }
    VirtualScreen screen;
    EnvOverride display;
    RenderFixture f;
};

TEST(Window, ShowsTheSameFrameAsTheOffscreenTarget) {
    constexpr int kW = 320, kH = 240;
    ScreenFixture s(kW, kH);
    if (!s.screen.ready()) GTEST_SKIP() << "Xvfb is not installed";
    RenderFixture& f = s.f;
    f.build(R"({"objects": [
      {"name": "Camera", "tag": "MainCamera", "position": [0, 3, -6], "rotation": [20, 0, 0],
       "components": [{"type": "Camera", "fields": {"backgroundColor": "#203040"}}]},
      {"name": "Sun", "rotation": [50, 30, 0], "components": [{"type": "Light"}]},
      {"name": "Ground", "components": [{"type": "MeshRenderer", "fields": {"mesh": "plane"}}]},
      {"name": "Cube", "position": [0, 0.5, 0], "components": [{"type": "MeshRenderer",
         "fields": {"material": {"color": "#ff0000"}}}]}]})");
    auto window = std::make_unique<Window>();
    ASSERT_TRUE(window->open(kW, kH, "Vanteroth")) << Log::captured().back();
    EXPECT_NE(window->id(), 0u);
    EXPECT_EQ(window->width(), kW);
    auto& rs = f.world.addSystem<RenderSystem>(std::move(window));
    ASSERT_TRUE(rs.ready());
    f.world.frame(1.0f / 60);
    f.world.frame(1.0f / 60);
    EXPECT_GT(rs.lastFrame().drawCalls, 0);

    PixelImage fromWindow = s.shot();

    OffscreenRenderer target;
    ASSERT_TRUE(target.open(kW, kH));
    target.render(f.world);
    PixelImage offscreen = target.readPixels();
    ASSERT_EQ(fromWindow.width, offscreen.width);
    ASSERT_EQ(fromWindow.height, offscreen.height);
    int differing = 0;
    for (size_t i = 0; i < offscreen.rgba.size(); i += 4)
        for (int c = 0; c < 3; ++c) differing += std::abs(offscreen.rgba[i + c] - fromWindow.rgba[i + c]) > 8;
    EXPECT_LT(differing, kW * kH / 200) << "the window and the off-screen target draw the same frame";
    Color cube = pixel(fromWindow, kW / 2.0f, kH / 2.0f - 10);
    EXPECT_GT(cube.r, 0.4f);
    EXPECT_LT(cube.g, 0.15f);
}

} // namespace

// Full screen covers the whole display and window mode gives the window back its size, on a display with no
// window manager too (where asking one for full screen changes nothing): every corner of the screen shows the
// game's picture in full screen, and the screen around the window shows again once it is a window.
TEST(Window, FullScreenCoversTheDisplayAndWindowModeGivesTheSizeBack) {
    constexpr int kW = 480, kH = 360;
    ScreenFixture s(kW, kH);
    if (!s.screen.ready()) GTEST_SKIP() << "Xvfb is not installed";
    RenderFixture& f = s.f;
    f.build(R"({"objects": [{"name": "Camera", "tag": "MainCamera",
       "components": [{"type": "Camera", "fields": {"backgroundColor": "#d02020"}}]}]})");
    auto opened = std::make_unique<Window>();
    ASSERT_TRUE(opened->open(240, 160, "Vanteroth")) << Log::captured().back();
    Window& window = *opened;
    auto& rs = f.world.addSystem<RenderSystem>(std::move(opened));
    ASSERT_TRUE(rs.ready());
    // The picture the screen shows once the X server has carried the window's change out.
    auto screenNow = [&] {
        for (int i = 0; i < 10; ++i) {
            SDL_PumpEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            f.world.frame(1.0f / 60);
        }
        return s.shot();
    };
    auto red = [](const PixelImage& image, float x, float y) { return pixel(image, x, y).r > 0.6f; };

    window.setFullscreen(true);
    EXPECT_TRUE(window.fullscreen());
    EXPECT_EQ(window.width(), kW);
    EXPECT_EQ(window.height(), kH);
    PixelImage full = screenNow();
    for (auto [x, y] : {std::pair{2.0f, 2.0f}, {kW - 3.0f, 2.0f}, {2.0f, kH - 3.0f}, {kW - 3.0f, kH - 3.0f}})
        EXPECT_TRUE(red(full, x, y)) << "corner " << x << "," << y;

    window.setFullscreen(false);
    EXPECT_EQ(window.width(), 240);
    EXPECT_EQ(window.height(), 160);
    PixelImage windowed = screenNow();
    EXPECT_TRUE(red(windowed, kW / 2.0f, kH / 2.0f)) << "the window is still shown";
    EXPECT_FALSE(red(windowed, 2, 2)) << "the screen around the window shows again";
}
