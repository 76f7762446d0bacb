// The desktop game: a window with keyboard, mouse, gamepad and sound.
#pragma once

#include "app/GameSession.h"

#include <string>

namespace vt {

struct DesktopOptions {
    // The window's size; 0 takes the size from the player's settings.
    int width = 0, height = 0;
    // Skips the splash, prints the time from launch to the first frame of the main menu, and quits.
    bool startupReport = false;
    // Where to write the run, from the hero's scene on, as a scenario script; empty for none.
    std::string record;
};

// Runs until the window closes; 1 when there is no display or the renderer cannot start.
int runDesktop(const DesktopOptions& options, const SessionOptions& session);

} // namespace vt
