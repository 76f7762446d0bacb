// The hero climbing: the search for a handhold by the name of what it hits, and the climb step with its
// moves (to the handhold, hanging and shimmying at a ledge, round a corner, up a wall, onto the top), all
// made by moving the kinematic body directly, measured in the climbed object's own scaled space.
#include "hero/HeroCtrl.h"

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

using vt::Vec3;

namespace {

// The search above or below needs the stick clearly pushed; a centred stick finds nothing.
constexpr float kClimbStick = 0.2f;
// A hero jumping on foot only grabs what is this close.
constexpr float kAirReach = 0.4f;
// A handhold turned this far against the hero is out of his grip.
constexpr float kMaxGripAngle = 60;
// The shimmy's probe for a corner: a sphere this big, this far to the side.
constexpr float kCornerProbeRadius = 0.2f;
constexpr float kCornerProbeReach = 0.4f;
// Shimmy speeds over one cycle of the shimmy: the reach is quick, the pull after it slow.
constexpr float kShimmyFast = 0.9f;
constexpr float kShimmySlow = 0.3f;
// The ledge ends at local x ±0.5; the hero reaches out from ±0.44.
constexpr float kLedgeEnd = 0.5f;
constexpr float kLedgeReach = 0.44f;
// Closer than this to the handhold, the hero has it.
constexpr float kReached = 0.1f;
// Below this share of the hang height over the top edge, a wall climb has reached the top.
constexpr float kWallTopShare = 1.1f;
// The pull-up: up until this share of its animation, then forward, then on his own feet.
constexpr float kPullUpRise = 0.4f;
constexpr float kPullUpStep = 0.6f;
// The animator's flags that start a climb, and those of the moves while climbing.
constexpr const char* kStartFlags[] = {"Climb", "ClimbShort", "ClimbDown", "ClimbDownShort"};
constexpr const char* kMoveFlags[] = {"Top", "Overhang", "HangL", "HangR", "CornerL", "CornerR", "WallClimb"};
// While he holds on, his capsule keeps this clear of the wall that his hands are on.
constexpr float kWallClearance = 0.02f;
// A scale this close to zero has no inside to measure a hand in.
constexpr float kZeroScale = 1e-4f;

// Angle in degrees between two directions; exact near zero, where a corner turn ends.
float angleDeg(Vec3 a, Vec3 b) {
    return std::atan2(cross(a, b).length(), dot(a, b)) * 57.29578f;
}

std::string text(Vec3 v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
    return buf;
}

} // namespace

Vec3 HeroCtrl::climbLocal() const {
    return curT->inverseTransformPoint(hero->position());
}

bool HeroCtrl::measurable(const vt::Transform& t) {
    const Vec3 s = t.lossyScale();
    const bool zero = std::abs(s.x) < kZeroScale || std::abs(s.y) < kZeroScale || std::abs(s.z) < kZeroScale;
    // Length goes in x; a height or depth scale changes the hang height and wall distance with it.
    const bool odd = std::abs(s.y - 1) > 1e-3f || std::abs(s.z - 1) > 1e-3f;
    const uint64_t id = t.gameObject().instanceId();
    if ((zero || odd) &&
        std::find(scaleReported_.begin(), scaleReported_.end(), id) == scaleReported_.end()) {
        scaleReported_.push_back(id);
        const std::string what = "Climbable " + vt::objectPath(t.gameObject()) + " has scale " + text(s);
        if (zero)
            vt::Log::write(what +
                           ": with a zero axis it has no extent to hang on, so the hero does not grab it");
        else
            vt::Log::write(what + ": the hang height and wall distance are measured in its scaled units (" +
                           std::to_string(heightOffsetToEdge * std::abs(s.y)).substr(0, 4) + " below, " +
                           std::to_string(climbOffsetToWall * std::abs(s.z)).substr(0, 4) +
                           " out); keep y and z at 1");
    }
    return !zero;
}

