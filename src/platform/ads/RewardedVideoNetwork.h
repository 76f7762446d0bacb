// The rewarded-video advertising network the game talks to: initialise with an app id, the consent calls of
// its mediation networks, load a video for a request, show it, and its four events on the main thread.
// SimulatedAdNetwork behaves like a real network for a player (fill rate, latency, a full-screen countdown
// advert that can be closed early); RecordingAdNetwork, for headless runs, keeps what was asked and lets a
// test decide what the network answers.
#pragma once

#include "platform/core/Object.h"
#include "platform/core/World.h"

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vt {

// One request for a rewarded video, as a mediation network receives it.
struct AdRequest {
    std::string adUnitId;
    // Extras of the network itself, such as "npa".
    std::map<std::string, std::string> networkExtras;
    // Extras handed to one mediation adapter, by adapter name.
    std::map<std::string, std::map<std::string, std::string>> mediationExtras;
};

struct AdEvent {
    enum class Kind { Loaded, FailedToLoad, Rewarded, Closed };
    Kind kind = Kind::Loaded;
    // Why loading failed.
    std::string message;
    // What the reward is, as the advert's publisher set it up.
    std::string rewardType;
    double rewardAmount = 0;
};

class RewardedVideoNetwork : public System {
public:
    using ServiceInterface = RewardedVideoNetwork;
    // Throws std::runtime_error for an empty app id.
    void initialize(const std::string& appId);
    // A mediation network's consent for personalised adverts; throws std::runtime_error for a network it does
    // not mediate.
    void setNetworkConsent(const std::string& network, bool consent);
    // Starts loading a video; the answer comes as a Loaded or FailedToLoad event.
    void load(const AdRequest& request);
    bool isLoaded() const { return loaded_; }
    // Shows the loaded video full screen; false when none is loaded. Rewarded (when watched to the end) and
    // Closed follow as events.
    bool show();
    bool showing() const { return showing_; }
    // Called with each event, always from the frame on the main thread.
    void setListener(std::function<void(const AdEvent&)> listener) { listener_ = std::move(listener); }

    // What the game has asked, oldest first, for tests and the request log.
    const std::vector<AdRequest>& requests() const { return requests_; }
    const std::map<std::string, bool>& consents() const { return consents_; }
    const std::string& appId() const { return appId_; }
    int initializations() const { return initializations_; }

    // The mediation networks whose consent can be set.
    static const std::vector<std::string>& networks();

    void frameUpdate(World& world, float dt) override;

protected:
    // The network's own part: a load has been asked for, a video starts.
    virtual void startLoad() = 0;
    virtual void startShow() = 0;
    // Queues an event for the next frame; a loaded video stays loaded until it is shown.
    void post(AdEvent e);
    virtual void tick(World&, float /*realDt*/) {}

private:
    std::vector<AdRequest> requests_;
    std::map<std::string, bool> consents_;
    std::string appId_;
    int initializations_ = 0;
    bool loaded_ = false;
    bool showing_ = false;
    std::deque<AdEvent> pending_;
    std::function<void(const AdEvent&)> listener_;
};

// How the simulated network behaves; read from the network settings file.
struct AdNetworkSettings {
    // Chance that a load finds a video.
    float fillRate = 0.9f;
    // Real seconds before a load answers.
    float latencySeconds = 1.5f;
    // Real seconds the advert runs before its reward is earned.
    float advertSeconds = 5;
    // Template of the full-screen advert, with a "Countdown" text and a "Close" button somewhere under it.
    std::string overlayTemplate = "templates/services/AdvertOverlay.json";
    // Reads the settings file; keeps the defaults, with a log line, where it cannot be read.
    static AdNetworkSettings load(const std::string& path);
};

class SimulatedAdNetwork : public RewardedVideoNetwork {
public:
    SimulatedAdNetwork(World& world, AdNetworkSettings settings, uint64_t seed);
    // The advert on screen, for tests and tools; null while none shows.
    GameObject* overlay() const { return overlay_.get(); }
    // The close button: early, no reward; after the countdown, the reward was already given.
    void closeAdvert();

protected:
    void startLoad() override;
    void startShow() override;
    void tick(World& world, float realDt) override;

private:
    float nextChance();
    void showCountdown();
    World& world_;
    AdNetworkSettings settings_;
    uint64_t rng_;
    // Seconds until the pending load answers; negative while none is pending.
    float loadIn_ = -1;
    float advertLeft_ = 0;
    bool rewarded_ = false;
    // The advert is up and its close has not been reported yet.
    bool open_ = false;
    Ref<GameObject> overlay_;
};

class RecordingAdNetwork : public RewardedVideoNetwork {
public:
    // The answer to the pending load: a video, or a failure with the network's message.
    void answerLoad(bool filled, const std::string& message = "No fill");
    bool loadPending() const { return loadPending_; }
    // Ends the video that shows: watched to the end (reward, then close) or closed early.
    void finishShow(bool watched);

protected:
    void startLoad() override { loadPending_ = true; }
    void startShow() override;

private:
    bool loadPending_ = false;
    bool ending_ = false;
};

} // namespace vt
