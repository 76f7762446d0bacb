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

// Whether the window holds the mouse for looking around: in play while the hero's camera looks, with neither
// the splash video nor an advert over the game. The pointer is the player's again on pause, in menus and
// dialogs, and over an advert whose reward has already resumed play beneath it, so that its close button can
// be clicked.
bool mouseLooks(World& world, bool videoPlaying);

} // namespace vt
