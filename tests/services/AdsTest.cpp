// Rewarded videos: the consent extras of every request, one initialisation per run, the toast when nothing
// is loaded, rewards only for videos watched to the end, on the recording network and on the simulated one.
#include "common/TempDir.h"
#include "platform/ads/RewardedVideoNetwork.h"
#include "platform/ads/Toast.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/core/World.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Offscreen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "services/AdMediationManager.h"
#include "services/AdsUtility.h"
#include "services/RewardedVideoListenrer.h"

#include <gtest/gtest.h>

using namespace vt;

namespace {

// Compared character for character with the toast's text, so the spelling has to stay exactly as
// the game shows it.
const std::string kNoVideo = "No Video is Availble, Please Try Later.";

// A screen that asks for videos and counts its rewards.
struct Asker : Component, RewardedVideoListenrer {
    // Goes up once per callback, so a value of 1 proves both that the reward came and that it came
    // only once.
    int rewards = 0;
    void RewardedVideoComplete() override { ++rewards; }
};

// One set-up for both networks: the type parameter decides which network the manager talks to, and
// the rest of the world is the same. The constructor's arguments go on to that network's own
// constructor.
template <class Network> struct AdWorld {
    World world;
    UiSystem& ui = world.addSystem<UiSystem>(world);
    Network* network = nullptr;
    ToastService* toast = nullptr;
    AdMediationManager* manager = nullptr;

    template <class... A> explicit AdWorld(A&&... networkArgs) {
        // The registered manager and the captured log outlive a single world, so both are cleared
        // before anything is built; otherwise a test could see the previous one's manager or match
        // its log lines.
        resetProcessState();
        Log::setEcho(false);
        Log::clearCapture();
        Assets::setRoot(VT_SOURCE_DIR "/assets");
        ui.setScreenSize(1280, 720);
        // The world takes ownership here, so the plain pointer is good only as long as the world.
        // Network and toast are in place before the manager is instantiated.
        network = &world.install(std::make_unique<Network>(std::forward<A>(networkArgs)...));
        toast = &world.addSystem<ScreenToast>(world);
        GameObject* t = world.loadTemplate("templates/services/AdMediationManager.json");
        EXPECT_NE(t, nullptr);
        manager = world.instantiate(*t)->getComponent<AdMediationManager>();
    }
    // A destructor's body runs before its members go, so the process state is reset while the
    // world still exists.
    ~AdWorld() { resetProcessState(); }
    Asker& asker(const std::string& name) { return world.createObject(name).addComponent<Asker>(); }
    // Simulated time is counted in steps of a sixtieth of a second, whatever the real time: 30
    // frames are half a second, 200 frames about 3.3 seconds.
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) world.frame(1.0f / 60);
    }
};

using Recorded = AdWorld<RecordingAdNetwork>;

TEST(RewardedVideos, RequestsCarryTheConsentExtrasOfTheAnswer) {
    struct Case {
        bool consent;
        std::map<std::string, std::string> mediation, network;
    } cases[] = {
        {true, {{"gdpr_required", "true"}, {"gdpr_consent", "1"}, {"test_mode", "false"}}, {}},
        {false, {{"gdpr_required", "false"}, {"gdpr_consent", "0"}, {"test_mode", "false"}}, {{"npa", "1"}}},
    };
    // Each answer needs its own world, because a second initialisation in the same run is ignored
    // and the second case would see the first one's extras.
    for (const auto& c : cases) {
        Recorded w;
        // The ids come from the settings file.
        EXPECT_EQ(w.manager->AppID, "local-advert-network~vanteroth-app");
        EXPECT_EQ(w.manager->RewardedID, "local-advert-network/rewarded-coins");
        w.manager->initilaizeAds(c.consent);
        EXPECT_EQ(w.network->appId(), w.manager->AppID);
        // No frame has run yet: initialising sends the first request within the call itself.
        ASSERT_EQ(w.network->requests().size(), 1u);
        const AdRequest& r = w.network->requests()[0];
        EXPECT_EQ(r.adUnitId, w.manager->RewardedID);
        EXPECT_EQ(r.mediationExtras.at("consent-string-network"), c.mediation) << c.consent;
        EXPECT_EQ(r.networkExtras, c.network) << c.consent;
        // The lookup throws when a network has no entry, so one that was never told the answer
        // fails the test just as a wrong answer does.
        for (const auto& n : RewardedVideoNetwork::networks())
            EXPECT_EQ(w.network->consents().at(n), c.consent);
        EXPECT_TRUE(Log::contains("AdMediationManager::Requesting Rewarded Ad"));
    }
}

