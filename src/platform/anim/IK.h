// Inverse kinematics on bone transforms: the two-bone limb solver that places feet and hands, and the look-at
// that turns the upper body and head toward a point.
#pragma once

#include "platform/core/Object.h"

namespace vt {

// The shortest rotation taking direction `from` onto direction `to`.
Quat fromToRotation(Vec3 from, Vec3 to);

// Turns `upper` and `middle` (a thigh and shin, or upper arm and forearm) so that `end` reaches the point
// `weight` of the way from where it is to `target`. A point out of reach leaves the limb straight and
// pointing at it. The limb keeps bending in the plane it bends in now; a straight limb bends about `upper`'s
// x axis.
void solveTwoBoneIK(Transform& upper, Transform& middle, Transform& end, Vec3 target, float weight);

// Turns `body` (may be null) by `bodyWeight` and then `head` by `headWeight` of the rotation that points the
// head's look axis (`lookAxis`, in the head's own space) at `target`, each share scaled by `weight`. `clamp`
// limits how far the head may turn: 0 leaves it free, 0.5 allows 90 degrees, 1 holds it still.
void solveLookAt(Transform* body, Transform& head, Vec3 lookAxis, Vec3 target, float weight, float bodyWeight,
                 float headWeight, float clamp);

} // namespace vt
