// The pulse steps of TrailEffectManager, a tenth of a second apart.
#include "hud/TrailEffectManager.h"

#include "platform/core/Registry.h"
#include "platform/render/TrailRenderer.h"

namespace {
// A lifetime at or below this turns a shrinking trail around, and one at or above it turns a
// growing trail around. From 0.2 the steps go to about 0.15 and then 0.1, where rounding decides
// whether one more step follows.
constexpr float kPivot = 0.1f;
constexpr float kStep = 0.05f;
constexpr float kWait = 0.1f;
} // namespace

VT_COMPONENT(TrailEffectManager) {
    t.field("trailRender", &TrailEffectManager::trailRender);
    t.field("isMoveUp", &TrailEffectManager::isMoveUp);
    t.method("showTrailEffect", &TrailEffectManager::showTrailEffect);
    t.routine("showTrailNext", &TrailEffectManager::showTrailNext);
    t.routine("showTrailBack", &TrailEffectManager::showTrailBack);
}

void TrailEffectManager::start() {
    // Replaces whatever the field held, so the trail on this component's own object is the one
    // that pulses.
    trailRender = getComponent<vt::TrailRenderer>();
    showTrailEffect();
}

void TrailEffectManager::showTrailEffect() {
    startRoutine(isMoveUp ? showTrailNext() : showTrailBack());
}

// A step either changes the lifetime or flips isMoveUp, not both, so each turn costs one extra
// wait.
vt::Routine TrailEffectManager::showTrailBack() {
    if (vt::TrailRenderer* trail = trailRender.get()) {
        if (trail->time > kPivot)
            trail->time -= kStep;
        else
            isMoveUp = true;
    }
    co_await vt::WaitForSeconds(kWait);
    showTrailEffect();
}

vt::Routine TrailEffectManager::showTrailNext() {
    if (vt::TrailRenderer* trail = trailRender.get()) {
        if (trail->time < kPivot)
            trail->time += kStep;
        else
            isMoveUp = false;
    }
    co_await vt::WaitForSeconds(kWait);
    // Read after the flag may have flipped, so the next step already runs in the new direction.
    showTrailEffect();
}
