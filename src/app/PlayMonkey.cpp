// The play monkey's input and its invariants: inside the level, never inside a collider, the camera out of
// the hero's body, the hero free to move, and no log line beyond the game's own reports of ordinary play.
#include "app/PlayMonkey.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/ui/TouchPad.h"
#include "state/GameConstants.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace vt {

namespace {

constexpr const char* kButtons[] = {"Jump", "Punch", "Kick", "SelectWeapon", "Throw", "CamControl", "Climb"};

// What the game writes while it is played as meant: a throw with no stars left asking for the offer, the
// offer's video button and the advert manager, a struck townsman's death, a guard giving up his chase, and
// the analytics events. Anything else is news.
constexpr std::string_view kPlayReports[] = {
    "ShowSD", "Rewarded Button Clicked", "AdMediationManager::", "Died:", "Patrol:", "Analytics: "};

bool playReport(std::string_view line) {
    return std::ranges::any_of(kPlayReports, [line](std::string_view r) { return line.starts_with(r); });
}

std::string where(Vec3 p) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", p.x, p.y, p.z);
    return buf;
}

// The level's solid geometry: no triggers, nothing that moves by physics (thrown stars, arrows, crates
// knocked over), and not the hero's own body and limbs.
bool foreign(const Collider& c, const Transform& hero) {
    const Rigidbody* body = c.attachedRigidbody();
    return !c.isTrigger && c.gameObject().activeInHierarchy() && !c.transform().isChildOf(hero) &&
           &c.transform() != &hero && (!body || body->isKinematic);
}

// Distance from `p` to the segment a-b.
float segmentDistance(Vec3 p, Vec3 a, Vec3 b) {
    const Vec3 ab = b - a;
    const float t = clamp01(dot(p - a, ab) / std::max(dot(ab, ab), 1e-9f));
    return distance(p, a + ab * t);
}

} // namespace

PlayMonkey::PlayMonkey(World& world, uint64_t seed, std::function<void()> frame)
    : world_(world), rng_(seed), frame_(std::move(frame)) {}

float PlayMonkey::uniform(float lo, float hi) {
    // From the raw 64 bits, so that a seed gives the same input on every standard library.
    const double u = static_cast<double>(rng_() >> 11) * (1.0 / 9007199254740992.0);
    return lo + static_cast<float>(u) * (hi - lo);
}

void PlayMonkey::chooseInput() {
    InputState& in = world_.input();
    // A stick mostly pushed somewhere, as a player runs about; now and then left alone.
    const float pick = uniform(0, 1);
    h_ = pick < 0.15f ? 0.0f : std::round(uniform(-1, 1) * 2) / 2;
    v_ = pick < 0.15f ? 0.0f : std::round(uniform(-1, 1) * 2) / 2;
    in.setAxis("Horizontal", h_);
    in.setAxis("Vertical", v_);
    const float lookX = uniform(0, 1) < 0.5f ? 0.0f : uniform(-1, 1);
    const float lookY = uniform(0, 1) < 0.7f ? 0.0f : uniform(-1, 1);
    in.setAxis("Mouse X", lookX);
    in.setAxis("Mouse Y", lookY);
    if (auto* pad = world_.findObjectOfType<TouchPad>()) {
        in.setAxis(pad->horizontalAxis, lookX);
        in.setAxis(pad->verticalAxis, lookY);
    }
    inputFramesLeft_ = static_cast<int>(uniform(6, 40));
}

void PlayMonkey::releaseInput() {
    InputState& in = world_.input();
    for (const char* axis : {"Horizontal", "Vertical", "Mouse X", "Mouse Y"}) in.setAxis(axis, 0);
    if (auto* pad = world_.findObjectOfType<TouchPad>()) {
        in.setAxis(pad->horizontalAxis, 0);
        in.setAxis(pad->verticalAxis, 0);
    }
    for (const char* b : kButtons) in.setButton(b, false);
}

