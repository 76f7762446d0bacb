// The start scene's splash: plays the studio film, then loads the scene that the game state names (the main
// menu at start-up).
#pragma once

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

#include <string>

class GameSplash : public vt::Component {
public:
    // File under assets/video/; empty (null in scene data) plays nothing.
    std::string videoName = "Lumora.mp4";

    void start() override;
    // Waits 0.01 seconds, then loads GameConstants::currentScene at once.
    vt::Routine showSplash();
};
