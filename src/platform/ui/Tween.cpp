// Easing curves and the routine that drives a tween each frame.
#include "Tween.h"

#include "platform/core/World.h"

#include <cmath>

namespace vt {

// Shapes progress with easing curves and steps a tween from its start to its end. A routine calls
// advance once per frame, which turns elapsed time into progress, eases it and writes the
// transform. Each step is computed from the stored start and not from the last frame, so no error
// builds up.
float ease(Ease e, float t) {
    t = clamp01(t);
    switch (e) {
    case Ease::Linear:
        return t;
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad:
        return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::InExpo:
        // exp2(-10) is about 0.001 and not 0, so the end point is returned exactly.
        return t == 0 ? 0 : std::exp2(10 * t - 10);
    case Ease::OutExpo:
        return t == 1 ? 1 : 1 - std::exp2(-10 * t);
    case Ease::InOutExpo:
        if (t == 0 || t == 1) return t;
        // Both halves meet at 0.5: exp2(0) / 2 and (2 - exp2(0)) / 2.
        return t < 0.5f ? std::exp2(20 * t - 10) / 2 : (2 - std::exp2(-20 * t + 10)) / 2;
    }
    return t;
}

Tween Tween::move(Transform& target, Vec3 from, Vec3 to, TweenOptions options) {
    Tween t(target, std::move(options));
    // An axis that is not chosen gets the present coordinate at both ends, so the tween holds it
    // there.
    Vec3 here = target.position();
    uint8_t a = t.options_.axes;
    auto pick = [a](Vec3 chosen, Vec3 own) {
        return Vec3{a & kAxisX ? chosen.x : own.x, a & kAxisY ? chosen.y : own.y,
                    a & kAxisZ ? chosen.z : own.z};
    };
    t.from_ = pick(from, here);
    t.to_ = pick(to, here);
    return t;
}

Tween Tween::rotate(Transform& target, Vec3 eulerDeg, TweenOptions options) {
    Tween t(target, std::move(options));
    t.rotation_ = true;
    t.to_ = eulerDeg;
    t.startRotation_ = target.localRotation();
    return t;
}

void Tween::apply(float e) {
    // The angles are scaled before they become a quaternion, so a turn of 360 degrees passes
    // through 180 at half way instead of vanishing.
    if (rotation_)
        target_->setLocalRotation(startRotation_ * Quat::euler(to_ * e));
    else
        target_->setPosition(lerp(from_, to_, e));
}

bool Tween::advance(float dt) {
    if (done_) return true;
    elapsed_ += std::max(dt, 0.0f);
    float t = elapsed_ - options_.delay;
    if (t < 0) return false;
    // Without a duration the tween ends on its first step after the delay.
    float progress = options_.duration > 0 ? t / options_.duration : 1;
    // A move-from shows its start at once, so the object never flashes at its resting place.
    apply(ease(options_.ease, progress));
    if (progress < 1) return false;
    // Set before the callback, so that advancing the tween from inside it cannot run the callback
    // twice.
    done_ = true;
    if (options_.onComplete) options_.onComplete();
    return true;
}

namespace {

Routine drive(Component& owner, Tween tween) {
    // A zero step applies the first value before any frame is awaited.
    if (tween.advance(0)) co_return;
    while (true) {
        co_await nextFrame;
        const Time& time = owner.time();
        if (tween.advance(tween.ignoresTimeScale() ? time.unscaledDeltaTime : time.frameDeltaTime)) co_return;
    }
}

} // namespace

RoutineId tweenMoveTo(Component& owner, Vec3 to, TweenOptions options) {
    Transform& tf = owner.transform();
    return owner.startRoutine(drive(owner, Tween::move(tf, tf.position(), to, std::move(options))));
}

RoutineId tweenMoveFrom(Component& owner, Vec3 from, TweenOptions options) {
    Transform& tf = owner.transform();
    // The present position is read here, once, as the end of the move.
    return owner.startRoutine(drive(owner, Tween::move(tf, from, tf.position(), std::move(options))));
}

RoutineId tweenRotateBy(Component& owner, Vec3 eulerDeg, TweenOptions options) {
    return owner.startRoutine(drive(owner, Tween::rotate(owner.transform(), eulerDeg, std::move(options))));
}

} // namespace vt
