// Quaternion and matrix operations behind Math.h.
#include "Math.h"

#include <algorithm>

namespace vt {

namespace {

// Converts rotations between quaternions, axis angles, Euler angles and matrices, and builds and
// applies 4x4 transforms. Mat3 is indexed by row, then column, while Mat4 is a flat array stored
// column by column. lookRotation and eulerAngles go through Mat3, and trs takes its rotation part
// from there.
struct Mat3 {
    float m[3][3];
};

Mat3 toMat3(Quat q) {
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    return {{{1 - 2 * (yy + zz), 2 * (xy - wz), 2 * (xz + wy)},
             {2 * (xy + wz), 1 - 2 * (xx + zz), 2 * (yz - wx)},
             {2 * (xz - wy), 2 * (yz + wx), 1 - 2 * (xx + yy)}}};
}

Quat fromMat3(const Mat3& a) {
    const auto& m = a.m;
    float trace = m[0][0] + m[1][1] + m[2][2];
    Quat q;
    // Each branch divides by a component that is well away from zero. The identity has trace 3, so
    // s is 4 and w is 1; a half turn about x has trace -1 and takes the next branch, where s is 4
    // and x is 1.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m[2][1] - m[1][2]) / s, (m[0][2] - m[2][0]) / s, (m[1][0] - m[0][1]) / s, 0.25f * s};
    } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
        float s = std::sqrt(1.0f + m[0][0] - m[1][1] - m[2][2]) * 2;
        q = {0.25f * s, (m[0][1] + m[1][0]) / s, (m[0][2] + m[2][0]) / s, (m[2][1] - m[1][2]) / s};
    } else if (m[1][1] > m[2][2]) {
        float s = std::sqrt(1.0f + m[1][1] - m[0][0] - m[2][2]) * 2;
        q = {(m[0][1] + m[1][0]) / s, 0.25f * s, (m[1][2] + m[2][1]) / s, (m[0][2] - m[2][0]) / s};
    } else {
        float s = std::sqrt(1.0f + m[2][2] - m[0][0] - m[1][1]) * 2;
        q = {(m[0][2] + m[2][0]) / s, (m[1][2] + m[2][1]) / s, 0.25f * s, (m[1][0] - m[0][1]) / s};
    }
    return q.normalized();
}

float wrap360(float deg) {
    // fmod keeps the sign of its input, so -90 stays -90 and becomes 270 below.
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    // fmod can round a tiny negative up to exactly 360.
    return r >= 360.0f ? 0.0f : r;
}

} // namespace

Quat Quat::angleAxis(float degrees, Vec3 axis) {
    Vec3 n = axis.normalized();
    float half = degrees * kDeg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::euler(float xDeg, float yDeg, float zDeg) {
    // The rightmost factor acts first: the turn about z, then x, then y. eulerAngles relies on
    // this order.
    return angleAxis(yDeg, Vec3::up()) * angleAxis(xDeg, Vec3::right()) * angleAxis(zDeg, Vec3::forward());
}

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.normalized();
    if (f.sqrLength() == 0) return identity();
    Vec3 r = cross(up, f).normalized();
    // Looking straight along `up`: any right vector will do, pick one that keeps the result stable.
    if (r.sqrLength() == 0) r = cross(std::abs(f.y) < 0.9f ? Vec3::up() : Vec3::forward(), f).normalized();
    Vec3 u = cross(f, r);
    // The columns are the images of the x, y and z axes, so the result turns forward onto f.
    Mat3 m{{{r.x, u.x, f.x}, {r.y, u.y, f.y}, {r.z, u.z, f.z}}};
    return fromMat3(m);
}

Vec3 Quat::eulerAngles() const {
    Mat3 r = toMat3(normalized());
    const auto& m = r.m;
    // Rounding can push the sine just past 1, where asin would give NaN.
    float sx = clamp(-m[1][2], -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[0][2], m[2][2]);
        z = std::atan2(m[1][0], m[1][1]);
    } else {
        // With x at 90 or -90 degrees, y and z turn about the same line and cannot be told apart,
        // so the whole turn goes into y.
        y = std::atan2(-m[2][0], m[0][0]);
        z = 0;
    }
    return {wrap360(x * kRad2Deg), wrap360(y * kRad2Deg), wrap360(z * kRad2Deg)};
}

Quat Quat::normalized() const {
    float l = std::sqrt(x * x + y * y + z * z + w * w);
    if (l < 1e-12f) return identity();
    return {x / l, y / l, z / l, w / l};
}

Quat operator*(Quat a, Quat b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Vec3 operator*(Quat q, Vec3 v) {
    Vec3 u{q.x, q.y, q.z};
    Vec3 t = cross(u, v) * 2.0f;
    return v + t * q.w + cross(u, t);
}

float angleBetween(Quat a, Quat b) {
    // q and -q are the same rotation, hence the abs; the cap at 1 keeps acos in range.
    float d = std::min(std::abs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w), 1.0f);
    return 2.0f * std::acos(d) * kRad2Deg;
}

Quat slerp(Quat a, Quat b, float t) {
    t = clamp01(t);
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // Flipping one sign keeps the rotation but makes the blend take the shorter way round.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // For nearly equal rotations sin(theta) is close to zero and the division below would lose
    // accuracy, so a straight blend is normalized instead.
    if (d > 0.9995f) {
        return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                    a.w + (b.w - a.w) * t}
            .normalized();
    }
    float theta = std::acos(d);
    float s = std::sin(theta);
    float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

Mat4 Mat4::trs(Vec3 t, Quat r, Vec3 s) {
    Mat3 m = toMat3(r);
    Mat4 o;
    for (int c = 0; c < 3; ++c) {
        float sc = c == 0 ? s.x : (c == 1 ? s.y : s.z);
        // Scaling whole columns means a point is scaled first, then rotated, then moved.
        for (int row = 0; row < 3; ++row) o.m[c * 4 + row] = m.m[row][c] * sc;
        o.m[c * 4 + 3] = 0;
    }
    o.m[12] = t.x;
    o.m[13] = t.y;
    o.m[14] = t.z;
    o.m[15] = 1;
    return o;
}

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float v = 0;
            // The product applies o first, then this matrix.
            for (int k = 0; k < 4; ++k) v += m[k * 4 + row] * o.m[c * 4 + k];
            r.m[c * 4 + row] = v;
        }
    return r;
}

Vec3 Mat4::transformPoint(Vec3 p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

} // namespace vt
