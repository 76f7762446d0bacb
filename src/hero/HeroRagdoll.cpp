// The hero as a ragdoll after a long fall: the skeleton's bodies take over from the animator, the hero's
// own object follows the root bone, and once the body lies still on ground (or the climb button is pressed)
// the hero stands up again by one of two clips.
#include "hero/HeroCtrl.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

#include <cmath>

using vt::Vec3;

namespace {

// The layer of the hero and of his bones, whose parts stop touching each other once they fall.
constexpr int kBodyLayer = 8;
// The drop given to every bone as the ragdoll starts, so that he falls into it rather than floats.
constexpr float kLaunchDrop = 3;
// The forward pitch given to the falling body, radians per second.
constexpr float kTopple = 2;
// How quickly the hero's object catches up with the falling root bone, per second.
constexpr float kFollowRate = 100;
// A root bone lying this far (degrees) from face down gets up by the first clip.
constexpr float kOnBackAngle = 40;

} // namespace

void HeroCtrl::ragdollTest() {
    if (!canRagdoll) return;
    if (st.IsTag("Fall") && a->enabled()) {
        if (st.normalizedTime > startRagTime && !a->IsInTransition(0)) StartRagdoll();
    } else if (startRagdoll) {
        StartRagdoll();
    }
}

bool HeroCtrl::ragdollReady() {
    if (rootBone && rootBone->gameObject().getComponent<vt::Rigidbody>()) return true;
    if (!ragdollRefusalLogged_)
        vt::Log::write(
            rootBone ? "Ragdoll skipped: the root bone \"" + rootBone->gameObject().name +
                           "\" has no rigid body; the hero stays on his feet"
                     : std::string("Ragdoll skipped: no root bone assigned; the hero stays on his feet"));
    ragdollRefusalLogged_ = true;
    return false;
}

void HeroCtrl::StartRagdoll() {
    // Without a body at the root nothing would fall and the ragdoll step would never end: he stays as he is.
    if (!ragdollReady() || !rb) {
        startRagdoll = false;
        return;
    }
    startRagdoll = true;
    a->cullingMode = vt::AnimatorCullingMode::AlwaysAnimate;
    a->setEnabled(false);
    const Vec3 launch = rb->velocity() + hero->forward() * v * 2 + hero->right() * h * 2;
    rb->isKinematic = true;
    if (vt::PhysicsWorld* physics = vt::PhysicsWorld::of(*this))
        physics->ignoreLayerCollision(kBodyLayer, kBodyLayer);
    for (vt::Transform* t : bones) {
        if (t == hero) continue;
        auto* body = t->gameObject().getComponent<vt::Rigidbody>();
        if (!body) continue;
        body->isKinematic = false;
        if (auto* c = t->gameObject().getComponent<vt::Collider>()) c->isTrigger = false;
        body->drag = 0;
        body->setVelocity(launch - Vec3(0, kLaunchDrop, 0));
        // Our skeleton falls as one body, with no limbs to fold it: a pitch forward sends it down on its
        // front or back rather than onto its feet.
        body->setAngularVelocity(hero->right() * kTopple);
    }
    startRagdoll = false;
    startRoutine(JustHolster());
    baseState = BaseState::PhysX;
}

void HeroCtrl::_PhysX() {
    if (endRagdoll) EndRagdoll(1);
    // A root bone removed mid-fall leaves nothing to follow: he gets up where he is.
    auto* rootBody = rootBone ? rootBone->gameObject().getComponent<vt::Rigidbody>() : nullptr;
    if (!rootBody) {
        if (baseState == BaseState::PhysX) EndRagdoll(1);
        return;
    }
    const Vec3 p = rootBone->position();
    hero->setPosition(lerp(hero->position(), p, vt::clamp01(time().deltaTime() * kFollowRate)));
    // The bone hangs under the hero's object: put it back where it fell.
    rootBone->setPosition(p);
    if (rootBody->velocity().length() <= endRagForce && grounded) {
        const Vec3 forward = rootBone->forward();
        if (angleDegrees(forward - hero->up(), forward) >= kOnBackAngle) {
            a->SetInteger("RandomM", 0);
            MainRotationRagDoll(2);
            EndRagdoll(0);
        } else {
            rootBody->setVelocity(Vec3{});
            a->SetInteger("RandomM", 1);
            MainRotationRagDoll(-2);
            EndRagdoll(1);
        }
    } else if (doClimb) {
        MainRotationRagDoll(-2);
        EndRagdoll(1);
    }
}

void HeroCtrl::MainRotationRagDoll(float f) {
    if (!rootBone) return;
    Vec3 target = rootBone->position() + rootBone->right() * f;
    target.y = hero->position().y;
    const Vec3 across = target - hero->position();
    if (across.length() < 1e-4f) return;
    hero->lookAt(target);
}

void HeroCtrl::EndRagdoll(int s) {
    if (rb) rb->isKinematic = false;
    for (vt::Transform* t : bones) {
        if (t == hero) continue;
        auto* body = t->gameObject().getComponent<vt::Rigidbody>();
        if (!body) continue;
        body->isKinematic = true;
        if (auto* c = t->gameObject().getComponent<vt::Collider>()) c->isTrigger = true;
    }
    a->setEnabled(true);
    a->cullingMode = vt::AnimatorCullingMode::CullUpdateTransforms;
    a->SetBool("StandUp", true);
    a->SetInteger("RandomM", s);
    // Switched back on, the animator would carry on with the fall it was in, which the next ground step
    // would take for another long fall: the stand-up that the two values choose starts now, and counts as
    // the state last sampled.
    a->Play(s == 0 ? "StandUpBack" : "StandUpFront");
    st = a->GetCurrentAnimatorStateInfo(0);
    endRagdoll = false;
    baseState = BaseState::Base;
}
