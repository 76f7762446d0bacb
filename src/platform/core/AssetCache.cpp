// The asset cache behind AssetCache.h: its one file reader and the release of unused assets.
#include "AssetCache.h"

#include "ProcessState.h"
#include "World.h"

namespace vt {

AssetCache& AssetCache::shared() {
    static AssetCache cache;
    return cache;
}

namespace {
// A new run reads the files again, as a fresh process would (and reports a broken one again).
const ProcessReset resetSharedCache([] { AssetCache::shared().clear(); });
} // namespace

std::string AssetCache::fullPath(const std::string& path) {
    return Assets::path(path);
}

AssetFile AssetCache::read(const std::string& path, const std::string& full, size_t maxBytes) {
    AssetFile file;
    file.path = path;
    // Scene data names assets, and it never reaches outside the asset folder.
    if (path.empty() || path[0] == '/' || path.find("..") != std::string::npos)
        file.error = "not a path inside the asset folder";
    else
        readFile(full, file.bytes, file.error, maxBytes);
    return file;
}

size_t AssetCache::releaseUnused() {
    std::lock_guard lock(mutex_);
    size_t released = 0;
    // An asset may hold others (a controller its clips), so a pass can free what the next one drops.
    for (bool again = true; again;) {
        again = false;
        for (auto it = entries_.begin(); it != entries_.end();) {
            // A file that could not be used is remembered as null until now, and tried again next time.
            if (it->second.use_count() <= 1) {
                it = entries_.erase(it);
                ++released;
                again = true;
            } else {
                ++it;
            }
        }
    }
    return released;
}

void AssetCache::clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

} // namespace vt
