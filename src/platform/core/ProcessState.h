// Values that exist once per process (the shared game state, the log capture, log-once flags, fallbacks)
// and that a fresh run must not inherit: each owner registers how to reset its own next to the value.
#pragma once

namespace vt {

// Gives every registered process-wide value its start-up value again. The scenario runner calls it before
// each script and the test fixtures before each case, so runs in one process see what a fresh process sees.
// Object instance ids are not reset: they only need to be unique, and an object from an earlier run that is
// still alive would collide with a restarted counter.
void resetProcessState();

// Registers `reset` with resetProcessState(); meant for a namespace-scope constant beside the value.
class ProcessReset {
public:
    explicit ProcessReset(void (*reset)());
};

} // namespace vt