void HeroCtrl::CheckClimb() {
    if (!canClimb || !doClimb) return;
    bool up;
    if (v > kClimbStick)
        up = true;
    else if (v < -kClimbStick)
        up = false;
    else
        return;
    climbCheckDistance = grounded || baseState != BaseState::Base ? cacheDist : kAirReach;

    vt::PhysicsWorld* physics = vt::PhysicsWorld::of(*this);
    if (!physics) return;
    const Vec3 heroUp = hero->up(), fwd = hero->forward();
    const Vec3 mid = hero->position() + heroUp * heightOffsetToEdge;
    vt::RaycastHit hit;
    if (!physics->capsuleCast(mid + fwd, mid - fwd, climbCheckRadius, up ? heroUp : -heroUp, hit,
                              climbCheckDistance, climbLayers) ||
        !hit.transform)
        return;
    vt::Transform& found = *hit.transform;
    if (angleDeg(hero->right(), found.right()) >= kMaxGripAngle || (up && isTop)) return;
    if (!measurable(found)) return;

    if (&found != curT) {
        curT = &found;
        nextPoint = hit.point;
    }
    const Vec3 e = curT->eulerAngles();
    hero->setRotation(up ? vt::Quat::euler(e.x, e.y, 0) : vt::Quat::euler(0, e.y, 0));
    if (!up) {
        isTop = false;
        a->SetBool("Top", false);
    }
    a->SetInteger("RandomM", vt::Random::range(0, 3));

    const std::string& name = curT->gameObject().name;
    bool hold = true;
    if (name == "climbObject") {
        climbState = ClimbState::Climb;
    } else if (name == "climbObjectOh") {
        isOverhang = true;
        climbState = ClimbState::Climb;
    } else if (name == "climbObjectTop") {
        isTop = true;
        climbState = ClimbState::Climb;
    } else if (name == "climbObjectTopOh") {
        isTop = true;
        isOverhang = true;
        climbState = ClimbState::Climb;
    } else if (name == "climbWall") {
        // Boards are climbed up only; from the ground the hero starts up them, in a jump he grabs on.
        hold = up;
        if (up) isTop = true;
        climbState = !up ? ClimbState::None : grounded ? ClimbState::Wall : ClimbState::Area;
    } else if (name == "climbArea") {
        climbState = ClimbState::Area;
    } else {
        hold = false;
        climbState = ClimbState::None;
    }
    if (hold && rb) rb->isKinematic = true;
    isClimb = true;
    climbUp = up;
    climbLong = hit.distance > 1;
}

void HeroCtrl::setCapsuleBack(float back, bool keepPlace) {
    if (!col || back == capsuleBack_) return;
    if (keepPlace) hero->setPosition(hero->position() + hero->forward() * (back - capsuleBack_));
    col->center.z += capsuleBack_ - back;
    col->markChanged();
    capsuleBack_ = back;
}

void HeroCtrl::_Climb() {
    st = a->GetCurrentAnimatorStateInfo(0);
    // His hands on the handhold put his origin nearer the wall than his capsule's radius: while he holds
    // on, the capsule sits back from the origin so that it stays out of the wall.
    if (col && rb && rb->isKinematic)
        setCapsuleBack(std::max(0.0f, col->radius + kWallClearance - climbOffsetToWall), false);
    // Every move below measures against the climbed object; without one there is nothing to hold.
    if (!curT && climbState != ClimbState::None) climbState = ClimbState::None;
    switch (climbState) {
    case ClimbState::Top:
        isTop = false;
        PullUp();
        reset = false;
        break;
    case ClimbState::Corner:
        CornerLerp(climbSpeed);
        reset = false;
        break;
    case ClimbState::Wall:
        WallClimb();
        reset = false;
        break;
    case ClimbState::Edge:
        EdgeClimb();
        reset = false;
        break;
    case ClimbState::None:
        if (!reset) ExitClimb();
        CheckClimb();
        break;
    case ClimbState::Climb:
    case ClimbState::Area:
        ClimbTo();
        reset = false;
        break;
    }
    if (doJumpDown) {
        climbState = ClimbState::None;
        jumpOffNext = v != 0;
    }
    if (a->IsInTransition(0)) return;
    if (st.IsTag("Jump")) a->SetBool("Jump", false);
    if (st.IsTag("Oh")) {
        a->SetBool("Overhang", false);
        isOverhang = false;
    }
}

