// The advert network's shared book-keeping, the simulated network a player sees and the recording one that
// headless runs and tests drive.
#include "RewardedVideoNetwork.h"

#include "platform/core/Data.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace vt {

namespace {
// Only a Rewarded event carries a reward type and amount; for other kinds those fields keep their
// defaults.
AdEvent event(AdEvent::Kind kind, std::string message = {}) {
    AdEvent e;
    e.kind = kind;
    e.message = std::move(message);
    if (kind == AdEvent::Kind::Rewarded) {
        e.rewardType = "coins";
        e.rewardAmount = 1;
    }
    return e;
}
} // namespace

const std::vector<std::string>& RewardedVideoNetwork::networks() {
    // One network takes a consent metadata flag, the other a plain consent flag; the third reads its consent
    // from the request's mediation extras.
    static const std::vector<std::string> names{"metadata-network", "flag-network"};
    return names;
}

void RewardedVideoNetwork::initialize(const std::string& appId) {
    // Checked before anything is stored, so a refused call leaves the id and the count as they
    // were.
    if (appId.empty()) throw std::runtime_error("an advert network needs an application id");
    appId_ = appId;
    ++initializations_;
}

void RewardedVideoNetwork::setNetworkConsent(const std::string& network, bool consent) {
    const auto& known = networks();
    // An unknown name throws, so a misspelt network cannot lose a consent choice unnoticed. A
    // repeated call replaces the earlier choice.
    if (std::find(known.begin(), known.end(), network) == known.end())
        throw std::runtime_error("no mediation network named \"" + network + "\"");
    consents_[network] = consent;
}

void RewardedVideoNetwork::load(const AdRequest& request) {
    // Each request is recorded, even when an advert is already waiting and no new load starts.
    requests_.push_back(request);
    if (!loaded_) startLoad();
}

bool RewardedVideoNetwork::show() {
    // Showing uses up the loaded advert, so the next show needs another load. It is refused until
    // the Closed event of the current advert has been handled in frameUpdate.
    if (!loaded_ || showing_) return false;
    loaded_ = false;
    showing_ = true;
    startShow();
    return true;
}

void RewardedVideoNetwork::post(AdEvent e) {
    pending_.push_back(std::move(e));
}

void RewardedVideoNetwork::frameUpdate(World& world, float) {
    // Ticking first lets events posted by the tick go out in the same frame. Unscaled time keeps
    // latency and countdown running when game time is slowed or stopped.
    tick(world, world.time().unscaledDeltaTime);
    // Events wait for the frame so that listeners always run where the game runs, whatever posted them.
    while (!pending_.empty()) {
        // The event is taken off the queue and the flags are set before the listener runs. A
        // listener can therefore call show() on hearing Loaded, and events it posts are handled in
        // this same loop.
        AdEvent e = std::move(pending_.front());
        pending_.pop_front();
        if (e.kind == AdEvent::Kind::Loaded) loaded_ = true;
        if (e.kind == AdEvent::Kind::Closed) showing_ = false;
        if (listener_) listener_(e);
    }
}

AdNetworkSettings AdNetworkSettings::load(const std::string& path) {
    AdNetworkSettings s;
    std::string text, error;
    if (!readFile(path, text, error, kMaxSettingsFileBytes)) {
        Log::write("Adverts: cannot read " + path + " (" + error + "), the network keeps its defaults");
        return s;
    }
    try {
        // Parsing comes before the first assignment, so malformed text leaves each default in
        // place.
        Document doc = Document::parse(text);
        Data root = doc.root();
        auto number = [&](const char* key, float& v, float lo, float hi) {
            Data d = root.get(key);
            // A missing or non-numeric key keeps its default, and a number out of range is
            // clamped: a fillRate of 1.5 becomes 1.
            if (d.isNumber()) v = std::clamp(static_cast<float>(d.number()), lo, hi);
        };
        number("fillRate", s.fillRate, 0, 1);
        number("latencySeconds", s.latencySeconds, 0, 60);
        number("advertSeconds", s.advertSeconds, 0, 120);
        Data overlay = root.get("overlayTemplate");
        if (overlay.isString()) s.overlayTemplate = overlay.string();
    } catch (const std::exception& e) {
        Log::write("Adverts: " + path + ": " + e.what() + ", the network keeps its defaults");
    }
    return s;
}

SimulatedAdNetwork::SimulatedAdNetwork(World& world, AdNetworkSettings settings, uint64_t seed)
    : world_(world), settings_(std::move(settings)), rng_(seed | 1) {}

