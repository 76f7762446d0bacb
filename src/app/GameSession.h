// One run of the game: the user data folder, the preferences store, the analytics sink and the world with
// the engine services installed for the chosen mode.
#pragma once

#include "platform/core/World.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/Analytics.h"

#include <memory>
#include <string>

namespace vt {

struct SessionOptions {
    // Empty: $XDG_DATA_HOME/vanteroth, else ~/.local/share/vanteroth.
    std::string dataDir;
    // Headless runs have no window, the null audio and video services and a deterministic clock.
    bool headless = true;
    uint64_t seed = 1;
    // Set by --seed: the command line's seed wins over a script's own, so that one bot replays many seeds.
    bool seedGiven = false;
    // Renders the mix by the game clock into this wave file instead of the speakers.
    std::string captureAudio;
    // Where navigation meshes baked at load are kept; empty: beside the scenes, in the assets' "nav" folder.
    // Runs on made-up scenes (fuzzing) point it elsewhere, so that their bakes never land among the game's.
    std::string navBakeFolder;
};

class GameSession {
public:
    explicit GameSession(const SessionOptions& options);
    ~GameSession();
    World& world() { return *world_; }
    const std::string& dataDir() const { return dataDir_; }
    PrefsStore& prefs() { return *prefs_; }
    const SessionOptions& options() const { return options_; }

    static std::string defaultDataDir();

private:
    SessionOptions options_;
    std::string dataDir_;
    std::unique_ptr<PrefsStore> prefs_;
    std::unique_ptr<JsonLinesAnalytics> analytics_;
    std::unique_ptr<World> world_;
};

} // namespace vt
