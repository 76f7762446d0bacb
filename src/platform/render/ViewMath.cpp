// Matrix builders for cameras and the sun's shadow view.
#include "ViewMath.h"

namespace vt {

// Builds projection and view matrices, and tests spheres against the planes read out of a combined
// one. Matrices are column-major, row r of column c at m[c * 4 + r], which toClip and Frustum both
// rely on.
Mat4 perspective(float fieldOfViewDeg, float aspect, float nearPlane, float farPlane) {
    Mat4 m;
    float f = 1.0f / std::tan(fieldOfViewDeg * kDeg2Rad * 0.5f);
    m.m[0] = f / aspect;
    m.m[5] = f;
    // With near 1 and far 3 this is 2 and m[14] is -3: z = 1 gives -1 / 1 = -1, z = 3 gives 3 / 3
    // = 1.
    m.m[10] = (farPlane + nearPlane) / (farPlane - nearPlane);
    m.m[11] = 1;
    m.m[14] = -2 * farPlane * nearPlane / (farPlane - nearPlane);
    m.m[15] = 0;
    return m;
}

Mat4 orthographic(float halfWidth, float halfHeight, float nearPlane, float farPlane) {
    Mat4 m;
    m.m[0] = 1 / halfWidth;
    m.m[5] = 1 / halfHeight;
    m.m[10] = 2 / (farPlane - nearPlane);
    m.m[14] = -(farPlane + nearPlane) / (farPlane - nearPlane);
    return m;
}

Mat4 viewMatrix(Vec3 position, Quat rotation) {
    // The shift applies first and puts the eye at the origin; only then is its rotation undone.
    return Mat4::trs({}, rotation.inverse(), Vec3::one()) *
           Mat4::trs(-position, Quat::identity(), Vec3::one());
}

std::array<float, 4> toClip(const Mat4& m, Vec3 p) {
    std::array<float, 4> out{};
    for (int r = 0; r < 4; ++r) out[r] = m.m[r] * p.x + m.m[4 + r] * p.y + m.m[8 + r] * p.z + m.m[12 + r];
    return out;
}

Frustum::Frustum(const Mat4& vp) {
    auto row = [&](int r) { return std::array<float, 4>{vp.m[r], vp.m[4 + r], vp.m[8 + r], vp.m[12 + r]}; };
    auto w = row(3);
    for (int axis = 0; axis < 3; ++axis) {
        auto a = row(axis);
        for (int k = 0; k < 4; ++k) {
            // A point is inside when -w <= a <= w, so both w + a and w - a must not be negative.
            planes_[axis * 2][k] = w[k] + a[k];
            planes_[axis * 2 + 1][k] = w[k] - a[k];
        }
    }
    // Unit normals turn the plane value into a distance that can be compared with a radius.
    for (auto& p : planes_) {
        float len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        if (len > 0)
            for (float& v : p) v /= len;
    }
}

bool Frustum::intersectsSphere(Vec3 c, float radius) const {
    for (const auto& p : planes_)
        if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -radius) return false;
    return true;
}

} // namespace vt
