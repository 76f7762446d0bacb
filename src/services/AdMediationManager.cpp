// Rewarded videos through the installed advert network, with the consent extras on every request.
#include "services/AdMediationManager.h"

#include "platform/core/Data.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "services/RewardedVideoListenrer.h"

#include <exception>

namespace {
// Serves rewarded videos through one registered manager, held in a file-level reference that
// awake() or Instance() fills. initilaizeAds() has to find a network before anything can be shown;
// it hands over the app id and the consent, requests the first video and then subscribes to
// events. showRewardedAd() remembers which component asked, the Rewarded event is passed on to
// that component, and Closed requests the next video.
vt::Ref<AdMediationManager> instance;
const vt::ProcessReset resetInstance([] { instance = nullptr; });
} // namespace

void AdMediationManager::log(std::string_view msg) {
    vt::Log::write("AdMediationManager::" + std::string(msg));
}

AdMediationManager* AdMediationManager::Instance(vt::World* world) {
    // The world is searched only while no live manager is registered, so a call without a world
    // just returns the current one or null.
    if (!instance.get() && world)
        if (AdMediationManager* found = world->findObjectOfType<AdMediationManager>())
            found->becomeInstance();
    return instance.get();
}

void AdMediationManager::becomeInstance() {
    instance = this;
    world().dontDestroyOnLoad(gameObject());
}

void AdMediationManager::readSettings() {
    // Without a settings file the ids keep the values of the component's own fields.
    if (settingsFile.empty()) return;
    std::string text, error;
    if (!vt::readFile(vt::Assets::path(settingsFile), text, error, vt::kMaxSettingsFileBytes)) {
        log("cannot read " + settingsFile + ": " + error);
        return;
    }
    try {
        vt::Document doc = vt::Document::parse(text);
        // Each id is replaced only by a string value; a missing key or a number leaves the field
        // as it was.
        if (vt::Data d = doc.root().get("AppID"); d.isString()) AppID = d.string();
        if (vt::Data d = doc.root().get("RewardedID"); d.isString()) RewardedID = d.string();
    } catch (const std::exception& e) {
        log(settingsFile + ": " + e.what());
    }
}

void AdMediationManager::awake() {
    readSettings();
    // This only warns; start-up goes on with the id as it is.
    if (AppID.size() <= 4) log("Warning: the advertising ids are not configured (AppID \"" + AppID + "\")");
    // Instance() may have registered this manager before it awoke, and then neither branch
    // applies. A second manager removes its whole game object, not just this component.
    if (!instance.get())
        becomeInstance();
    else if (instance.get() != this)
        world().destroy(&gameObject());
}

void AdMediationManager::initilaizeAds(bool consent) {
    if (is_initialized) return;
    rewardBasedVideo = world().service<vt::RewardedVideoNetwork>();
    // is_initialized stays false here, so a later call can try again once a network is installed.
    if (!rewardBasedVideo) {
        log("no advert network is installed, rewarded videos are off");
        return;
    }
    // Must be set before loadRewardedRequest(), which writes it into the request.
    m_consent = consent;
    try {
        rewardBasedVideo->initialize(AppID);
    } catch (const std::exception& e) {
        log(std::string("Error while Initializing: ") + e.what());
    }
    for (const std::string& network : vt::RewardedVideoNetwork::networks()) {
        // Caught inside the loop, so a failure for one network does not keep the others from
        // getting the consent.
        try {
            rewardBasedVideo->setNetworkConsent(network, m_consent);
        } catch (const std::exception& e) {
            log(std::string("Error while Setting Network Consent: ") + e.what());
        }
    }
    loadRewardedRequest();
    // The network outlives this manager only within a run that ends with it, so the weak reference keeps a
    // late event from reaching a destroyed manager.
    vt::Ref<AdMediationManager> self = this;
    rewardBasedVideo->setListener([self](const vt::AdEvent& e) {
        AdMediationManager* m = self.get();
        if (!m) return;
        switch (e.kind) {
        case vt::AdEvent::Kind::Loaded:
            m->HandleRewardBasedVideoLoaded(e);
            break;
        case vt::AdEvent::Kind::FailedToLoad:
            m->HandleRewardBasedVideoFailedToLoad(e);
            break;
        case vt::AdEvent::Kind::Rewarded:
            m->HandleRewardBasedVideoRewarded(e);
            break;
        case vt::AdEvent::Kind::Closed:
            m->HandleRewardBasedVideoClosed(e);
            break;
        }
    });
    is_initialized = true;
}

void AdMediationManager::loadRewardedRequest() {
    if (!rewardBasedVideo) return;
    vt::AdRequest request;
    request.adUnitId = RewardedID;
    // The third network reads its consent from the request itself.
    request.mediationExtras["consent-string-network"] = {{"gdpr_required", m_consent ? "true" : "false"},
                                                         {"gdpr_consent", m_consent ? "1" : "0"},
                                                         {"test_mode", "false"}};
    // With consent the key is left out altogether rather than sent with another value.
    if (!m_consent) request.networkExtras["npa"] = "1";
    rewarded_request = request;
    rewardBasedVideo->load(request);
    log("Requesting Rewarded Ad");
}

bool AdMediationManager::showRewardedAd(vt::Component* callingScript) {
    if (!is_initialized) return false;
    // Nothing is ready, so a new request goes out for a later attempt, and false lets the caller
    // fall back, as AdsUtility does with its toast.
    if (!rewardBasedVideo->isLoaded()) {
        log("Cant Show Rewarded Video, Ad not Loaded Yet.");
        loadRewardedRequest();
        return false;
    }
    // A caller that is not a RewardedVideoListenrer clears the stored one, so no earlier screen is
    // paid for this video. A null caller leaves the stored one in place.
    if (callingScript)
        RewardedcallbackObj = callingScript->as<RewardedVideoListenrer>() ? callingScript : nullptr;
    return rewardBasedVideo->show();
}

void AdMediationManager::HandleRewardBasedVideoLoaded(const vt::AdEvent&) {
    log("HandleRewardBasedVideoLoaded event received");
}

// Nothing is retried here; the next showRewardedAd() finds no video loaded and requests one again.
void AdMediationManager::HandleRewardBasedVideoFailedToLoad(const vt::AdEvent& e) {
    log("HandleRewardBasedVideoFailedToLoad event received with message: " + e.message);
}

void AdMediationManager::HandleRewardBasedVideoRewarded(const vt::AdEvent&) {
    log("Rewarded Video Complete User Shall be rewarded");
    // The asking component may have been destroyed while the video ran; the reference then gives
    // null and the reward is only logged.
    vt::Component* c = RewardedcallbackObj.get();
    if (auto* listener = c ? c->as<RewardedVideoListenrer>() : nullptr)
        listener->RewardedVideoComplete();
    else
        log("Call Back Object is Null, Cant Reward Users. Needs a Fix in Code.");
}

void AdMediationManager::HandleRewardBasedVideoClosed(const vt::AdEvent&) {
    log("HandleRewardBasedVideoClosed event received");
    // The video just shown is used up, so the next one is requested right away to be ready for the
    // next press.
    loadRewardedRequest();
}

VT_COMPONENT(AdMediationManager) {
    t.field("settingsFile", &AdMediationManager::settingsFile)
        .field("AppID", &AdMediationManager::AppID)
        .field("RewardedID", &AdMediationManager::RewardedID);
}
