// The camera shake's routine.
#include "camera/ShakeCamera.h"

#include "platform/core/Random.h"
#include "platform/core/Registry.h"

namespace {

// Uniform over the ball of radius 1: a uniform point of the enclosing cube, drawn again until it falls
// inside.
vt::Vec3 insideUnitSphere() {
    for (;;) {
        // About half the cube's volume lies inside the ball (4.19 of 8), so a point takes about
        // two draws on average.
        vt::Vec3 p{vt::Random::range(-1.0f, 1.0f), vt::Random::range(-1.0f, 1.0f),
                   vt::Random::range(-1.0f, 1.0f)};
        if (p.sqrLength() <= 1.0f) return p;
    }
}

} // namespace

VT_COMPONENT(ShakeCamera) {
    t.field("shakePosition", &ShakeCamera::shakePosition);
    t.field("shakeRotation", &ShakeCamera::shakeRotation);
    t.field("shakeIntensity", &ShakeCamera::shakeIntensity);
    t.field("shakeDecay", &ShakeCamera::shakeDecay);
    t.method("DoShake", &ShakeCamera::DoShake);
    t.routine("ProcessShake", &ShakeCamera::ProcessShake);
}

void ShakeCamera::DoShake() {
    OriginalPos = transform().position();
    OriginalRot = transform().rotation();
    startRoutine("ProcessShake");
}

vt::Routine ShakeCamera::ProcessShake() {
    // Two loops would both write the transform, so a second start ends here while the first runs
    // on.
    if (isShakeRunning) co_return;
    isShakeRunning = true;
    // A working copy, so the configured intensity is intact for the next shake.
    float k = shakeIntensity;
    // With 0.5 and a decay of 0.02 this runs for about 25 frames; the decay must be positive for
    // the loop to end.
    while (k > 0) {
        // Offset from the recorded position, not the current one, so the jolts don't add up to a
        // drift.
        if (shakePosition) transform().setPosition(OriginalPos + insideUnitSphere() * k);
        if (shakeRotation) {
            // At k = 0.5 a component shifts by at most 0.1.
            auto jitter = [k] { return 0.2f * vt::Random::range(-k, k); };
            float x = OriginalRot.x + jitter(), y = OriginalRot.y + jitter();
            float z = OriginalRot.z + jitter(), w = OriginalRot.w + jitter();
            transform().setRotation(vt::Quat{x, y, z, w});
        }
        k -= shakeDecay;
        co_await vt::nextFrame;
    }
    isShakeRunning = false;
}
