// Animation clips: keyframed curves per bone (position, rotation, scale), a root-motion curve that carries
// the character, and events that call a component operation by name at a moment of the clip.
#pragma once

#include "platform/core/Registry.h"

#include <memory>
#include <string>
#include <vector>

namespace vt {

enum class Interpolation { Linear, Cubic };

// Keys of 3 (a position, a scale) or 4 (a rotation quaternion) numbers, sampled by linear or cubic Hermite
// interpolation; before the first key and after the last the curve holds the end value.
class Curve {
public:
    Curve() = default;
    Curve(int dims, Interpolation mode, std::vector<float> times, std::vector<float> values);
    bool empty() const { return times_.empty(); }
    const std::vector<float>& times() const { return times_; }
    // Writes dims() numbers to `out`.
    void sample(float t, float* out) const;
    Vec3 sampleVec3(float t) const;
    // Normalized; consecutive keys are kept on one hemisphere so that blending takes the short way round.
    Quat sampleQuat(float t) const;

private:
    int dims_ = 0;
    Interpolation mode_ = Interpolation::Linear;
    std::vector<float> times_;
    std::vector<float> values_;
    // Slopes at the keys, for cubic curves.
    std::vector<float> tangents_;
};

struct BoneCurves {
    // A bone below the animated object, by name; "." is the animated object itself.
    std::string bone;
    Curve position, rotation, scale;
};

struct AnimationEvent {
    float time = 0;
    std::string function;
    MethodArg argument;
};

// Movement of the character's root over a span of the clip, in the character's own frame at the span's start:
// move by `position` along the character's axes, then turn by `rotation`.
struct RootDelta {
    Vec3 position;
    Quat rotation;
};

class AnimationClip;
using AnimationClipPtr = std::shared_ptr<const AnimationClip>;

class AnimationClip {
public:
    // The clip file at `assetPath` under the asset folder, loaded once and shared. Throws LoadError naming
    // the file and the faulty item (a key, a bone, an event).
    static AnimationClipPtr load(const std::string& assetPath);

    // The file name without folders and extension; the clip player addresses clips by it.
    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }
    float length() const { return length_; }
    bool loop() const { return loop_; }
    const std::vector<BoneCurves>& bones() const { return bones_; }
    const std::vector<AnimationEvent>& events() const { return events_; }
    bool hasRootMotion() const { return !rootPosition_.empty() || !rootRotation_.empty(); }

    // Root movement from clip time `from` to `to` (seconds, to >= from, not wrapped): a looping clip carries
    // on from its end as from its start, a clip that does not loop stands still past its end.
    RootDelta rootDelta(double from, double to) const;
    // Metres per second the root motion carries the character over the ground, on average; 0 without any.
    float groundSpeed() const;
    // Calls `fire` for each event whose time lies in (from, to], with the same wrapping as rootDelta.
    template <class F> void eventsBetween(double from, double to, F&& fire) const;
    // Clip time of an unwrapped time: wrapped for looping clips, held at the end otherwise.
    float localTime(double t) const;

private:
    RootDelta spanDelta(float a, float b) const;

    std::string name_;
    std::string path_;
    float length_ = 1;
    bool loop_ = false;
    std::vector<BoneCurves> bones_;
    Curve rootPosition_, rootRotation_;
    std::vector<AnimationEvent> events_;
};

template <class F> void AnimationClip::eventsBetween(double from, double to, F&& fire) const {
    if (events_.empty() || to <= from) return;
    if (!loop_) {
        for (const auto& e : events_)
            if (e.time > from && e.time <= to) fire(e);
        return;
    }
    double first = std::floor(from / length_);
    double last = std::floor(to / length_);
    for (double k = first; k <= last; ++k)
        for (const auto& e : events_) {
            double at = k * length_ + e.time;
            if (at > from && at <= to) fire(e);
        }
}

// A clip field is written as its asset path, or null.
void readValue(const Data& d, AnimationClipPtr& v, ReadContext& c);
void writeValue(DataOut o, const AnimationClipPtr& v, WriteContext& c);

} // namespace vt