void HeroCtrl::ClimbTo() {
    if (isClimb) {
        a->SetBool(climbUp ? (climbLong ? "Climb" : "ClimbShort")
                           : (climbLong ? "ClimbDown" : "ClimbDownShort"),
                   true);
        isClimb = false;
    }
    if (grounded && v < 0) {
        // Pulling back on the ground lets go before the hands ever get there.
        climbState = ClimbState::None;
        return;
    }
    if (st.IsTag("Pre")) return;
    const float dt = time().deltaTime();
    const Vec3 target = nextPoint - hero->up() * heightOffsetToEdge - hero->forward() * climbOffsetToWall;
    hero->setPosition(lerp(hero->position(), target, dt * climbSpeed * 11));
    if (distance(hero->position(), target) >= kReached) return;
    for (const char* start : kStartFlags) a->SetBool(start, false);
    if (isOverhang) a->SetBool("Overhang", true);
    const std::string& name = curT->gameObject().name;
    climbState = name == "climbArea" || name == "climbWall" ? ClimbState::Wall : ClimbState::Edge;
}

void HeroCtrl::EdgeClimb() {
    const float dt = time().deltaTime();
    Vec3 local = climbLocal();
    // The hero hangs in front of the handhold line (local −z) and below it (local −y).
    MatchP(-local.z, climbOffsetToWall, hero->forward(), -hero->forward());
    MatchP(-local.y, heightOffsetToEdge, hero->up(), -hero->up());
    if (isOverhang) a->SetBool("Overhang", true);

    if (!st.IsTag("Oh") && !a->IsInTransition(0)) {
        if (h != 0) {
            const float side = h > 0 ? 1.0f : -1.0f;
            vt::PhysicsWorld* physics = vt::PhysicsWorld::of(*this);
            const Vec3 from =
                hero->position() + hero->forward() * climbOffsetToWall + hero->up() * heightOffsetToEdge;
            vt::RaycastHit hit;
            // The ledge in hand is skipped (the probe starts in it); another one beside it is a corner.
            if (physics &&
                physics->sphereCast(from, kCornerProbeRadius, hero->right() * side, hit, kCornerProbeReach,
                                    climbLayers) &&
                hit.transform && measurable(*hit.transform)) {
                nextPoint = hit.point;
                curT = hit.transform;
                a->SetBool(side > 0 ? "CornerR" : "CornerL", true);
                cornerReach = kCornerProbeReach * side;
                climbState = ClimbState::Corner;
            }
            const float f = st.normalizedTime - std::floor(st.normalizedTime);
            const bool firstHalf = f < 0.5f;
            const float speed = (side > 0) == firstHalf ? kShimmyFast : kShimmySlow;
            hero->setPosition(hero->position() + curT->right() * (side * speed * dt));
        }
        if (isTop && doClimb) {
            a->SetBool("Top", true);
            climbState = ClimbState::Top;
        }
    }

    // A corner just met takes over: the hero stands beyond the end of the ledge round it, which would
    // otherwise drop him at once.
    if (climbState == ClimbState::Corner) return;
    local = climbLocal();
    if (local.x >= kLedgeReach) {
        a->SetBool("HangR", true);
        if (local.x >= kLedgeEnd) climbState = ClimbState::None;
    } else if (local.x <= -kLedgeReach) {
        a->SetBool("HangL", true);
        if (local.x <= -kLedgeEnd) climbState = ClimbState::None;
    } else {
        a->SetBool("HangL", false);
        a->SetBool("HangR", false);
        if (!a->IsInTransition(0)) CheckClimb();
    }
}

