// What the level's weapons ask of the in-level HUD: a warning line for the player. The HUD implements it on
// its component (tagged "HUD"); without one the warning is only logged.
#pragma once

#include <string>

class UserWarnings {
public:
    virtual ~UserWarnings() = default;
    virtual void showWarnningForUser(const std::string& text) = 0;
};
