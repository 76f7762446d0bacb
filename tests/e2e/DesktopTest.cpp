// The real game binary in a real window under Xvfb, driven with real key presses from xdotool and looked at
// through screenshots.
#include "common/TempDir.h"

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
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
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24", "-nolisten",
                   "tcp", nullptr);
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

bool toolsPresent() {
    return shell("command -v Xvfb >/dev/null && command -v xdotool >/dev/null && command -v convert "
                 ">/dev/null") == 0;
}

// A place on the 1280 × 720 layout that the menus are designed on, from the top left; the windows below keep
// that shape, so a place scales with the window.
struct Spot {
    double x, y;
};

// A button of the menus: its centre and width on the layout. Its colour is read beside the left edge,
// clear of the caption.
struct Place {
    Spot centre;
    double width;
    Spot side() const { return {centre.x - width / 2 + 8, centre.y}; }
};

// The buttons the journeys below press, where the menus put them.
const Place kAccept{{380, 545}, 240}, kClaim{{490, 530}, 260}, kCloseRewards{{790, 530}, 260};
const Place kPlay{{310, 275}, 420}, kTrainingYard{{310, 375}, 420};
const Place kChooseMission{{1090, 640}, 300}, kPreviousNinja{{120, 360}, 90}, kPlayLevel{{1090, 640}, 300};
// The level's own menus: its objective and its pause.
const Place kObjectivePlay{{640, 530}, 420}, kPausedHome{{640, 520}, 420};

// Corners of the first two level buttons: the first carries the selection mark, the second its lock.
const Spot kLevel0Corner{290, 198}, kLevel1Corner{440, 198};