void HeroCtrl::CornerLerp(float speed) {
    const float dt = time().deltaTime();
    const Vec3 target = nextPoint + hero->right() * cornerReach - hero->forward() * climbOffsetToWall -
                        hero->up() * heightOffsetToEdge;
    const float angle = angleDeg(hero->right(), curT->right());
    a->SetBool("HangL", false);
    a->SetBool("HangR", false);
    // Quick once nearly round, so that the last degrees do not drag.
    const float rate = (angle <= 15 ? speed * 15 : speed * 4) * dt;
    hero->setPosition(lerp(hero->position(), target, rate));
    hero->setRotation(slerp(hero->rotation(), curT->rotation(), rate));
    if (angle > 0.01f) return;
    MatchP(-climbLocal().z, climbOffsetToWall, hero->forward(), -hero->forward());
    a->SetBool("CornerL", false);
    a->SetBool("CornerR", false);
    climbState = ClimbState::Edge;
}

void HeroCtrl::WallClimb() {
    if (grounded && v < 0) climbState = ClimbState::None;
    a->SetBool("WallClimb", true);
    const Vec3 local = climbLocal();
    if (std::abs(local.y) < heightOffsetToEdge * kWallTopShare) {
        a->SetBool("WallClimb", false);
        climbState = ClimbState::Edge;
        return;
    }
    MatchP(-local.z, climbOffsetToWall, hero->forward(), -hero->forward());
    if (v == 0) return;
    const Vec3 at = hero->position();
    const Vec3 target = at + hero->up() * (v > 0 ? 1.0f : -1.0f);
    // Climbing down past the foot of the boards, or onto the ground, lets go.
    if (v < 0 && (grounded || !probe(at, hero->forward(), climbOffsetToWall, climbLayers)))
        climbState = ClimbState::None;
    hero->setPosition(lerp(at, target, time().deltaTime() * climbSpeed * 1.3f));
}

void HeroCtrl::PullUp() {
    if (!st.IsTag("Top") || a->IsInTransition(0)) return;
    const float t = st.normalizedTime;
    const float dt = time().deltaTime();
    if (t > 1) climbState = ClimbState::None;
    if (t <= kPullUpRise) {
        hero->setPosition(hero->position() + hero->up() * (dt * climbSpeed * 8));
        return;
    }
    if (t <= kPullUpStep) hero->setPosition(hero->position() + hero->forward() * (dt * climbSpeed * 2.5f));
    if (!rb) return;
    // On the top he stands on his own feet: physics again, with only his fall kept, and his capsule
    // back under him, away from the edge.
    if (t > kPullUpStep) {
        rb->isKinematic = false;
        setCapsuleBack(0, false);
    }
    if (!rb->isKinematic) rb->setVelocity(Vec3(0, rb->velocity().y, 0));
}

void HeroCtrl::MatchP(float dist, float desiredDist, Vec3 positive, Vec3 negative) {
    if (std::lround(dist * 100) == std::lround(desiredDist * 100)) return;
    const float base = climbSpeed * time().deltaTime();
    const float gap = std::abs(dist - desiredDist);
    const float rate = gap > 0.1f ? base * smoothDistanceSpeed * 2 : base / (smoothDistanceSpeed / 1.5f);
    hero->setPosition(hero->position() + (dist > desiredDist ? positive : negative) * rate);
}

void HeroCtrl::ExitClimb() {
    if (!animCtrl.climb) return;
    if (rb) rb->isKinematic = false;
    // Letting go at the wall: he steps back onto where his capsule was, rather than the physics pushing
    // it out of the wall.
    setCapsuleBack(0, true);
    isTop = false;
    isOverhang = false;
    if (curT) hero->setRotation(vt::Quat::euler(0, curT->eulerAngles().y, 0));
    // The animator keeps the values of parameters that both controllers have across the swap: a flag
    // left raised (the pull-up's, a ledge end's, a corner's when he jumps off there) would send the next
    // climb's animation straight back into that move.
    for (const char* start : kStartFlags) a->SetBool(start, false);
    for (const char* move : kMoveFlags) a->SetBool(move, false);
    curT = nullptr;
    climbState = ClimbState::None;
    if (animCtrl.baseC) a->controller = animCtrl.baseC;
    baseState = BaseState::Base;
    reset = true;
}
