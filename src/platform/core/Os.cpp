// The operating-system calls behind Os.h, for Linux desktops.
#include "Os.h"

#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

// Wraps environment lookups, folder choice and process launching in free functions that keep no
// state between calls and report failure as an empty string or false. The folder and display
// functions read variables through environmentValue(), so a variable set to nothing counts the
// same as an unset one.
extern char** environ;

namespace vt {

std::string environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string userDataFolder(const std::string& app) {
    if (std::string xdg = environmentValue("XDG_DATA_HOME"); !xdg.empty()) return xdg + "/" + app;
    if (std::string home = environmentValue("HOME"); !home.empty()) return home + "/.local/share/" + app;
    return "." + app;
}

bool displayAvailable() {
    return !environmentValue("DISPLAY").empty() || !environmentValue("WAYLAND_DISPLAY").empty();
}

std::string makeTempFolder(const std::string& prefix) {
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
    if (ec) return "";
    // mkdtemp makes the folder with mode 0700 and never reuses an existing one.
    std::string pattern = (dir / (prefix + "XXXXXX")).string();
    return mkdtemp(pattern.data()) ? pattern : "";
}

bool startProgram(const std::vector<std::string>& argv) {
    if (argv.empty()) return false;
    std::vector<std::string> args = argv;
    // posix_spawnp takes writable char pointers ended by a null one. They point into the strings
    // of args, so args must not change until the call returns.
    std::vector<char*> pointers;
    for (std::string& a : args) pointers.push_back(a.data());
    pointers.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, pointers[0], nullptr, nullptr, pointers.data(), environ) != 0) return false;
    // Waiting for the child collects its exit status, without which it would stay a zombie; the
    // thread is detached so that the caller returns at once.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

} // namespace vt
