// The limb and look-at solvers behind IK.h: the law of cosines for the limb's two joints, then one swing that
// lines the limb up with the target.
#include "IK.h"

#include <algorithm>

namespace vt {

Quat fromToRotation(Vec3 from, Vec3 to) {
    Vec3 a = from.normalized(), b = to.normalized();
    if (a.sqrLength() == 0 || b.sqrLength() == 0) return Quat::identity();
    float d = clamp(dot(a, b), -1.0f, 1.0f);
    if (d > 0.999999f) return Quat::identity();
    Vec3 axis = cross(a, b);
    if (axis.sqrLength() < 1e-12f) {
        // Opposite directions: any axis at right angles will do.
        axis = cross(a, std::abs(a.x) < 0.9f ? Vec3::right() : Vec3::up());
    }
    return Quat::angleAxis(std::acos(d) * kRad2Deg, axis);
}

namespace {

float angleBetweenDirs(Vec3 a, Vec3 b) {
    Vec3 na = a.normalized(), nb = b.normalized();
    return std::acos(clamp(dot(na, nb), -1.0f, 1.0f));
}

} // namespace

void solveTwoBoneIK(Transform& upper, Transform& middle, Transform& end, Vec3 target, float weight) {
    weight = clamp01(weight);
    if (weight <= 0) return;
    Vec3 a = upper.position(), b = middle.position(), c = end.position();
    Vec3 t = lerp(c, target, weight);
    float lab = (b - a).length(), lcb = (c - b).length();
    if (lab < 1e-6f || lcb < 1e-6f) return;
    constexpr float kSlack = 1e-4f;
    float lat = clamp((t - a).length(), std::abs(lab - lcb) + kSlack, lab + lcb - kSlack);

    float acAb0 = angleBetweenDirs(c - a, b - a);
    float baBc0 = angleBetweenDirs(a - b, c - b);
    float acAb1 = std::acos(clamp((lcb * lcb - lab * lab - lat * lat) / (-2 * lab * lat), -1.0f, 1.0f));
    float baBc1 = std::acos(clamp((lat * lat - lab * lab - lcb * lcb) / (-2 * lab * lcb), -1.0f, 1.0f));

    Vec3 bend = cross(c - a, b - a);
    if (bend.sqrLength() < 1e-10f) bend = upper.right();
    bend = bend.normalized();
    Quat r0 = Quat::angleAxis((acAb1 - acAb0) * kRad2Deg, bend);
    Quat r1 = Quat::angleAxis((baBc1 - baBc0) * kRad2Deg, bend);
    // After the two bends the end lies on the old line from the upper joint; one swing lines it up with t.
    Quat r2 = fromToRotation(c - a, t - a);

    middle.setRotation(r1 * middle.rotation());
    upper.setRotation(r2 * r0 * upper.rotation());
}

void solveLookAt(Transform* body, Transform& head, Vec3 lookAxis, Vec3 target, float weight, float bodyWeight,
                 float headWeight, float clampWeight) {
    weight = clamp01(weight);
    if (weight <= 0) return;
    float maxAngle = 180.0f * (1 - clamp01(clampWeight));
    auto turn = [&](Transform& bone, float share) {
        if (share <= 0) return;
        Vec3 look = head.rotation() * lookAxis;
        Vec3 toTarget = target - head.position();
        Quat full = fromToRotation(look, toTarget);
        float angle = angleBetweenDirs(look, toTarget) * kRad2Deg;
        float allowed = std::min(angle, maxAngle) * share;
        if (angle < 1e-4f) return;
        Quat part = slerp(Quat::identity(), full, allowed / angle);
        bone.setRotation(part * bone.rotation());
    };
    if (body) turn(*body, weight * clamp01(bodyWeight));
    turn(head, weight * clamp01(headWeight));
}

} // namespace vt
