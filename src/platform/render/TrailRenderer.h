// A ribbon left behind a moving object (a sword's swing): points live for `time` seconds and the ribbon
// narrows and fades toward its tail. Game code animates `time` to grow or cut the trail.
#pragma once

#include "platform/core/Registry.h"

#include <deque>

namespace vt {

class TrailRenderer : public Component {
public:
    // Seconds a point of the trail lasts; 0 shows nothing.
    float time = 0.5f;
    // Width at the object; the ribbon narrows to nothing at its tail.
    float width = 0.1f;
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 0};
    // A new point is laid once the object has moved this far from the last one.
    float minVertexDistance = 0.05f;
    bool emitting = true;

    struct Point {
        Vec3 position;
        // Game time at which the point was laid.
        double laid = 0;
    };
    // Oldest first.
    const std::deque<Point>& points() const { return points_; }
    void clear() { points_.clear(); }
    // How far along its life a point is, 0 new to 1 gone.
    float ageOf(const Point& p) const;

    void lateUpdate() override;
    void onDisable() override { clear(); }

private:
    std::deque<Point> points_;
};

} // namespace vt
