// The clock by which the interface's caches tell what is still in use: frames of drawing, and the frame of
// the latest release.
#pragma once

#include <cstdint>

namespace vt {

class UseClock {
public:
    // Starts a frame's drawing: what it asks for counts as used now.
    void nextFrame() { ++frame_; }
    uint64_t now() const { return frame_; }
    // Whether an entry last used at `lastUsed` goes at the release under way: when no frame has asked for it
    // since the release before. The scene between two others (the loading screen) asks for little, and the
    // scene after it mostly asks again for what the one before had (the same text sizes, frames and
    // buttons), so an entry sits through one release unused and goes at the second.
    bool unused(uint64_t lastUsed) const { return lastUsed < lastRelease_; }
    // Ends a release: from now on the frames until the next one count.
    void released() { lastRelease_ = frame_; }

private:
    uint64_t frame_ = 0;
    uint64_t lastRelease_ = 0;
};

} // namespace vt
