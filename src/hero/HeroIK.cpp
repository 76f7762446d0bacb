// The animator's IK pass for the hero: feet set on uneven ground while he stands, and in combat the head
// and body turned to where the camera aims.
#include "hero/HeroCtrl.h"

#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"

#include <cmath>

using vt::Vec3;

namespace {

constexpr int kFeetLayer = 1;
constexpr int kLookLayer = 2;
// Feet placement fades out fast once he moves and back in more slowly once he stops, per pass on top of
// the frame time.
constexpr float kFadeOut = 0.2f;
constexpr float kFadeIn = 0.1f;
// Below this weight the feet are left as the clip puts them.
constexpr float kFeetActive = 0.1f;
// The foot rays start this high above his origin, this far to either side (a share of his right axis),
// and reach this far down.
constexpr float kRayHeight = 1;
constexpr float kFeetApart = 1 / 4.5f;
constexpr float kRayLength = 2;
// Ground whose heights under the two feet differ less than this counts as flat.
constexpr float kUneven = 0.05f;
// The ankle sits this high above the ground it stands on.
constexpr float kAnkleHeight = 0.09f;
// How far ahead of the camera the aim looks for what the middle of the view covers; past that (open sky)
// it aims this far along the view.
constexpr float kAimReach = 80;

} // namespace

void HeroCtrl::onAnimatorIK(int layer) {
    if (!a) return;
    if (layer == kFeetLayer)
        FeetPlacementIK();
    else if (layer == kLookLayer)
        AimLookIK();
}

void HeroCtrl::FeetPlacementIK() {
    if (!useIdleFeetPlacement) {
        if (a->GetLayerWeight(kFeetLayer) != 0) a->SetLayerWeight(kFeetLayer, 0);
        return;
    }
    if (!grounded || !st.IsTag("MoveTree")) return;
    const float w = a->GetLayerWeight(kFeetLayer);
    const float dt = time().deltaTime();
    const bool moving = h != 0 || v != 0;
    if (moving && w > 0)
        a->SetLayerWeight(kFeetLayer, w - (dt + kFadeOut));
    else if (!moving && w < 1)
        a->SetLayerWeight(kFeetLayer, w + (dt + kFadeIn));
    if (w <= kFeetActive) return;

    const Vec3 origin = hero->position() + hero->up() * kRayHeight;
    const Vec3 side = hero->right() * kFeetApart;
    vt::RaycastHit left, right;
    if (!probe(origin - side, -hero->up(), kRayLength, groundLayers, left) ||
        !probe(origin + side, -hero->up(), kRayLength, groundLayers, right))
        return;
    const float difference = std::abs(left.distance - right.distance);
    if (difference < kUneven) return;
    a->SetIKPositionWeight(vt::IKGoal::LeftFoot, w);
    a->SetIKPositionWeight(vt::IKGoal::RightFoot, w);
    a->setBodyPosition(a->bodyPosition() - hero->up() * (w * difference));
    a->SetIKPosition(vt::IKGoal::LeftFoot, left.point + Vec3(0, kAnkleHeight, 0));
    a->SetIKPosition(vt::IKGoal::RightFoot, right.point + Vec3(0, kAnkleHeight, 0));
}

vt::Vec3 HeroCtrl::aimPoint() const {
    const vt::Transform& view = cam->transform();
    const Vec3 from = view.position(), ahead = view.forward();
    // The first thing the middle of the view covers, so that the arrow lands under the crosshair at any
    // range, also with the camera beside his shoulder. He himself, and whatever lies between the camera
    // and him, are never the target.
    if (vt::PhysicsWorld* physics = vt::PhysicsWorld::of(*this)) {
        const float beyondHim = dot(hero->position() - from, ahead);
        for (const vt::RaycastHit& h : physics->raycastAll(from, ahead, kAimReach)) {
            if (h.distance <= beyondHim) continue;
            if (h.collider && isOwn(*h.collider)) continue;
            return h.point;
        }
    }
    return from + ahead * kAimReach;
}

void HeroCtrl::AimLookIK() {
    if (baseState != BaseState::Combat || !cam) return;
    a->SetLookAtPosition(aimPoint());
    a->SetLookAtWeight(1, 0.5f, 0.7f, 0, 0.5f);
}