// The game in its own window on a private display, with its own user data. Screenshots go to the data
// folder, or to VT_E2E_SHOTS when that names a folder, to be looked at.
class Game {
public:
    Game(const Display& display, const vt::test::TempDir& data, int width, int height)
        : env_("DISPLAY=" + display.name() + " "), data_(data), width_(width), height_(height) {
        const char* keep = std::getenv("VT_E2E_SHOTS");
        shots_ = keep && *keep ? keep : data.path();
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        pid_ = fork();
        if (pid_ == 0) {
            setenv("DISPLAY", display.name().c_str(), 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            execl(VT_BINARY_DIR "/vanteroth", "vanteroth", "play", "--data-dir", data.path().c_str(),
                  "--size", size.c_str(), nullptr);
            _exit(127);
        }
        for (int i = 0; i < 100 && window_.empty(); ++i) {
            std::this_thread::sleep_for(100ms);
            window_ = capture(env_ + "xdotool search --name Vanteroth 2>/dev/null | head -n 1");
        }
        if (!window_.empty()) window_.erase(window_.find_last_not_of("\n") + 1);
    }
    ~Game() {
        if (pid_ > 0) quit();
    }
    bool hasWindow() const { return !window_.empty(); }

    // A screenshot of the window under this name; its path.
    std::string shot(const std::string& name) {
        const std::string png = shots_ + "/" + name + ".png";
        shell(env_ + "import -window " + window_ + " " + png);
        return png;
    }
    Rgb colourAt(Spot s, const std::string& name = "now") {
        return pixelAt(shot(name), s.x / 1280, s.y / 720);
    }
    void key(const std::string& k) { shell(env_ + "xdotool windowfocus --sync " + window_ + " key " + k); }
    void click(Spot s) {
        shell(env_ + "xdotool mousemove --window " + window_ + " " +
              std::to_string(int(s.x * width_ / 1280)) + " " + std::to_string(int(s.y * height_ / 720)) +
              " click 1");
    }
    // Waits until the check holds, taking a fresh look about every 200 ms.
    bool waitFor(const std::function<bool()>& check, std::chrono::seconds timeout) {
        const auto until = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < until) {
            if (check()) return true;
            std::this_thread::sleep_for(200ms);
        }
        return check();
    }
    // Taps a direction key until the button shows the focus highlight.
    bool focusWith(const std::string& k, Place b) {
        for (int i = 0; i < 12; ++i) {
            key(k);
            std::this_thread::sleep_for(150ms);
            if (highlighted(colourAt(b.side()))) return true;
        }
        return false;
    }
    // Waits until the button shows in its colour.
    bool shows(Place b, const std::string& name, bool (*colour)(const Rgb&)) {
        return waitFor([&] { return colour(colourAt(b.side(), name)); }, 30s);
    }
    // Presses space until the splash has given way to the consent dialog of a first start.
    bool skipSplash(const std::string& name) {
        return waitFor(
            [&] {
                key("space");
                return green(colourAt(kAccept.side(), name));
            },
            30s);
    }
    // Accepts the consent and closes the daily reward with clicks, then waits for the main screen.
    bool clickThroughFirstStart(const std::string& name) {
        click(kAccept.side());
        if (!shows(kClaim, name + "-rewards", green)) return false;
        click(kCloseRewards.side());
        return shows(kPlay, name + "-main", red);
    }
    // Moves the focus to the button with a direction key and presses it with Return.
    bool press(const std::string& direction, Place b) {
        if (!focusWith(direction, b)) return false;
        key("Return");
        return true;
    }
    // The level screen of a first start: level 1 marked as chosen, level 2 darkened by its lock.
    bool levelScreenShown(const std::string& name) {
        const std::string png = shot(name);
        return brightness(pixelAt(png, kLevel0Corner.x / 1280, kLevel0Corner.y / 720)) >
               brightness(pixelAt(png, kLevel1Corner.x / 1280, kLevel1Corner.y / 720)) + 0.1;
    }
    // The names the analytics log holds so far.
    std::string events() const { return capture("cat " + data_.file("analytics.jsonl") + " 2>/dev/null"); }
    // Asks the game to quit as the desktop does; whether it then ended cleanly.
    bool quit() {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    static bool highlighted(const Rgb& c) {
        return std::fabs(c.r - 0.8) < 0.08 && std::fabs(c.g - 0.42) < 0.08 && std::fabs(c.b - 0.08) < 0.08;
    }
    static bool green(const Rgb& c) { return c.g > c.r + 0.12 && c.g > c.b + 0.12; }
    static bool red(const Rgb& c) { return c.r > c.g + 0.2 && c.r > c.b + 0.2; }
    static double brightness(const Rgb& c) { return (c.r + c.g + c.b) / 3; }

private:
    std::string env_;
    const vt::test::TempDir& data_;
    int width_, height_;
    std::string shots_;
    std::string window_;
    pid_t pid_ = -1;
};

TEST(Desktop, TheSplashPlaysInAWindowAndAKeyEndsIt) {
    if (!toolsPresent()) GTEST_SKIP() << "Xvfb, xdotool and ImageMagick are needed";
    Display display;
    vt::test::TempDir data;
    Game game(display, data, 640, 360);
    ASSERT_TRUE(game.hasWindow()) << "no window appeared";
    // Wait for the splash card (a title and a gold line on a dark ground) to be on screen.
    Picture during;
    for (int i = 0; i < 30 && during.deviation < 0.02; ++i) {
        std::this_thread::sleep_for(100ms);
        during = measure(game.shot("splash"));
    }
    EXPECT_GT(during.deviation, 0.02) << "the splash frame is not a flat colour";
    // A key ends the three-second film at once and the menu shows, the consent dialog over it at the first
    // start.
    auto pressed = std::chrono::steady_clock::now();
    game.key("space");
    EXPECT_TRUE(game.waitFor([&] { return Game::green(game.colourAt(kAccept.side(), "consent")); }, 5s))
        << "the key press ended the video and the consent dialog shows";
    EXPECT_LT(std::chrono::steady_clock::now() - pressed, 5s);
    // Real clicks answer it, close the daily reward and open the training yard: sky above, stone below.
    ASSERT_TRUE(game.clickThroughFirstStart("splash"));
    game.click(kTrainingYard.side());
    EXPECT_TRUE(game.waitFor(
        [&] {
            const Rgb sky = game.colourAt({640, 36}, "yard");
            return sky.b > sky.r + 0.05;
        },
        20s))
        << "the yard's sky shows after the click";
    EXPECT_TRUE(game.quit()) << "the game ends cleanly when asked to quit";
}

// A fresh install's game in a 960 × 540 window, past its splash, the consent dialog showing.
class FirstStart : public ::testing::Test {
protected:
    void SetUp() override {
        if (!toolsPresent()) GTEST_SKIP() << "Xvfb, xdotool and ImageMagick are needed";
        game = std::make_unique<Game>(display, data, 960, 540);
        ASSERT_TRUE(game->hasWindow()) << "no window appeared";
        ASSERT_TRUE(game->skipSplash("first-start-consent"));
    }
    Display display;
    vt::test::TempDir data;
    std::unique_ptr<Game> game;
};

// From the first start to a level with keys alone: the consent, the daily reward, the character screen with
// the priest's blessing, the level screen and back out of each, then into level 0 and home from its pause.
TEST_F(FirstStart, KeysAloneLeadThroughEveryMenuIntoALevelAndHomeAgain) {
    Game& game = *this->game;

    ASSERT_TRUE(game.focusWith("Down", kAccept)) << "the focus reaches the consent dialog's accept button";
    game.shot("keys-consent-focused");
    game.key("Return");
    ASSERT_TRUE(game.shows(kClaim, "keys-rewards", Game::green));
    ASSERT_TRUE(game.press("Down", kClaim));
    EXPECT_TRUE(game.waitFor([&] { return !Game::green(game.colourAt(kClaim.side(), "keys-claimed")); }, 10s))
        << "today's reward is claimed and its button goes grey";
    ASSERT_TRUE(game.press("Right", kCloseRewards));
    ASSERT_TRUE(game.shows(kPlay, "keys-main", Game::red));

    // The character screen opens with the priest; back is ignored until his blessing ends.
    ASSERT_TRUE(game.press("Down", kPlay));
    ASSERT_TRUE(game.shows(kChooseMission, "keys-priest", Game::green));
    game.key("Escape");
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(Game::green(game.colourAt(kChooseMission.side(), "keys-priest-back")))
        << "back does nothing while the priest blesses the ninja";
    EXPECT_TRUE(game.waitFor(
        [&] {
            game.key("Escape");
            std::this_thread::sleep_for(800ms);
            return Game::red(game.colourAt(kPlay.side(), "keys-after-priest"));
        },
        90s))
        << "once the blessing is over, back leads to the main screen";

    // Main → character → level screen, and back out of each.
    ASSERT_TRUE(game.press("Down", kPlay));
    ASSERT_TRUE(game.shows(kPreviousNinja, "keys-character", Game::red));
    ASSERT_TRUE(game.press("Down", kChooseMission));
    EXPECT_TRUE(game.waitFor([&] { return game.levelScreenShown("keys-levels"); }, 30s))
        << "the level screen shows level 1 chosen and level 2 locked";
    game.key("Escape");
    ASSERT_TRUE(game.shows(kPreviousNinja, "keys-back-to-character", Game::red));
    game.key("Escape");
    ASSERT_TRUE(game.shows(kPlay, "keys-back-to-main", Game::red));

    // And into level 0.
    ASSERT_TRUE(game.press("Down", kPlay));
    ASSERT_TRUE(game.shows(kPreviousNinja, "keys-character-again", Game::red));
    ASSERT_TRUE(game.press("Down", kChooseMission));
    ASSERT_TRUE(game.waitFor([&] { return game.levelScreenShown("keys-levels-again"); }, 30s));
    ASSERT_TRUE(game.press("Down", kPlayLevel)) << "the focus reaches the level screen's play button";
    EXPECT_TRUE(game.waitFor(
        [&] {
            const Rgb c = game.colourAt(kPlayLevel.side(), "keys-level");
            return !Game::green(c) && !Game::highlighted(c) &&
                   game.events().find("E1_Lvl_0") != std::string::npos;
        },
        60s))
        << "level 0 starts and the menu is gone";

    // Out of the level as a player leaves it: past its objective, paused, home.
    ASSERT_TRUE(game.waitFor(
        [&] { return Game::green(game.colourAt(kObjectivePlay.side(), "keys-objective")); }, 90s))
        << "the level opens on its objective";
    ASSERT_TRUE(game.press("Down", kObjectivePlay));
    ASSERT_TRUE(game.waitFor(
        [&] { return !Game::green(game.colourAt(kObjectivePlay.side(), "keys-playing")); }, 30s));
    game.key("Escape");
    ASSERT_TRUE(game.shows(kPausedHome, "keys-paused", Game::red));
    ASSERT_TRUE(game.press("Down", kPausedHome));
    EXPECT_TRUE(game.waitFor([&] { return Game::red(game.colourAt(kPlay.side(), "keys-home")); }, 90s))
        << "home leads back to the main screen";
    EXPECT_TRUE(game.quit());
}

// The same way in with real clicks only.
TEST_F(FirstStart, ClicksLeadFromTheMainScreenIntoLevelZero) {
    Game& game = *this->game;
    ASSERT_TRUE(game.clickThroughFirstStart("clicks"));
    game.click(kPlay.side());
    // The priest's overlay takes the clicks until his blessing ends; then the next click leads on.
    EXPECT_TRUE(game.waitFor(
        [&] {
            game.click(kChooseMission.side());
            std::this_thread::sleep_for(500ms);
            return game.levelScreenShown("clicks-levels");
        },
        90s));
    game.click(kPlayLevel.side());
    EXPECT_TRUE(game.waitFor(
        [&] {
            return !Game::green(game.colourAt(kPlayLevel.side(), "clicks-level")) &&
                   game.events().find("E1_Lvl_0") != std::string::npos;
        },
        60s))
        << "level 0 starts and the menu is gone";
    EXPECT_TRUE(game.quit());
}

} // namespace
