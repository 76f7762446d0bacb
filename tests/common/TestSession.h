// A headless run of the game for tests on real scenes: a fresh user data folder with saved values preset as
// an earlier run would have left them, consent answered (so that analytics events reach the log) unless the
// preset says otherwise.
#pragma once

#include "app/GameSession.h"
#include "common/TempDir.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/core/World.h"
#include "platform/prefs/Prefs.h"

#include <map>
#include <memory>
#include <string>

namespace vt::test {

inline std::unique_ptr<GameSession> startSession(const TempDir& dir, std::map<std::string, int> prefs) {
    resetProcessState();
    Log::setEcho(false);
    Assets::setRoot(VT_SOURCE_DIR "/assets");
    SessionOptions o;
    o.dataDir = dir.path();
    auto session = std::make_unique<GameSession>(o);
    prefs.try_emplace("ConsentValue", 2);
    for (const auto& [k, v] : prefs) Prefs::setInt(k, v);
    Prefs::save();
    return session;
}

} // namespace vt::test
