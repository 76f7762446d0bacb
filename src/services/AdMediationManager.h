// The rewarded-video manager: initialises the advert network once with the player's consent, keeps a video
// loaded, shows it and tells the screen that asked when the reward is earned.
#pragma once

#include "platform/ads/RewardedVideoNetwork.h"
#include "platform/core/Object.h"

#include <string>
#include <string_view>

class AdMediationManager : public vt::Component {
public:
    // Settings file under the asset folder that holds AppID and RewardedID.
    std::string settingsFile;
    std::string AppID;
    std::string RewardedID;

    // The single manager; when none is registered yet, the first manager in `world` becomes it. Never makes
    // one.
    static AdMediationManager* Instance(vt::World* world = nullptr);
    // Writes "AdMediationManager::" and `msg` to the log.
    static void log(std::string_view msg);

    void awake() override;

    // Only the first call of a run counts.
    void initilaizeAds(bool consent);
    void loadRewardedRequest();
    // True when a video is being shown.
    bool showRewardedAd(vt::Component* callingScript);

    void HandleRewardBasedVideoLoaded(const vt::AdEvent& e);
    void HandleRewardBasedVideoFailedToLoad(const vt::AdEvent& e);
    void HandleRewardBasedVideoRewarded(const vt::AdEvent& e);
    void HandleRewardBasedVideoClosed(const vt::AdEvent& e);

    bool isInitialized() const { return is_initialized; }
    const vt::AdRequest& lastRequest() const { return rewarded_request; }

private:
    void readSettings();
    void becomeInstance();
    vt::RewardedVideoNetwork* rewardBasedVideo = nullptr;
    vt::Ref<vt::Component> RewardedcallbackObj;
    bool m_consent = true;
    bool is_initialized = false;
    vt::AdRequest rewarded_request;
};
