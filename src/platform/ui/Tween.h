// Tweens of an object's own transform: move from or to a point, rotate by some angles, over a duration with
// an easing (ease-out exponential by default), in game time or in real time, with a completion callback.
// A tween runs as a timed routine of the component that starts it, so it ends with that component's object.
#pragma once

#include "platform/core/Object.h"
#include "platform/core/Registry.h"

#include <array>
#include <cstdint>
#include <functional>

namespace vt {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InExpo, OutExpo, InOutExpo };

// Eased progress for t in [0, 1]; every easing starts at 0 and ends at 1.
float ease(Ease e, float t);

// Which coordinates a move changes; the others keep the object's own.
enum TweenAxes : uint8_t { kAxisX = 1, kAxisY = 2, kAxisZ = 4, kAllAxes = 7 };

struct TweenOptions {
    float duration = 1;
    Ease ease = Ease::OutExpo;
    // Runs in real time, so that it goes on while the game is slowed or stopped.
    bool ignoreTimeScale = false;
    float delay = 0;
    uint8_t axes = kAllAxes;
    std::function<void()> onComplete;
};

// The state of one tween, advanced by the routine that drives it (and directly by tests).
class Tween {
public:
    // Moves the world position from `from` to `to`.
    static Tween move(Transform& target, Vec3 from, Vec3 to, TweenOptions options);
    // Turns the local rotation by `eulerDeg` about the object's own axes.
    static Tween rotate(Transform& target, Vec3 eulerDeg, TweenOptions options);

    // Advances by `dt` seconds and applies the value; true once the tween has ended and its callback ran.
    bool advance(float dt);
    bool ignoresTimeScale() const { return options_.ignoreTimeScale; }

private:
    Tween(Transform& target, TweenOptions options) : target_(&target), options_(std::move(options)) {}
    void apply(float eased);
    Transform* target_;
    TweenOptions options_;
    bool rotation_ = false;
    Vec3 from_, to_;
    Quat startRotation_;
    float elapsed_ = 0;
    bool done_ = false;
};

// Starts a tween of `owner`'s own transform; stop it early with owner.stopRoutine().
RoutineId tweenMoveTo(Component& owner, Vec3 to, TweenOptions options = {});
// Puts the object at `from` (on the chosen axes) and moves it back to where it stands.
RoutineId tweenMoveFrom(Component& owner, Vec3 from, TweenOptions options = {});
RoutineId tweenRotateBy(Component& owner, Vec3 eulerDeg, TweenOptions options = {});

} // namespace vt

template <> struct vt::EnumNames<vt::Ease> {
    static constexpr std::array<const char*, 7> names{"Linear", "InQuad",  "OutQuad",  "InOutQuad",
                                                      "InExpo", "OutExpo", "InOutExpo"};
};
