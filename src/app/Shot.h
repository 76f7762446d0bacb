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

// Runs the shot command; prints what went wrong and returns non-zero when no true picture could be taken.
int runShot(const ShotOptions& shot, SessionOptions session);

// Renders the world's current scene to a PNG at `path`. False, with `error` set, when the scene has neither a
// camera nor an interface (the picture would be only the clear colour) or nothing could be rendered or
// written.
bool writeShot(World& world, int width, int height, const std::string& path, std::string& error);

} // namespace vt
