// Pictures of the interface, read once from PNG files under the asset folder through the asset cache.
#pragma once

#include "platform/render/DrawList.h"
#include "platform/ui/UseClock.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace vt {

class SpriteCache {
public:
    // The picture at `path`, or null (logged once per file) when it cannot be read.
    const UiTexture* get(const std::string& path);
    // Whether `path` has been asked for already, read or found unreadable (no file is read).
    bool has(const std::string& path) const { return sprites_.count(path) != 0; }
    size_t size() const { return sprites_.size(); }
    // Starts a frame's drawing: what it asks for counts as used.
    void nextFrame() { clock_.nextFrame(); }
    // Lets go of the pictures that no frame since the release before asked for, so that the asset cache can
    // free them; the files that cannot be read stay known, to be logged once. Returns how many went.
    size_t releaseUnused();

private:
    struct Sprite {
        std::shared_ptr<const UiTexture> texture;
        uint64_t lastUsed = 0;
    };
    std::map<std::string, Sprite> sprites_;
    UseClock clock_;
};

} // namespace vt
