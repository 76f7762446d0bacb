// Projection and view matrices for this y-up, z-forward space, and frustum tests on bounding spheres.
#pragma once

#include "platform/core/Math.h"

#include <array>

namespace vt {

// Perspective looking down +z; the depth range maps near to -1 and far to +1 as GL expects.
Mat4 perspective(float fieldOfViewDeg, float aspect, float nearPlane, float farPlane);
// Box of half extents `halfWidth`, `halfHeight` in front of the eye, from `nearPlane` to `farPlane`.
Mat4 orthographic(float halfWidth, float halfHeight, float nearPlane, float farPlane);
// World to eye space for an eye at `position` turned by `rotation` (scale ignored).
Mat4 viewMatrix(Vec3 position, Quat rotation);
// Clip-space position of a world point: x, y, z and w.
std::array<float, 4> toClip(const Mat4& m, Vec3 p);

// The six planes of a view-projection's frustum, for culling.
class Frustum {
public:
    explicit Frustum(const Mat4& viewProjection);
    bool intersectsSphere(Vec3 centre, float radius) const;

private:
    std::array<std::array<float, 4>, 6> planes_{};
};

} // namespace vt
