// A run's own player-data folder when none was asked for: headless runs and the navigation bake load scenes
// whose services write player data, and must leave the player's own folder alone.
#pragma once

#include "platform/core/Os.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace vt {

class ScratchDataDir {
public:
    // Fills `dataDir` with a fresh temporary folder when it is empty; `ok()` is false when none can be made.
    ScratchDataDir(std::string& dataDir, const std::string& prefix) {
        if (!dataDir.empty()) return;
        path_ = makeTempFolder(prefix);
        failed_ = path_.empty();
        dataDir = path_;
    }
    ~ScratchDataDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    ScratchDataDir(const ScratchDataDir&) = delete;
    ScratchDataDir& operator=(const ScratchDataDir&) = delete;
    bool ok() const { return !failed_; }

private:
    std::string path_;
    bool failed_ = false;
};

} // namespace vt
