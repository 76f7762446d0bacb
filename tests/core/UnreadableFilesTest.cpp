// Every loader of the user data folder and the assets refuses a device or a file far larger than any of ours
// with a clear reason, at once, instead of reading it until memory runs out.
#include "core/CoreTestSupport.h"
#include "platform/core/Files.h"
#include "platform/input/KeyBindings.h"
#include "platform/nav/NavMesh.h"
#include "platform/prefs/Prefs.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace vt;
using namespace vt::test;

namespace {

// Turns `path` into a link to /dev/zero, a named pipe that nobody writes (opening it to read would wait
// for a writer for ever), or a sparse file of `bytes`, which takes no room on disk.
enum class Bad { Device, Pipe, Oversized };
void spoil(const std::string& path, Bad how, size_t bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::filesystem::remove(path);
    if (how == Bad::Device) {
        std::filesystem::create_symlink("/dev/zero", path);
    } else if (how == Bad::Pipe) {
        mkfifo(path.c_str(), 0600);
    } else {
        std::ofstream(path) << "{}";
        std::filesystem::resize_file(path, bytes + 1);
    }
}

TEST(UnreadableFiles, DevicesAndOversizedFilesAreRefusedWithTheReason) {
    struct Loader {
        const char* name;
        const char* file;
        size_t cap;
        // Loads the file and says whether the loader refused it (and kept going).
        std::function<bool(World&, const std::string&)> refuses;
    } loaders[] = {
        {"key bindings", "input.json", kMaxSettingsFileBytes,
         [](World&, const std::string& p) { return KeyBindings::load(p) == KeyBindings::defaults(); }},
        {"scene", "scenes/Bad.json", kMaxDataFileBytes,
         [](World& w, const std::string&) { return !w.loadSceneNow("Bad"); }},
        {"template", "templates/bad.json", kMaxDataFileBytes,
         [](World& w, const std::string&) { return w.loadTemplate("templates/bad.json") == nullptr; }},
        {"navigation bake", "nav/level.navmesh", kMaxDataFileBytes,
         [](World&, const std::string& p) { return NavMesh::load(p, 0) == nullptr; }},
        {"preferences", "prefs.sqlite", kMaxDataFileBytes,
         [](World&, const std::string& p) { return PrefsStore(p).setAside().has_value(); }},
    };
    for (const Loader& l : loaders) {
        for (Bad how : {Bad::Device, Bad::Pipe, Bad::Oversized}) {
            WorldFixture f;
            const std::string path = f.assets.file(l.file);
            spoil(path, how, l.cap);
            const std::string why = how != Bad::Oversized ? "not a regular file"
                                                          : "larger than " + std::to_string(l.cap) + " bytes";
            EXPECT_TRUE(l.refuses(f.world, path)) << l.name << ": " << why;
            EXPECT_TRUE(Log::contains(why)) << l.name << ": the log names the reason, " << why;
        }
    }
}

} // namespace