float SimulatedAdNetwork::nextChance() {
    // Its own generator, so that how often adverts fill never shifts the game's seeded picks.
    rng_ ^= rng_ << 13;
    // The shifts would turn a state of 0 into 0 for ever, which is why the constructor sets the
    // seed's lowest bit. Seeds 4 and 5 thus give the same sequence.
    rng_ ^= rng_ >> 7;
    rng_ ^= rng_ << 17;
    // The top 24 bits fit a float exactly and give a value from 0 to just below 1. With the strict
    // comparison in tick, a fillRate of 1 always fills and 0 never does.
    return static_cast<float>(rng_ >> 40) / static_cast<float>(1ull << 24);
}

void SimulatedAdNetwork::startLoad() {
    // A negative loadIn_ means no load is running; a second request during a load does not restart
    // the wait.
    if (loadIn_ < 0) loadIn_ = settings_.latencySeconds;
}

void SimulatedAdNetwork::startShow() {
    advertLeft_ = settings_.advertSeconds;
    rewarded_ = false;
    open_ = true;
    GameObject* original = world_.loadTemplate(settings_.overlayTemplate);
    if (!original) {
        // Nothing to show it with: the player saw nothing, so nothing is earned.
        post(event(AdEvent::Kind::Closed));
        return;
    }
    GameObject* o = world_.instantiate(*original);
    world_.dontDestroyOnLoad(*o);
    overlay_ = o;
    // The button is found by child name, and its callback holds `this`, so the network must
    // outlive the overlay.
    if (Transform* close = o->transform().find("Close"))
        if (auto* b = close->gameObject().getComponent<Button>())
            b->onClick.addListener([this](const MethodArg&) { closeAdvert(); });
    showCountdown();
}

void SimulatedAdNetwork::showCountdown() {
    GameObject* o = overlay_.get();
    Transform* t = o ? o->transform().find("Countdown") : nullptr;
    Text* text = t ? t->gameObject().getComponent<Text>() : nullptr;
    if (!text) return;
    // Rounded up, so 4.2 seconds left reads as 5 and the text does not reach 0 while time remains.
    text->text = rewarded_ ? "Reward earned. You may close the advert."
                           : "Reward in " + std::to_string(static_cast<int>(std::ceil(advertLeft_))) + " s";
}

void SimulatedAdNetwork::closeAdvert() {
    // Both the button and tick can close the advert; the flag lets only the first of them post
    // Closed. Closing before the countdown ends earns nothing, since Rewarded was never posted.
    if (!open_) return;
    open_ = false;
    if (GameObject* o = overlay_.get()) world_.destroy(o);
    overlay_ = nullptr;
    post(event(AdEvent::Kind::Closed));
}

void SimulatedAdNetwork::tick(World&, float realDt) {
    if (loadIn_ >= 0) {
        loadIn_ -= realDt;
        // Falling below zero also restores the idle value, so each load is answered once.
        if (loadIn_ < 0) {
            if (nextChance() < settings_.fillRate)
                post(event(AdEvent::Kind::Loaded));
            else
                post(event(AdEvent::Kind::FailedToLoad, "No fill"));
        }
    }
    if (!open_) return;
    // A scene change or anything else that took the advert away closes it.
    if (!overlay_.get()) {
        closeAdvert();
        return;
    }
    // Once the reward is earned the countdown stops, but the advert stays up until it is closed.
    if (rewarded_) return;
    advertLeft_ -= realDt;
    if (advertLeft_ <= 0) {
        rewarded_ = true;
        post(event(AdEvent::Kind::Rewarded));
    }
    showCountdown();
}

void RecordingAdNetwork::answerLoad(bool filled, const std::string& message) {
    // An answer with no load pending is ignored, so one load cannot be answered twice.
    if (!loadPending_) return;
    loadPending_ = false;
    if (filled)
        post(event(AdEvent::Kind::Loaded));
    else
        post(event(AdEvent::Kind::FailedToLoad, message));
}

void RecordingAdNetwork::startShow() {
    ending_ = false;
}

void RecordingAdNetwork::finishShow(bool watched) {
    // showing() stays true until frameUpdate handles Closed, so ending_ is what stops a second
    // call in between from paying again.
    if (!showing() || ending_) return;
    ending_ = true;
    // Queued ahead of Closed, so the listener hears of the reward while the advert still counts as
    // showing.
    if (watched) post(event(AdEvent::Kind::Rewarded));
    post(event(AdEvent::Kind::Closed));
}

} // namespace vt
