// Recorded play: the input the game saw and the frame times of a run in the window, written as a scenario
// script that the runner replays to the same state, so that a player's bug report becomes a test.
#pragma once

#include "platform/core/Math.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace vt {

class World;

class PlayRecorder {
public:
    // Recording starts with the first scene that holds the hero; `seed` is the random seed it restarts.
    PlayRecorder(World& world, uint64_t seed) : world_(world), seed_(seed) {}

    // Before each frame, with that frame's input already written: starts the recording once the hero's
    // scene is up, and takes down what changed since the previous frame.
    void beforeFrame(float unscaledDt);
    bool recording() const { return started_; }
    // The script: the scene, the seed, the input and frame steps, and the hero's final position expected
    // within a centimetre. False with `error` when nothing was recorded or the file cannot be written.
    bool write(const std::string& path, std::string& error) const;

private:
    void begin();

    World& world_;
    uint64_t seed_;
    bool started_ = false;
    std::string scene_;
    // One JSON text per step.
    std::vector<std::string> steps_;
    std::map<std::string, float> axes_;
    std::set<std::string> buttons_, keys_;
    int frames_ = 0;
    static constexpr int kCheckpointFrames = 60;
};

} // namespace vt
