// Laying and dropping the points of a trail; the renderer turns them into a camera-facing ribbon.
#include "TrailRenderer.h"

#include "platform/core/World.h"

namespace vt {

VT_COMPONENT(TrailRenderer) {
    t.field("time", &TrailRenderer::time);
    t.field("width", &TrailRenderer::width);
    t.field("startColor", &TrailRenderer::startColor);
    t.field("endColor", &TrailRenderer::endColor);
    t.field("minVertexDistance", &TrailRenderer::minVertexDistance);
    t.field("emitting", &TrailRenderer::emitting);
    t.method("Clear", &TrailRenderer::clear);
}

float TrailRenderer::ageOf(const Point& p) const {
    if (time <= 0) return 1;
    return clamp01(static_cast<float>(world().time().time - p.laid) / time);
}

// After the frame's movement, so that the head of the ribbon sits where the object was drawn.
void TrailRenderer::lateUpdate() {
    const double now = world().time().time;
    while (!points_.empty() && (time <= 0 || now - points_.front().laid >= time)) points_.pop_front();
    if (!emitting || time <= 0) return;
    Vec3 here = transform().position();
    // The head follows the object until it is far enough from the point before it to become a point itself.
    if (points_.size() >= 2 && distance(points_[points_.size() - 2].position, here) < minVertexDistance)
        points_.back() = {here, now};
    else
        points_.push_back({here, now});
}

} // namespace vt
