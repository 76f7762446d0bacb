// The shot command: renders a scene or a level off-screen to a PNG.
#pragma once

#include "app/GameSession.h"

#include <string>

namespace vt {

struct ShotOptions {
    std::string scene = "Mec_CharSys_01";
    // A story level (or the dungeon level list with `dungeon`) built in the gameplay scene; -1: `scene`.
    int level = -1;
    bool dungeon = false;
    // Seconds of play before the picture is taken.
    float atSeconds = 0;
    int width = 1280, height = 720;
    std::string out;
};

int runShot(const ShotOptions& shot, SessionOptions session);

} // namespace vt
