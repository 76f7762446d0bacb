// The scenario runner: plays the game headless from a JSON script (a start point, preset preferences, a seed
// and a timeline of inputs, prints and expectations) and reports each step as a JSON line.
#pragma once

#include "app/GameSession.h"

#include <functional>
#include <ostream>
#include <string>

namespace vt {

class ScenarioRunner {
public:
    enum Exit { Passed = 0, Failed = 1, CannotRun = 2 };

    // Called before every frame the script runs, with the frames run so far; returning false stops the run
    // there, wherever the script has got to, with a "stopped" result. Benchmarks use it to change the world
    // once play has begun and to measure an exact number of frames of a bot's play.
    using FrameHook = std::function<bool(World&, int framesRun)>;

    // Runs the script at `path`. `options.dataDir` empty means a fresh temporary folder, removed afterwards.
    static int runFile(const std::string& path, SessionOptions options, std::ostream& out,
                       const FrameHook& beforeFrame = {});
    static int runText(const std::string& text, const std::string& name, SessionOptions options,
                       std::ostream& out, const FrameHook& beforeFrame = {});
};

} // namespace vt
