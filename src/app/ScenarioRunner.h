// The scenario runner: plays the game headless from a JSON script (a start point, preset preferences, a seed
// and a timeline of inputs, prints and expectations) and reports each step as a JSON line.
#pragma once

#include "app/GameSession.h"

#include <ostream>
#include <string>

namespace vt {

class ScenarioRunner {
public:
    enum Exit { Passed = 0, Failed = 1, CannotRun = 2 };

    // Runs the script at `path`. `options.dataDir` empty means a fresh temporary folder, removed afterwards.
    static int runFile(const std::string& path, SessionOptions options, std::ostream& out);
    static int runText(const std::string& text, const std::string& name, SessionOptions options,
                       std::ostream& out);
};

} // namespace vt