TEST(RewardedVideos, OnlyTheFirstInitialisationOfARunCounts) {
    Recorded w;
    w.manager->initilaizeAds(false);
    // The opposite answer is used on purpose. Had the second call been taken, the flag would turn
    // true, the "npa" extra would be gone and there would be a second request.
    w.manager->initilaizeAds(true);
    EXPECT_EQ(w.network->initializations(), 1);
    EXPECT_EQ(w.network->requests().size(), 1u);
    EXPECT_EQ(w.network->consents().at("flag-network"), false);
    EXPECT_EQ(w.manager->lastRequest().networkExtras.at("npa"), "1");
}

TEST(RewardedVideos, NothingLoadedGivesFalseTheLogLinesTheToastAndANewLoad) {
    Recorded w;
    Asker& asker = w.asker("HUD");
    // Before consent was answered the manager is silent and the player sees the toast.
    AdsUtility::showRewardedVideo(&asker);
    // Not yet initialised and initialised but not loaded are two different refusals. Only the
    // second one writes this line, although the player gets the toast in both.
    EXPECT_FALSE(Log::contains("Ad not Loaded Yet"));
    EXPECT_EQ(w.toast->shown(), std::vector<std::string>{kNoVideo});

    w.manager->initilaizeAds(true);
    // The answer is only queued here; the manager's handler runs in the frame that follows.
    w.network->answerLoad(false, "No fill");
    w.frames();
    EXPECT_TRUE(Log::contains(
        "AdMediationManager::HandleRewardBasedVideoFailedToLoad event received with message: No fill"));
    EXPECT_EQ(w.network->requests().size(), 1u) << "a failed load is not retried by itself";
    Log::clearCapture();
    // Asking for a video that isn't there returns false and starts a new load by itself, which
    // takes the requests from 1 to 2.
    EXPECT_FALSE(w.manager->showRewardedAd(&asker));
    EXPECT_TRUE(Log::contains("AdMediationManager::Cant Show Rewarded Video, Ad not Loaded Yet."));
    EXPECT_EQ(w.network->requests().size(), 2u);
    AdsUtility::showRewardedVideo(&asker);
    EXPECT_TRUE(Log::contains("Rewarded Button Clicked... NotRewardedVideoAvailable 4"));
    // One toast from before consent and one from the call just above. The direct call to the
    // manager showed none, so the toast comes from the AdsUtility path.
    EXPECT_EQ(w.toast->shown().size(), 2u);
    // The toast is on screen for a moment, then gone by itself.
    auto* screen = static_cast<ScreenToast*>(w.toast);
    ASSERT_NE(screen->current(), nullptr);
    EXPECT_EQ(screen->current()->transform().find("Message/Text")->gameObject().getComponent<Text>()->text,
              kNoVideo);
    w.frames(200);
    EXPECT_EQ(screen->current(), nullptr);
    EXPECT_EQ(asker.rewards, 0);
}

TEST(RewardedVideos, OnlyAVideoWatchedToTheEndRewardsTheScreenThatAskedLast) {
    Recorded w;
    Asker& first = w.asker("Store");
    Asker& second = w.asker("HUD");
    w.manager->initilaizeAds(true);
    w.network->answerLoad(true);
    w.frames();
    EXPECT_TRUE(Log::contains("AdMediationManager::HandleRewardBasedVideoLoaded event received"));

    // Closed early: no reward, and the next video is asked for.
    ASSERT_TRUE(w.manager->showRewardedAd(&first));
    w.network->finishShow(false);
    EXPECT_EQ(w.network->requests().size(), 1u) << "events wait for the frame";
    w.frames();
    EXPECT_EQ(first.rewards, 0);
    // The closed event is what asks for the next video: one request from initialising, one from
    // this close.
    EXPECT_EQ(w.network->requests().size(), 2u);
    EXPECT_TRUE(Log::contains("AdMediationManager::HandleRewardBasedVideoClosed event received"));

    w.network->answerLoad(true);
    w.frames();
    // Dropping the earlier lines means the checks below can only match what the second video
    // writes.
    Log::clearCapture();
    AdsUtility::showRewardedVideo(&second);
    EXPECT_TRUE(Log::contains("Rewarded Button Clicked... IsRewardedVideoAvailable 4"));
    w.network->finishShow(true);
    w.frames();
    // The reward goes to the listener given with the latest show; the earlier one is not kept
    // alongside it.
    EXPECT_EQ(second.rewards, 1);
    EXPECT_EQ(first.rewards, 0);
    EXPECT_TRUE(Log::contains("AdMediationManager::Rewarded Video Complete User Shall be rewarded"));

    // A listener destroyed while its video runs is not called; the log says so.
    w.network->answerLoad(true);
    w.frames();
    ASSERT_TRUE(w.manager->showRewardedAd(&first));
    // The object is gone after the next frame, and its counter must not be read from then on. The
    // log line therefore serves as the evidence that the callback was left out.
    w.world.destroy(&first.gameObject());
    w.frames();
    w.network->finishShow(true);
    w.frames();
    EXPECT_TRUE(Log::contains("Call Back Object is Null, Cant Reward Users. Needs a Fix in Code."));
}

