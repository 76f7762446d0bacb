// Playing, cross-fading and mixing named clips, behind Animation.h.
#include "Animation.h"

#include "AnimationSystem.h"
#include "Animator.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

#include <algorithm>

namespace vt {

// Keeps one track per clip that has been looked up and blends the playing ones into a single pose.
// Play, CrossFade and Stop only change the state of the tracks; evaluate then advances them, poses
// the rig, stops finished tracks and last of all sends the events. updatePalette reads the rig, so
// it has to run after evaluate to show the same frame's pose. The component is in the
// AnimationSystem's care only while enabled.
VT_COMPONENT(Animation) {
    t.field("clips", &Animation::clips);
    t.field("clip", &Animation::clip);
    t.field("playAutomatically", &Animation::playAutomatically);
    t.field("mesh", &Animation::mesh);
    t.field("cullingType", &Animation::cullingType);
    t.method("Play", &Animation::playNamed);
}

Animation::Animation() = default;

Animation::~Animation() {
    // onDisable clears the flag, so a component that has already left the system is not removed
    // twice.
    if (registered_) AnimationSystem::of(world()).remove(*this);
}

void Animation::onEnable() {
    AnimationSystem::of(world()).add(*this);
    registered_ = true;
}

void Animation::onDisable() {
    AnimationSystem::of(world()).remove(*this);
    registered_ = false;
}

void Animation::start() {
    if (playAutomatically && clip) Play(clip->name());
}

void Animation::playNamed(std::string name) {
    Play(name);
}

Animation::Track* Animation::track(std::string_view name) {
    for (auto& t : tracks_)
        if (t.clip->name() == name) return &t;
    const AnimationClip* found = nullptr;
    // There is no break, so of two entries with the same name the last wins. The clip field is
    // tried only when the list has no match.
    for (const auto& c : clips)
        if (c && c->name() == name) found = c.get();
    if (!found && clip && clip->name() == name) found = clip.get();
    if (!found) {
        Log::write("Animation on " + gameObject().name + ": no clip named '" + std::string(name) + "'");
        return nullptr;
    }
    rig_.bind(transform());
    rig_.slotsFor(*found);
    tracks_.push_back({found});
    tracks_.back().groundSpeed = found->groundSpeed();
    // Points into tracks_, so it holds only until the next track is added.
    return &tracks_.back();
}

// Adds no track and logs nothing: asking about a clip that was never played just gives false or 0.
const Animation::Track* Animation::track(std::string_view name) const {
    for (const auto& t : tracks_)
        if (t.clip->name() == name) return &t;
    return nullptr;
}

void Animation::begin(Track& t) {
    if (t.playing) return;
    t.playing = true;
    t.fresh = true;
    t.time = t.previous = 0;
}

void Animation::Play(std::string_view name) {
    Track* t = track(name);
    if (!t) return;
    for (auto& other : tracks_)
        if (&other != t) other.playing = false, other.weight = other.target = other.fadeRate = 0;
    begin(*t);
    t->weight = t->target = 1;
    t->fadeRate = 0;
}

void Animation::CrossFade(std::string_view name, float fadeLength) {
    Track* t = track(name);
    if (!t) return;
    bool wasPlaying = t->playing;
    begin(*t);
    // A clip still fading out keeps its weight and climbs from there, so turning a fade around
    // does not jump.
    if (!wasPlaying) t->weight = 0;
    // Weight per second: a 0.25 s fade gives 4, so a 0.05 s frame moves a weight by 0.2. A length
    // of 0 or less gives 0, which means switching at once.
    float rate = fadeLength > 0 ? 1.0f / fadeLength : 0;
    for (auto& other : tracks_) {
        other.target = &other == t ? 1.0f : 0.0f;
        other.fadeRate = rate;
        if (rate == 0) other.weight = other.target;
        if (&other != t && rate == 0) other.playing = false;
    }
}

bool Animation::IsPlaying(std::string_view name) const {
    const Track* t = track(name);
    return t && t->playing;
}

bool Animation::isPlaying() const {
    return std::any_of(tracks_.begin(), tracks_.end(), [](const Track& t) { return t.playing; });
}

void Animation::Stop() {
    for (auto& t : tracks_) t.playing = false, t.weight = t.target = 0;
}

float Animation::time(std::string_view name) const {
    const Track* t = track(name);
    return t && t->playing ? static_cast<float>(t->time) : 0.0f;
}

float Animation::weight(std::string_view name) const {
    const Track* t = track(name);
    return t && t->playing ? t->weight : 0.0f;
}

void Animation::matchGroundSpeed(float metresPerSecond) {
    // Past this the legs would blur; a character pushed faster than its gait slides rather than flails.
    constexpr float kFastest = 2.5f;
    // A clip made for 1.5 m/s and moved at 3 m/s plays at rate 2; at 6 m/s the 4 it would need is
    // held to 2.5. Negative speeds count as 0.
    for (auto& t : tracks_)
        if (t.groundSpeed > 0)
            t.rate = std::clamp(std::max(metresPerSecond, 0.0f) / t.groundSpeed, 0.0f, kFastest);
}

void Animation::evaluate(float dt) {
    bool any = false, ending = false;
    for (auto& t : tracks_) {
        if (!t.playing) continue;
        t.previous = t.time;
        t.time += dt * t.rate;
        if (t.fadeRate > 0) {
            float step = t.fadeRate * dt;
            t.weight = t.weight < t.target ? std::min(t.target, t.weight + step)
                                           : std::max(t.target, t.weight - step);
        }
        any = true;
        // A clip that reaches its end is stopped below and not posed again, so this frame must
        // pose it even when culled.
        ending = ending || (!t.clip->loop() && t.time >= t.clip->length() && t.weight > 0);
    }
    if (!any) return;
    const bool pose = !culled() || ending;
    if (pose) blender_.begin(rig_.rest());
    std::vector<std::pair<const AnimationClip*, const AnimationEvent*>> fired;
    for (auto& t : tracks_) {
        if (!t.playing) continue;
        const AnimationClip& c = *t.clip;
        if (pose) blender_.addClip(c, rig_.slotsFor(c), c.localTime(t.time), t.weight);
        // The span leaves out its own start, so a fresh track begins a hair earlier; otherwise an
        // event at time 0 would be missed.
        c.eventsBetween(t.fresh ? t.previous - 1e-6 : t.previous, t.time,
                        [&](const AnimationEvent& e) { fired.emplace_back(&c, &e); });
        t.fresh = false;
    }
    if (pose && !blender_.empty()) {
        pose_ = rig_.rest();
        blender_.mixInto(pose_, 1, nullptr);
        rig_.apply(pose_);
    }
    // A faded-out clip stops; one that does not loop stops at its end, holding its last pose.
    for (auto& t : tracks_)
        if (t.playing &&
            ((t.target == 0 && t.weight <= 0) || (!t.clip->loop() && t.time >= t.clip->length())))
            t.playing = false;
    // Sent after the loops because a handler may call Play or CrossFade, which can grow tracks_
    // and invalidate the references held above.
    for (auto [c, e] : fired) dispatchAnimationEvent(gameObject(), *c, *e);
}

void Animation::updatePalette() {
    if (mesh && rig_.bound() && !culled()) rig_.computePalette(*mesh, palette_);
}

} // namespace vt