MonkeyResult PlayMonkey::play(int frames) {
    MonkeyResult result;
    logLines_ = Log::captured().size();
    phaseFramesLeft_ = 0;
    for (int i = 0; i < frames; ++i) {
        InputState& in = world_.input();
        for (const char* b : kButtons) in.setButton(b, false);
        if (--phaseFramesLeft_ <= 0) {
            // Runs, where only the stick and look move, and bouts of button mashing.
            mashing_ = uniform(0, 1) < 0.4f;
            phaseFramesLeft_ = static_cast<int>(uniform(2, 5) / world_.time().unscaledDeltaTime);
            settleFramesLeft_ = static_cast<int>(kSettleSeconds / world_.time().unscaledDeltaTime);
        }
        if (settleFramesLeft_ > 0) --settleFramesLeft_;
        if (--inputFramesLeft_ <= 0) chooseInput();
        // While mashing, a button about every sixth frame.
        if (mashing_ && uniform(0, 1) < 0.16f) {
            const int which = static_cast<int>(uniform(0, static_cast<float>(std::size(kButtons)) - 0.001f));
            in.setButton(kButtons[which], true);
        }
        frame_();
        result.frames = i + 1;
        std::string broken = check();
        if (!broken.empty()) {
            result.violation = broken;
            result.violationFrame = i;
            break;
        }
    }
    releaseInput();
    return result;
}

std::string PlayMonkey::check() {
    const auto& lines = Log::captured();
    for (; logLines_ < lines.size(); ++logLines_)
        if (!playReport(lines[logLines_])) return "log line: " + lines[logLines_];
    if (!hero_ || hero_->isDestroyed()) hero_ = world_.findWithTag("Player");
    if (!hero_) return {};
    const Transform& t = hero_->transform();
    const Vec3 at = t.position();
    auto* capsule = hero_->getComponent<CapsuleCollider>();
    PhysicsWorld* physics = world_.service<PhysicsWorld>();
    if (!capsule || !physics) return {};

    // Inside the level: within the box of its solid colliders.
    Bounds level{at, {}};
    bool any = false;
    for (Collider* c : world_.all<Collider>()) {
        if (!foreign(*c, t)) continue;
        const Bounds b = c->bounds();
        if (!any) level = b;
        level.encapsulate(b.min());
        level.encapsulate(b.max());
        any = true;
    }
    if (any) {
        const Vec3 lo = level.min() - Vec3{0.5f, 0.5f, 0.5f}, hi = level.max() + Vec3{0.5f, 0.5f, 0.5f};
        if (at.x < lo.x || at.y < lo.y || at.z < lo.z || at.x > hi.x || at.y > hi.y || at.z > hi.z)
            return "hero outside the level at " + where(at);
    }

    // Never inside a collider: the capsule's axis, well within his body, touches nothing solid.
    const Vec3 up = t.up();
    const Vec3 base = at + up * capsule->radius, top = at + up * (capsule->center.y * 2 - capsule->radius);
    for (float s : {0.0f, 0.5f, 1.0f}) {
        const Vec3 p = base + (top - base) * s;
        for (Collider* c : physics->overlapSphere(p, capsule->radius * 0.25f))
            if (foreign(*c, t)) return "hero inside " + c->gameObject().name + " at " + where(at);
    }

    // The camera never shows his body from inside: out of his capsule, or his layer left out of the view.
    if (Camera* cam = Camera::main(world_)) {
        const Vec3 eye = cam->transform().position();
        if (segmentDistance(eye, base, top) < capsule->radius && cam->cullingMask.contains(hero_->layer))
            return "camera inside the hero's shown body at " + where(eye);
    }
    return checkStuck(at);
}

std::string PlayMonkey::checkStuck(Vec3 at) {
    const bool pushing = std::abs(h_) + std::abs(v_) >= 0.5f;
    // Held on purpose: dead, paused, a level's end, a blow or a landing still playing out from the last
    // bout of buttons; nothing to ask of him then.
    const bool free = GameConstants::currentGameState == GameConstants::GameState::GamePlay && !mashing_ &&
                      settleFramesLeft_ == 0;
    if (!pushing || !free || distance(at, stuckAt_) > 0.1f) {
        stuckAt_ = at;
        pushedFor_ = 0;
        pushedForward_ = pushedBack_ = false;
        return {};
    }
    pushedFor_ += world_.time().unscaledDeltaTime;
    pushedForward_ = pushedForward_ || v_ > 0.25f;
    pushedBack_ = pushedBack_ || v_ < -0.25f;
    // One way may be a wall; pushed both ways for two seconds, a free hero has moved.
    if (pushedFor_ >= kStuckSeconds && pushedForward_ && pushedBack_)
        return "hero stuck at " + where(at) + ": the stick moved him nowhere for " +
               std::to_string(kStuckSeconds).substr(0, 3) + " s";
    return {};
}

} // namespace vt
