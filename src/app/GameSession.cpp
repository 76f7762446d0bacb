// Start-up and shut-down of a run.
#include "app/GameSession.h"

#include "app/SkinningBridge.h"
#include "platform/ads/RewardedVideoNetwork.h"
#include "platform/ads/Toast.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Os.h"
#include "platform/core/Random.h"
#include "platform/nav/NavMeshSystem.h"
#include "platform/net/WebRequest.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/services/Notifications.h"
#include "platform/ui/UiSystem.h"
#include "platform/video/VideoSystem.h"
#include "state/GameSettings.h"

#include <filesystem>

namespace vt {

std::string GameSession::defaultDataDir() {
    return userDataFolder("vanteroth");
}

GameSession::GameSession(const SessionOptions& options)
    : options_(options), dataDir_(options.dataDir.empty() ? defaultDataDir() : options.dataDir) {
    std::error_code ec;
    std::filesystem::create_directories(dataDir_, ec);
    Random::seed(options.seed);
    prefs_ = std::make_unique<PrefsStore>(dataDir_ + "/prefs.sqlite");
    Prefs::use(prefs_.get());
    analytics_ = std::make_unique<JsonLinesAnalytics>(dataDir_ + "/analytics.jsonl");
    Analytics::use(analytics_.get());
    world_ = std::make_unique<World>();
    // Engine services in the order their frame hooks must run: simulation first, the interface's layout
    // and the picture last. The window's renderer joins once the desktop loop has a window.
    world_->addSystem<PhysicsWorld>();
    world_->addSystem<NavMeshSystem>(options.navBakeFolder);
    world_->addSystem<AnimationSystem>();
    // What reaches outside the process comes as a real service for a player and a null one headless, chosen
    // here once; the game finds either through World::service and never asks which it got.
    world_->install(openAudio(!options.captureAudio.empty() ? AudioOutput::Capture
                              : options.headless            ? AudioOutput::None
                                                            : AudioOutput::Speakers,
                              options.captureAudio));
    // After the audio, whose mixer takes the player's volumes at once.
    world_->addSystem<SettingsStore>(*world_, dataDir_);
    world_->addSystem<UiSystem>(*world_);
    world_->addSystem<SkinningBridge>();
    std::unique_ptr<VideoSystem> video;
    if (options.headless)
        video = std::make_unique<NullVideo>();
    else
        video = std::make_unique<VideoPlayer>();
    world_->install(std::move(video));
    // Notifications, the web, the advert network and the toast: a player sees the simulated network's adverts
    // and the toasts; a headless run records what was asked, and its tests answer for the network.
    const std::string schedule = dataDir_ + "/notifications.json";
    if (options.headless) {
        world_->addSystem<RecordingNotifications>(schedule);
        world_->addSystem<OfflineWeb>();
        world_->addSystem<RecordingAdNetwork>();
        world_->addSystem<RecordingToast>();
    } else {
        world_->addSystem<DesktopNotifications>(schedule);
        world_->addSystem<CurlWeb>();
        world_->install(std::make_unique<SimulatedAdNetwork>(
            *world_, AdNetworkSettings::load(Assets::path("settings/AdNetwork.json")), options.seed));
        world_->addSystem<ScreenToast>(*world_);
    }
}

GameSession::~GameSession() {
    world_->quit();
    world_.reset();
    Analytics::use(nullptr);
    Prefs::use(nullptr);
}

} // namespace vt