TEST(RewardedVideos, ASecondManagerDestroysItselfAndInstanceFindsAnUnregisteredOne) {
    Recorded w;
    GameObject* t = w.world.loadTemplate("templates/services/AdMediationManager.json");
    w.world.instantiate(*t);
    w.frames();
    EXPECT_EQ(AdMediationManager::Instance(), w.manager);
    int managers = 0;
    // The template carries the same component as its copies, so only live objects that are not
    // templates are counted.
    for (const auto& o : w.world.objects())
        if (!o->isTemplate() && !o->isDestroyed() && o->getComponent<AdMediationManager>()) ++managers;
    EXPECT_EQ(managers, 1);
    // This forgets the registered manager but leaves the object in the world. Without a world
    // Instance then has nothing to return; given one, it finds the manager by searching.
    resetProcessState();
    EXPECT_EQ(AdMediationManager::Instance(), nullptr);
    EXPECT_EQ(AdMediationManager::Instance(&w.world), w.manager);
}

// Starts from the shipped settings and shortens the waits. A fill rate of 1 lets the loads in
// these tests succeed, 0 makes them fail.
AdNetworkSettings quickNetwork(float fillRate) {
    AdNetworkSettings s = AdNetworkSettings::load(VT_SOURCE_DIR "/assets/settings/AdNetwork.json");
    s.fillRate = fillRate;
    s.latencySeconds = 0.5f;
    s.advertSeconds = 2;
    return s;
}

TEST(SimulatedAdNetwork, LoadsAfterItsLatencyAndShowsACountdownThatCanBeClosedEarly) {
    AdWorld<SimulatedAdNetwork> w(w.world, quickNetwork(1), 7);
    Asker& asker = w.asker("Store");
    w.manager->initilaizeAds(true);
    // The latency of 0.5 s is 30 frames. These 20 reach 0.33 s, and the next 20 reach 0.67 s, so
    // the load has to finish between the two checks.
    w.frames(20);
    EXPECT_FALSE(w.network->isLoaded()) << "a third of a second is not yet the latency";
    w.frames(20);
    ASSERT_TRUE(w.network->isLoaded());

    ASSERT_TRUE(w.manager->showRewardedAd(&asker));
    w.frames();
    GameObject* advert = w.network->overlay();
    ASSERT_NE(advert, nullptr);
    EXPECT_EQ(advert->transform().find("Countdown")->gameObject().getComponent<Text>()->text,
              "Reward in 2 s");
    // Half a second of the two-second countdown passes, so the click on Close comes too early for
    // a reward.
    w.frames(30);
    advert->transform().find("Close")->gameObject().getComponent<Button>()->click();
    w.frames();
    EXPECT_EQ(w.network->overlay(), nullptr);
    EXPECT_FALSE(w.network->showing());
    EXPECT_EQ(asker.rewards, 0);

    // The next video, watched to the end, pays once the countdown is over.
    w.frames(40);
    ASSERT_TRUE(w.manager->showRewardedAd(&asker));
    // 125 frames are about 2.08 s, just past the countdown. The reward is paid at that moment,
    // while the advert is still open and waiting to be closed.
    w.frames(125);
    EXPECT_EQ(asker.rewards, 1);
    advert = w.network->overlay();
    ASSERT_NE(advert, nullptr);
    EXPECT_EQ(advert->transform().find("Countdown")->gameObject().getComponent<Text>()->text,
              "Reward earned. You may close the advert.");
    // The picture is an extra: where no off-screen target can be opened, the test goes on without
    // it.
    OffscreenRenderer target;
    if (target.open(1280, 720)) {
        target.render(w.world);
        EXPECT_TRUE(writePng(VT_BINARY_DIR "/advert_countdown.png", target.readPixels()));
    }
    w.network->closeAdvert();
    w.frames();
    // Closing after the reward must not pay a second time.
    EXPECT_EQ(asker.rewards, 1);
    // One request from initialising and one after each of the two closed adverts.
    EXPECT_EQ(w.network->requests().size(), 3u);
}

TEST(SimulatedAdNetwork, AnUnfilledLoadFailsWithTheNetworksMessage) {
    AdWorld<SimulatedAdNetwork> w(w.world, quickNetwork(0), 7);
    w.manager->initilaizeAds(false);
    // 40 frames are 0.67 s, past the latency of 0.5 s, so the load has been answered and not
    // merely delayed.
    w.frames(40);
    EXPECT_FALSE(w.network->isLoaded());
    EXPECT_TRUE(Log::contains("HandleRewardBasedVideoFailedToLoad event received with message: No fill"));
}

} // namespace
