// The one cache of what the game loads from its asset folder: every kind of asset (sound clips, animation
// clips and controllers, meshes, collider shapes) is read in one go by the same reader, made once per file
// and shared; World::unloadUnusedAssets drops whatever only the cache still holds.
#pragma once

#include "Files.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <utility>

namespace vt {

// A file of the asset folder as the cache read it, handed to the function that makes the asset.
struct AssetFile {
    // As scene data names it, relative to the asset folder.
    std::string path;
    std::string bytes;
    // Why the file could not be read; empty when it was.
    std::string error;
    bool ok() const { return error.empty(); }
};

class AssetCache {
public:
    // The whole process shares one cache, as it shares one asset folder.
    static AssetCache& shared();

    // The asset of kind T made from the file at `path` (at most `maxBytes` long), read and made on the first
    // call only. `make(AssetFile&&)` returns the asset, or a stand-in when the file is unusable; what it
    // throws reaches the caller and nothing is kept, so that a later call tries again.
    template <class T, class Make>
    std::shared_ptr<const T> get(const std::string& path, size_t maxBytes, Make&& make) {
        std::lock_guard lock(mutex_);
        Key key{std::type_index(typeid(T)), fullPath(path)};
        if (auto it = entries_.find(key); it != entries_.end())
            return std::static_pointer_cast<const T>(it->second);
        AssetFile file = read(path, key.second, maxBytes);
        std::shared_ptr<const T> made = make(std::move(file));
        entries_.emplace(std::move(key), made);
        return made;
    }

    // Drops every asset that nothing outside the cache holds; returns how many went.
    size_t releaseUnused();
    // Drops everything, for a fresh start of the process's state.
    void clear();

private:
    // Keyed by the asset root too, so that tests with their own asset folders never see each other's files.
    using Key = std::pair<std::type_index, std::string>;
    static std::string fullPath(const std::string& path);
    static AssetFile read(const std::string& path, const std::string& full, size_t maxBytes);
    // Scenes may be parsed on a loading thread while the game runs. Recursive, since making one asset may
    // load others (a controller its clips).
    mutable std::recursive_mutex mutex_;
    std::map<Key, std::shared_ptr<const void>> entries_;
};

} // namespace vt
