// Walls and the hero: the forward probe that tells the animator of a low wall to vault or a high wall ahead,
// and the short run along or up a wall in the air, followed by a pause.
#include "hero/HeroCtrl.h"
#include "hero/HeroSounds.h"

#include "platform/core/Random.h"
#include "platform/physics/Rigidbody.h"

#include <cmath>

using vt::Vec3;

namespace {

// Heights of the wall probes above the hero's feet.
constexpr float kHighProbe = 1.4f;
constexpr float kLowProbe = 1.0f;
// A wall run only when the stick pushes forward at least this much; vaults and wall stops need a run.
constexpr float kWallRunStick = 0.2f;
constexpr float kWallGroundStick = 0.5f;
// Climb speed up a side wall, and the push into a wall ahead.
constexpr float kSideWallLift = 3.0f;
constexpr float kWallAheadSpeed = 0.5f;

} // namespace

void HeroCtrl::WallGround() {
    if (!a) return;
    if (v < kWallGroundStick) {
        a->SetBool("WallLow", false);
        a->SetBool("WallHigh", false);
        return;
    }
    const float r = col ? col->radius : 0.0f;
    const Vec3 up = hero->up(), fwd = hero->forward(), origin = hero->position();
    const bool high = probe(origin + up * kHighProbe, fwd, 1.6f * r, wallRunLayers);
    const bool low = probe(origin + up * kLowProbe, fwd, 1.5f * r, wallRunLayers);
    // Which of the vault animations plays.
    if (doJumpDown) a->SetInteger("RandomM", vt::Random::range(0, 2));
    a->SetBool("WallLow", low && !high);
    a->SetBool("WallHigh", high);
}

void HeroCtrl::WallRun() {
    if (!a || !canWallRun || v < kWallRunStick) return;
    const float reach = (col ? col->radius : 0.0f) + 0.2f;
    const Vec3 up = hero->up(), fwd = hero->forward(), right = hero->right();
    const Vec3 origin = hero->position() + up * kLowProbe;
    const bool L = probe(origin, -right + fwd * 0.25f, reach, wallRunLayers);
    const bool R = probe(origin, right + fwd * 0.25f, reach, wallRunLayers);
    const bool A = probe(origin, fwd, reach, wallRunLayers);
    if (a->IsInTransition(0) || !rb || rb->isKinematic) return;

    const char* flag = L ? "WallRunL" : R ? "WallRunR" : A ? "WallRunUp" : nullptr;
    const char* state = L ? "WallRun.RunL" : R ? "WallRun.RunR" : "WallRun.RunUp";
    if (!flag) {
        a->SetBool("WallRunL", false);
        a->SetBool("WallRunR", false);
        a->SetBool("WallRunUp", false);
        return;
    }
    rb->setVelocity(L || R ? fwd * std::abs(v) + up * kSideWallLift : fwd * kWallAheadSpeed);
    if (!st.IsName(state)) {
        a->SetBool(flag, true);
        startRoutine(WallRunCoolDown(3.0f));
    }
    if (doJumpDown) {
        a->SetBool("Jump", true);
        playSound(hero_sound::Jump);
    }
    a->SetBool("WallRunL", L);
    a->SetBool("WallRunR", R);
    a->SetBool("WallRunUp", A);
}

vt::Routine HeroCtrl::WallRunCoolDown(float sec) {
    canWallRun = true;
    co_await vt::WaitForSeconds(sec * 0.25f);
    canWallRun = false;
    if (a) {
        a->SetBool("WallRunL", false);
        a->SetBool("WallRunR", false);
        a->SetBool("WallRunUp", false);
    }
    co_await vt::WaitForSeconds(sec);
    canWallRun = true;
}

vt::Routine HeroCtrl::WallRunCoolDown() {
    return WallRunCoolDown(3.0f);
}
