// The desktop game: a window with keyboard, mouse, gamepad and sound.
#pragma once

#include "app/GameSession.h"

namespace vt {

struct DesktopOptions {
    int width = 1280, height = 720;
    // Skips the splash, prints the time from launch to the first frame of the main menu, and quits.
    bool startupReport = false;
};

// Runs until the window closes; 1 when there is no display or the renderer cannot start.
int runDesktop(const DesktopOptions& options, const SessionOptions& session);

} // namespace vt
