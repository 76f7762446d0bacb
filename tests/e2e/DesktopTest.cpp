// The real game binary in a real window under Xvfb, driven with real key presses from xdotool and looked at
// through screenshots.
#include "common/TempDir.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

int shell(const std::string& cmd) {
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string capture(const std::string& cmd) {
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    pclose(p);
    return out;
}

// One pixel of a screenshot, at a fraction of its width and height, as 0..1 channels.
struct Rgb {
    double r = -1, g = -1, b = -1;
};
Rgb pixelAt(const std::string& png, double fx, double fy) {
    std::string s =
        capture("convert " + png + " -format '%[fx:p{w*" + std::to_string(fx) + ",h*" + std::to_string(fy) +
                "}.r] %[fx:p{w*" + std::to_string(fx) + ",h*" + std::to_string(fy) + "}.g] %[fx:p{w*" +
                std::to_string(fx) + ",h*" + std::to_string(fy) + "}.b]' info:");
    Rgb c;
    std::sscanf(s.c_str(), "%lf %lf %lf", &c.r, &c.g, &c.b);
    return c;
}

// Mean and spread of a screenshot's colours, from ImageMagick.
struct Picture {
    double mean = -1, deviation = -1;
};
Picture measure(const std::string& png) {
    Picture p;
    std::string s =
        capture("convert " + png + " -colorspace Gray -format '%[fx:mean] %[fx:standard_deviation]' info:");
    std::sscanf(s.c_str(), "%lf %lf", &p.mean, &p.deviation);
    return p;
}

// A private X server on a display number it picks itself.
class Display {
public:
    Display() {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24", "-nolisten", "tcp",
                   nullptr);
            _exit(127);
        }
        close(fds[1]);
        char buf[32] = {};
        ssize_t n = read(fds[0], buf, sizeof buf - 1);
        close(fds[0]);
        if (n > 0)
            display_ = ":" + std::string(buf, static_cast<size_t>(n)).substr(0, std::string(buf).find('\n'));
    }
    ~Display() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& name() const { return display_; }

private:
    std::string display_;
    pid_t pid_ = -1;
};

TEST(Desktop, WithoutADisplayPlaySaysSoAndFails) {
    vt::test::TempDir data;
    std::string out =
        capture("env -u DISPLAY -u WAYLAND_DISPLAY " VT_BINARY_DIR "/vanteroth play --data-dir " +
                data.path() + " 2>&1; echo exit=$?");
    EXPECT_NE(out.find("no display"), std::string::npos) << out;
    EXPECT_EQ(out.find("exit=0"), std::string::npos) << out;
}

TEST(Desktop, TheSplashPlaysInAWindowAndAKeyEndsIt) {
    if (shell(
            "command -v Xvfb >/dev/null && command -v xdotool >/dev/null && command -v convert >/dev/null") !=
        0)
        GTEST_SKIP() << "Xvfb, xdotool and ImageMagick are needed";
    Display display;
    vt::test::TempDir data;
    std::string env = "DISPLAY=" + display.name() + " ";
    pid_t game = fork();
    if (game == 0) {
        setenv("DISPLAY", display.name().c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        execl(VT_BINARY_DIR "/vanteroth", "vanteroth", "play", "--data-dir", data.path().c_str(), "--size",
              "640x360", nullptr);
        _exit(127);
    }
    std::string window;
    for (int i = 0; i < 50 && window.empty(); ++i) {
        std::this_thread::sleep_for(100ms);
        window = capture(env + "xdotool search --name Vanteroth 2>/dev/null | head -n 1");
    }
    ASSERT_FALSE(window.empty()) << "no window appeared";
    window.erase(window.find_last_not_of("\n") + 1);
    // Wait for the splash card (a title and a gold line on a dark ground) to be on screen.
    std::string splash = data.file("splash.png"), after = data.file("after.png");
    Picture during;
    for (int i = 0; i < 30 && during.deviation < 0.02; ++i) {
        std::this_thread::sleep_for(100ms);
        ASSERT_EQ(shell(env + "import -window root " + splash), 0);
        during = measure(splash);
    }
    EXPECT_GT(during.deviation, 0.02) << "the splash frame is not a flat colour";
    // A key ends the three-second film at once and the main menu shows, its red button below the middle.
    auto pressed = std::chrono::steady_clock::now();
    ASSERT_EQ(shell(env + "xdotool windowfocus --sync " + window + " key space"), 0);
    auto isMenu = [](const Rgb& c) { return c.r > c.g + 0.2 && c.r > c.b + 0.2; };
    Rgb button;
    while (!isMenu(button) && std::chrono::steady_clock::now() - pressed < 1500ms) {
        std::this_thread::sleep_for(100ms);
        ASSERT_EQ(shell(env + "import -window " + window + " " + after), 0);
        button = pixelAt(after, 0.5, 0.58);
    }
    EXPECT_TRUE(isMenu(button)) << "the key press ended the video and the menu shows: " << button.r << " "
                                << button.g << " " << button.b;
    // A real click on the button opens the training yard: sky above, stone below.
    ASSERT_EQ(shell(env + "xdotool mousemove --window " + window + " 320 209 click 1"), 0);
    std::string yard = data.file("yard.png");
    Rgb sky;
    auto clicked = std::chrono::steady_clock::now();
    while (!(sky.b > sky.r + 0.05) && std::chrono::steady_clock::now() - clicked < 5s) {
        std::this_thread::sleep_for(200ms);
        ASSERT_EQ(shell(env + "import -window " + window + " " + yard), 0);
        sky = pixelAt(yard, 0.5, 0.05);
    }
    EXPECT_GT(sky.b, sky.r + 0.05) << "the yard's sky shows after the click";
    kill(game, SIGTERM);
    int status = 0;
    waitpid(game, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the game ends cleanly when asked to quit";
}

} // namespace
