// The hero in water: entering and leaving a water volume, the swim step with its floating rule, and the
// dive tilt of the body towards where the camera looks.
#include "hero/HeroCtrl.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"

#include <cmath>

using vt::Vec3;

namespace {

// How fast the hero plunges on entering water, in units per second.
constexpr float kPlungeSpeed = 5;
// The camera's angle to the hero's up axis beyond which the dive tilt stops following it: looking down
// steeper than 60 degrees below the horizon tilts the body well past vertical, head first.
constexpr float kSteepDive = 150;
constexpr float kSteepDiveTilt = 140;
// Below this the tilt does not show.
constexpr float kTiltShows = 5;

bool hasVolume(const vt::Bounds& b) {
    return isFinite(b.extents) && isFinite(b.center) && b.extents.x > 0 && b.extents.y > 0 && b.extents.z > 0;
}

} // namespace

float HeroCtrl::angleDegrees(Vec3 a, Vec3 b) {
    const float la = a.length(), lb = b.length();
    if (la < 1e-6f || lb < 1e-6f) return 0;
    return std::acos(vt::clamp(dot(a, b) / (la * lb), -1.0f, 1.0f)) * 57.29578f;
}

void HeroCtrl::startSwimming(vt::Collider& water) {
    if (!canSwim || baseState == BaseState::PhysX) return;
    const vt::Bounds bounds = water.bounds();
    // A volume without extent has no surface to float under; swimming there would leave the hero without
    // gravity for good.
    if (!hasVolume(bounds)) {
        vt::Log::write("WaterTrigger \"" + water.gameObject().name +
                       "\" has no collider bounds; the hero does not swim in it");
        return;
    }
    distY = bounds.max().y;
    if (rb) {
        rb->useGravity = false;
        rb->setVelocity(Vec3::down() * kPlungeSpeed);
    }
    if (animCtrl.swim && a) {
        a->controller = animCtrl.swim;
        startRoutine(JustHolster());
        baseState = BaseState::Swim;
    }
}

void HeroCtrl::stopSwimming() {
    if (!canSwim || baseState == BaseState::PhysX) return;
    distY = 0;
    if (rb) rb->useGravity = true;
    if (animCtrl.baseC && a) {
        if (rb) rb->drag = baseDrag;
        a->controller = animCtrl.baseC;
        baseState = BaseState::Base;
    }
}

void HeroCtrl::_Swim() {
    const float depth = distY - hero->position().y;
    Floating(depth, liftVector);
    a->SetFloat("WaterLevel", depth);
    if (rb) rb->drag = waterDrag;
    if (h == 0 && v == 0) return;
    const Vec3 side = hero->right() * h;
    if (depth >= offsetToSurf) {
        // Deep: along the camera's view, down and up included.
        const Vec3 look = cam ? cam->transform().forward() : hero->forward();
        if (rb) rb->setVelocity((side + look * v).normalized() * swimSpeed);
    } else if (grounded) {
        if (rb) rb->setVelocity((side + hero->forward() * v).normalized() * swimSpeed);
    } else {
        Floating(depth, side + hero->forward() * v + liftVector);
    }
}

void HeroCtrl::Floating(float distToSurf, Vec3 liftVec) {
    if (!rb) return;
    const Vec3 target = distToSurf > offsetToSurf ? liftVec : -liftVec;
    rb->setVelocity(lerp(rb->velocity(), target, vt::clamp01(time().deltaTime() * 2)));
}

void HeroCtrl::DiveRotation(float speed) {
    const Vec3 look = cam ? cam->transform().forward() : hero->forward();
    float target = angleDegrees(look, hero->up());
    target = target < kSteepDive ? target - 90 : kSteepDiveTilt;
    curAngle = vt::lerpf(curAngle, grounded ? 0 : target, vt::clamp01(time().deltaTime() * speed));
    // Our skeleton's hips pitch about their own x axis (y runs up the spine).
    if (curAngle > kTiltShows && rootBone)
        rootBone->setLocalRotation(rootBone->localRotation() * vt::Quat::angleAxis(curAngle, Vec3::right()));
}
