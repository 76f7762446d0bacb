// Recorded play: the input the game saw and the frame times of a run in the window, written as a scenario
// script that the runner replays to the same state, so that a player's bug report becomes a test.
#pragma once

#include "platform/core/InputState.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vt {

class World;

class PlayRecorder {
public:
    // Recording starts with the first scene that holds the hero; `seed` is the random seed it restarts.
    // From here on the world's input logs its changes for the recorder to take.
    PlayRecorder(World& world, uint64_t seed);
    ~PlayRecorder();
    PlayRecorder(const PlayRecorder&) = delete;
    PlayRecorder& operator=(const PlayRecorder&) = delete;

    // Before each frame, with that frame's input already written: starts the recording once the hero's
    // scene is up, and takes down every change since the previous frame in the order it was written, so
    // that a tap inside one long frame replays as that tap.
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
    // Input changes not yet written as steps.
    std::vector<InputChange> pending_;
    int frames_ = 0;
    static constexpr int kCheckpointFrames = 60;
};

} // namespace vt
