// What the game asks of the operating system: the user data folder and the display follow the
// environment, and temporary folders are new, private and empty.
#include "platform/core/Os.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

using namespace vt;
namespace fs = std::filesystem;

namespace {

// Sets (or, for nullopt, unsets) environment variables for one test and puts them back afterwards.
class ScopedEnv {
public:
    void set(const char* name, std::optional<std::string> value) {
        const char* old = std::getenv(name);
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        apply(name, value);
    }
    ~ScopedEnv() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) apply(it->first, it->second);
    }

private:
    static void apply(const char* name, const std::optional<std::string>& value) {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

} // namespace

TEST(Os, UserDataFolderAndDisplayFollowTheEnvironment) {
    using V = std::optional<std::string>;
    struct Case {
        V xdg, home, display, wayland;
        std::string folder;
        bool hasDisplay;
    } cases[] = {
        {"/data", "/home/p", ":0", std::nullopt, "/data/vanteroth", true},
        {"", "/home/p", "", "wayland-0", "/home/p/.local/share/vanteroth", true},
        {std::nullopt, "/home/p", std::nullopt, "", "/home/p/.local/share/vanteroth", false},
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt, ".vanteroth", false},
    };
    for (const Case& c : cases) {
        ScopedEnv env;
        env.set("XDG_DATA_HOME", c.xdg);
        env.set("HOME", c.home);
        env.set("DISPLAY", c.display);
        env.set("WAYLAND_DISPLAY", c.wayland);
        EXPECT_EQ(userDataFolder("vanteroth"), c.folder);
        EXPECT_EQ(displayAvailable(), c.hasDisplay) << c.folder;
    }
}

TEST(Os, TempFoldersAreNewPrivateAndEmpty) {
    const std::string a = makeTempFolder("vt-os-"), b = makeTempFolder("vt-os-");
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    EXPECT_NE(a, b);
    for (const std::string& dir : {a, b}) {
        EXPECT_TRUE(fs::path(dir).filename().string().starts_with("vt-os-")) << dir;
        EXPECT_TRUE(fs::is_empty(dir)) << dir;
        EXPECT_EQ(fs::status(dir).permissions() & fs::perms::all, fs::perms::owner_all) << dir;
        fs::remove_all(dir);
    }
    // A prefix that leads into a folder that does not exist gives no folder.
    EXPECT_EQ(makeTempFolder("no-such-folder-here/vt-os-"), "");
}
