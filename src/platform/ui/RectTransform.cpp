// Anchor layout and screen-space queries of interface rectangles.
#include "RectTransform.h"

#include "platform/core/Registry.h"

#include <algorithm>

namespace vt {

// Layout turns anchors, pivot and offsets into a local position and a rectangle around the pivot.
// The screen queries then carry that rectangle through the object's transform, so they reflect the
// last place() call and need one before they mean anything.
VT_COMPONENT(RectTransform) {
    t.field("anchorMin", &RectTransform::anchorMin);
    t.field("anchorMax", &RectTransform::anchorMax);
    t.field("pivot", &RectTransform::pivot);
    t.field("anchoredPosition", &RectTransform::anchoredPosition);
    t.field("sizeDelta", &RectTransform::sizeDelta);
}

void RectTransform::place(const UiRect& parent) {
    Transform& tf = transform();
    Vec3 local = tf.localPosition();
    // Someone moved the object since the last layout: keep the move.
    if (placed_ && (local.x != placedLocal_.x || local.y != placedLocal_.y))
        anchoredPosition = anchoredPosition + Vec2{local.x - placedLocal_.x, local.y - placedLocal_.y};

    Vec2 lo{parent.x + anchorMin.x * parent.w, parent.y + anchorMin.y * parent.h};
    Vec2 hi{parent.x + anchorMax.x * parent.w, parent.y + anchorMax.y * parent.h};
    // With anchors 0 and 1 in a parent 1280 wide, a `sizeDelta.x` of -20 gives 1260. With equal
    // anchors the size is `sizeDelta` alone.
    Vec2 size{hi.x - lo.x + sizeDelta.x, hi.y - lo.y + sizeDelta.y};
    Vec2 anchorRef{lerpf(lo.x, hi.x, pivot.x), lerpf(lo.y, hi.y, pivot.y)};
    Vec2 at = anchorRef + anchoredPosition;

    // Relative to the pivot, which is the object's origin: a width of 100 with pivot 0.5 runs from
    // -50 to 50.
    rect_ = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    // Remembered so that the next layout can tell an outside move from its own placement.
    placedLocal_ = {at.x, at.y, local.z};
    placed_ = true;
    tf.setLocalPosition(placedLocal_);
}

UiRect RectTransform::screenRect() const {
    const Transform& tf = transform();
    // All four corners are needed because a rotated rectangle can have any of them outermost; the
    // result is the upright box around them.
    Vec3 corners[4] = {tf.transformPoint({rect_.x, rect_.y, 0}),
                       tf.transformPoint({rect_.x + rect_.w, rect_.y, 0}),
                       tf.transformPoint({rect_.x, rect_.y + rect_.h, 0}),
                       tf.transformPoint({rect_.x + rect_.w, rect_.y + rect_.h, 0})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Vec3& c : corners) {
        x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool RectTransform::containsScreenPoint(Vec2 screen) const {
    // Tests in local space, so a rotated rectangle is matched exactly rather than by its screen
    // box. The object's own depth keeps the point in its plane.
    Vec3 local = transform().inverseTransformPoint({screen.x, screen.y, transform().position().z});
    return rect_.contains({local.x, local.y});
}

} // namespace vt
