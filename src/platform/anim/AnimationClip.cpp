// Curve sampling, root-motion spans and the clip file reader behind AnimationClip.h.
#include "AnimationClip.h"

#include "AnimFile.h"
#include "platform/core/World.h"

#include <algorithm>
#include <cmath>

namespace vt {

// Turns a clip file into curves and events, and answers what a clip does at a time or over a span
// of time. Loading checks the data that sampling relies on: at least one key per curve, strictly
// increasing key times and a length above 0. Curve prepares its keys once, in the constructor, so
// that sampling is a search and a blend. Callers pass unwrapped times; localTime and rootDelta
// fold them into the clip, and rootDelta joins the pieces from spanDelta.
Curve::Curve(int dims, Interpolation mode, std::vector<float> times, std::vector<float> values)
    : dims_(dims), mode_(mode), times_(std::move(times)), values_(std::move(values)) {
    size_t n = times_.size();
    // q and -q are the same rotation, but blending between them number by number would go the long
    // way round. Each key is compared with the one before it as already flipped, so the choice
    // carries along the curve. This must come before the slopes, which are taken from the flipped
    // values.
    if (dims_ == 4)
        for (size_t i = 1; i < n; ++i) {
            float* prev = &values_[(i - 1) * 4];
            float* cur = &values_[i * 4];
            if (prev[0] * cur[0] + prev[1] * cur[1] + prev[2] * cur[2] + prev[3] * cur[3] < 0)
                for (int k = 0; k < 4; ++k) cur[k] = -cur[k];
        }
    if (mode_ != Interpolation::Cubic || n < 2) return;
    tangents_.resize(values_.size());
    for (size_t i = 0; i < n; ++i) {
        // The slope at a key runs from its left to its right neighbour, and at the ends from the
        // key itself. Times 0, 1, 3 with values 0, 2, 3 give slopes 2, 1 and 0.5.
        size_t lo = i == 0 ? 0 : i - 1, hi = i + 1 == n ? i : i + 1;
        float span = times_[hi] - times_[lo];
        for (int k = 0; k < dims_; ++k)
            tangents_[i * dims_ + k] = (values_[hi * dims_ + k] - values_[lo * dims_ + k]) / span;
    }
}

// Needs at least one key, so callers test empty() first. A single key returns at once, which is
// why a one-key cubic curve can do without slopes.
void Curve::sample(float t, float* out) const {
    size_t n = times_.size();
    if (n == 1 || t <= times_.front()) {
        std::copy_n(values_.begin(), dims_, out);
        return;
    }
    if (t >= times_.back()) {
        std::copy_n(values_.begin() + static_cast<long>((n - 1) * dims_), dims_, out);
        return;
    }
    // The last key at or before t. The returns above leave t strictly inside the curve, so key i +
    // 1 exists: with times 0, 1, 3 and t = 2, i is 1, h is 2 and s is 0.5.
    size_t i = static_cast<size_t>(std::upper_bound(times_.begin(), times_.end(), t) - times_.begin()) - 1;
    float h = times_[i + 1] - times_[i];
    float s = (t - times_[i]) / h;
    const float* v0 = &values_[i * dims_];
    const float* v1 = &values_[(i + 1) * dims_];
    if (mode_ == Interpolation::Linear) {
        for (int k = 0; k < dims_; ++k) out[k] = v0[k] + (v1[k] - v0[k]) * s;
        return;
    }
    // Cubic Hermite with the slopes found at load time.
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    const float* m0 = &tangents_[i * dims_];
    const float* m1 = &tangents_[(i + 1) * dims_];
    // The slopes are per second while s runs from 0 to 1 over the interval, hence the factor h.
    for (int k = 0; k < dims_; ++k) out[k] = h00 * v0[k] + h10 * h * m0[k] + h01 * v1[k] + h11 * h * m1[k];
}

Vec3 Curve::sampleVec3(float t) const {
    float v[3];
    sample(t, v);
    return {v[0], v[1], v[2]};
}

Quat Curve::sampleQuat(float t) const {
    float v[4];
    sample(t, v);
    // Blending the four numbers separately does not keep unit length.
    return Quat{v[0], v[1], v[2], v[3]}.normalized();
}

// ---- Root motion

RootDelta AnimationClip::spanDelta(float a, float b) const {
    Quat qa = rootRotation_.empty() ? Quat::identity() : rootRotation_.sampleQuat(a);
    Quat qb = rootRotation_.empty() ? Quat::identity() : rootRotation_.sampleQuat(b);
    Vec3 d = rootPosition_.empty() ? Vec3{} : rootPosition_.sampleVec3(b) - rootPosition_.sampleVec3(a);
    // Both parts are taken back into the frame the root has at a, so the result does not depend on
    // which way the curve happens to face there.
    return {qa.inverse() * d, (qa.inverse() * qb).normalized()};
}

float AnimationClip::groundSpeed() const {
    if (rootPosition_.empty() || length_ <= 0) return 0;
    // The straight line from start to end, without height: a movement of (3, 1, 4) in 2 seconds
    // gives 5 / 2 = 2.5. A clip that walks back to its start gives 0.
    const Vec3 d = rootDelta(0, length_).position;
    return std::sqrt(d.x * d.x + d.z * d.z) / length_;
}

RootDelta AnimationClip::rootDelta(double from, double to) const {
    RootDelta total{Vec3{}, Quat::identity()};
    if (!hasRootMotion() || to <= from) return total;
    if (!loop_) {
        // Past the end both times clamp to the same value, so the span is empty and the character
        // stands still.
        auto a = static_cast<float>(std::clamp(from, 0.0, static_cast<double>(length_)));
        auto b = static_cast<float>(std::clamp(to, 0.0, static_cast<double>(length_)));
        return spanDelta(a, b);
    }
    // One span per pass through the clip, each in the frame that the spans before it have reached.
    double t = from;
    // With a length of 2, going from 1.5 to 4.5 takes the spans 1.5 to 2, 0 to 2 and 0 to 0.5.
    while (t < to) {
        double k = std::floor(t / length_);
        double end = std::min(to, (k + 1) * length_);
        RootDelta d = spanDelta(static_cast<float>(t - k * length_), static_cast<float>(end - k * length_));
        // Position comes first: the step belongs to the frame reached before this span's own turn
        // is added.
        total.position += total.rotation * d.position;
        total.rotation = (total.rotation * d.rotation).normalized();
        // Rounding in the division can put the end of a pass at or before t; without this the loop
        // would not move on.
        if (end <= t) break;
        t = end;
    }
    return total;
}

float AnimationClip::localTime(double t) const {
    if (!loop_) return static_cast<float>(std::clamp(t, 0.0, static_cast<double>(length_)));
    double r = std::fmod(t, static_cast<double>(length_));
    // fmod keeps the sign of t: with a length of 2, -0.5 stays -0.5 and becomes 1.5 here. A time
    // of exactly 2 gives 0, the start of the clip.
    if (r < 0) r += length_;
    return static_cast<float>(r);
}

// ---- Loading

namespace {

Interpolation readInterpolation(const anim::FileReader& f, const Data& parent, Interpolation fallback,
                                const std::string& item) {
    Data d = parent.get("interpolation");
    // Bones and root motion fall back on the file's own setting, and that falls back on linear.
    if (!d.valid()) return fallback;
    std::string s = f.string(d, item + ".interpolation");
    if (s == "linear") return Interpolation::Linear;
    if (s == "cubic") return Interpolation::Cubic;
    f.fail(item + ".interpolation", "expected \"linear\" or \"cubic\", found \"" + s + "\"");
}

// Keys are [time, x, y, z]; rotations may also be [time, x, y, z, w] quaternions. Euler angles are degrees.
Curve readCurve(const anim::FileReader& f, const Data& keys, bool rotation, Interpolation mode,
                const std::string& item, float& lastTime) {
    f.array(keys, item);
    std::vector<float> times, values;
    for (size_t i = 0; i < keys.size(); ++i) {
        // Named only when the key is bad: a clip holds thousands.
        auto key = [&] { return item + "[" + std::to_string(i) + "]"; };
        Data k = keys.at(i);
        if (!k.isArray()) f.array(k, key());
        // Only the count tells the two rotation forms apart: five numbers are a quaternion, four
        // are angles. A position or scale with five is refused.
        bool quat = rotation && k.size() == 5;
        if (k.size() != 4 && !quat)
            f.fail(key(), rotation ? "a rotation key is [time, x, y, z] in degrees or [time, x, y, z, w]"
                                   : "a key is [time, x, y, z]");
        float t = f.number(k.at(0), key);
        if (t < 0) f.fail(key(), "time " + std::to_string(t) + " is negative");
        // Sampling and the slopes divide by the time between keys, so two keys at one time cannot
        // be allowed.
        if (!times.empty() && t <= times.back()) f.fail(key(), "key times must increase");
        times.push_back(t);
        float v[4];
        for (size_t c = 1; c < k.size(); ++c) v[c - 1] = f.number(k.at(c), key);
        if (!rotation) {
            values.insert(values.end(), v, v + 3);
        } else {
            // Angles become quaternions here, so a turn of more than 180 degrees between two keys
            // is lost: 0 to 270 about one axis plays as 0 to -90. Such a turn needs keys in
            // between.
            Quat q = quat ? Quat{v[0], v[1], v[2], v[3]}.normalized() : Quat::euler(v[0], v[1], v[2]);
            values.insert(values.end(), {q.x, q.y, q.z, q.w});
        }
    }
    // An empty curve stands for a channel that is not animated, so an empty key list must not pass
    // for one.
    if (times.empty()) f.fail(item, "a curve needs at least one key");
    lastTime = std::max(lastTime, times.back());
    return Curve(rotation ? 4 : 3, mode, std::move(times), std::move(values));
}

void checkRange(const anim::FileReader& f, const Curve& c, float length, const std::string& item) {
    // Channels without keys pass. The small margin forgives rounding in a last key meant to lie
    // exactly at the end.
    if (!c.empty() && c.times().back() > length + 1e-6f)
        f.fail(item, "key time " + std::to_string(c.times().back()) + " is beyond the clip's length " +
                         std::to_string(length));
}

} // namespace

AnimationClipPtr AnimationClip::load(const std::string& assetPath) {
    return AssetCache::shared().get<AnimationClip>(assetPath, kMaxDataFileBytes, [&](AssetFile&& file) {
        anim::FileReader f(assetPath);
        Document doc = f.parse(file);
        Data root = f.object(doc.root(), "");
        f.onlyKeys(root, "", {"length", "loop", "interpolation", "bones", "rootMotion", "events"});
        auto clip = std::make_shared<AnimationClip>();
        clip->path_ = assetPath;
        clip->name_ = anim::baseName(assetPath);
        clip->loop_ = f.boolOr(root, "loop", false, "");
        Interpolation mode = readInterpolation(f, root, Interpolation::Linear, "");
        // Raised by each curve read below, root motion included, to the latest key time of the
        // whole clip.
        float lastKey = 0;

        if (Data bones = root.get("bones"); bones.valid()) {
            f.object(bones, "bones");
            for (const auto& name : bones.keys()) {
                std::string item = "bone \"" + name + "\"";
                Data b = f.object(bones.get(name), item);
                f.onlyKeys(b, item, {"position", "rotation", "scale", "interpolation"});
                Interpolation m = readInterpolation(f, b, mode, item);
                BoneCurves bc;
                bc.bone = name;
                if (b.has("position"))
                    bc.position = readCurve(f, b.get("position"), false, m, item + ".position", lastKey);
                if (b.has("rotation"))
                    bc.rotation = readCurve(f, b.get("rotation"), true, m, item + ".rotation", lastKey);
                if (b.has("scale"))
                    bc.scale = readCurve(f, b.get("scale"), false, m, item + ".scale", lastKey);
                clip->bones_.push_back(std::move(bc));
            }
        }
        if (Data rm = root.get("rootMotion"); rm.valid()) {
            f.object(rm, "rootMotion");
            f.onlyKeys(rm, "rootMotion", {"position", "rotation", "interpolation"});
            Interpolation m = readInterpolation(f, rm, mode, "rootMotion");
            if (rm.has("position"))
                clip->rootPosition_ =
                    readCurve(f, rm.get("position"), false, m, "rootMotion.position", lastKey);
            if (rm.has("rotation"))
                clip->rootRotation_ =
                    readCurve(f, rm.get("rotation"), true, m, "rootMotion.rotation", lastKey);
        }

        // Has to follow the curves, whose last key is the default: with positions up to 1.2 and
        // rotations up to 1.5 the clip lasts 1.5. Events do not lengthen it.
        clip->length_ = root.has("length") ? f.number(root.get("length"), "length") : lastKey;
        // Wrapping and groundSpeed divide by the length. A clip whose only keys lie at time 0 must
        // therefore state one.
        if (!(clip->length_ > 0)) f.fail("length", "a clip must last longer than 0 seconds");
        for (const auto& b : clip->bones_) {
            std::string item = "bone \"" + b.bone + "\"";
            checkRange(f, b.position, clip->length_, item + ".position");
            checkRange(f, b.rotation, clip->length_, item + ".rotation");
            checkRange(f, b.scale, clip->length_, item + ".scale");
        }
        checkRange(f, clip->rootPosition_, clip->length_, "rootMotion.position");
        checkRange(f, clip->rootRotation_, clip->length_, "rootMotion.rotation");

        if (Data events = root.get("events"); events.valid()) {
            f.array(events, "events");
            for (size_t i = 0; i < events.size(); ++i) {
                std::string item = "event " + std::to_string(i);
                Data e = f.object(events.at(i), item);
                f.onlyKeys(e, item, {"time", "function", "argument"});
                AnimationEvent ev;
                ev.time = f.number(e.get("time"), item + ".time");
                ev.function = f.string(e.get("function"), item + ".function");
                if (ev.time < 0 || ev.time > clip->length_)
                    f.fail(item, "time " + std::to_string(ev.time) + " is outside the clip (0 to " +
                                     std::to_string(clip->length_) + ")");
                if (ev.function.empty()) f.fail(item, "the event names no operation");
                if (e.has("argument")) ev.argument = methodArgFrom(e.get("argument"));
                clip->events_.push_back(std::move(ev));
            }
            // eventsBetween calls events in stored order, so they are sorted by time; the stable
            // sort keeps events at the same time in the order of the file.
            std::stable_sort(clip->events_.begin(), clip->events_.end(),
                             [](const auto& a, const auto& b) { return a.time < b.time; });
        }
        return clip;
    });
}

void readValue(const Data& d, AnimationClipPtr& v, ReadContext& c) {
    // Cleared first, so the field holds no old clip if the value is null or loading throws.
    v = nullptr;
    if (d.isNull()) return;
    if (!d.isString()) c.fail("a clip is named by its asset path, found " + d.kind());
    v = AnimationClip::load(d.string());
}

void writeValue(DataOut o, const AnimationClipPtr& v, WriteContext&) {
    if (v)
        o.setString(v->path());
    else
        o.setNull();
}

} // namespace vt
