// Test helpers for timed scripts: a quiet log, and a component that runs each action in the update of the
// first frame whose game time has reached the action's time, as game code would.
#pragma once

#include "platform/core/Log.h"
#include "platform/core/World.h"

#include <functional>
#include <utility>
#include <vector>

namespace vt::test {

inline bool quietLog() {
    Log::setEcho(false);
    Log::clearCapture();
    return true;
}

class Cues : public Component {
public:
    std::vector<std::pair<double, std::function<void()>>> cues;
    void update() override {
        for (auto& [at, action] : cues)
            if (action && time().time >= at - 1e-9) std::exchange(action, nullptr)();
    }
};

} // namespace vt::test
