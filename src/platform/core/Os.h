// The little the game asks of the operating system, kept here so that nothing above the engine layer calls
// it directly and a port to another system replaces this one file.
#pragma once

#include <string>
#include <vector>

namespace vt {

// The value of the environment variable `name`; empty when it is unset.
std::string environmentValue(const char* name);

// Where `app` keeps its player's saved data: under $XDG_DATA_HOME, else under ~/.local/share, else in a dot
// folder of the working directory.
std::string userDataFolder(const std::string& app);

// Whether a display server (X11 or Wayland) is named, so that a window can open on it.
bool displayAvailable();

// Makes a new, empty folder that only this user may enter, in the system's temporary folder, its name
// starting with `prefix`. Returns its path, or an empty string when none can be made.
std::string makeTempFolder(const std::string& prefix);

// Starts the program `argv[0]` (looked up on the PATH) with exactly these arguments, never through a shell,
// so that nothing in them is run as a command; it is reaped in the background without the game waiting on it.
// False when it cannot be started (no such program).
bool startProgram(const std::vector<std::string>& argv);

} // namespace vt
