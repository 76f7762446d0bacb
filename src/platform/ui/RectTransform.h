// The rectangle of an interface object: anchors on the parent's rectangle, a pivot, an offset and a size.
// The layout writes the object's local position from them, so that a tween or a script moving the transform
// moves the rectangle too (the move is folded back into anchoredPosition at the next layout).
#pragma once

#include "platform/core/Object.h"

namespace vt {

// x, y is the lower-left corner.
struct UiRect {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    Vec2 center() const { return {x + w / 2, y + h / 2}; }
    bool operator==(const UiRect&) const = default;
};

class RectTransform : public Component {
public:
    // Fractions of the parent's rectangle: equal anchors give a fixed-size rectangle at that point, spread
    // anchors stretch with the parent.
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    // The point of the rectangle that sits at the anchors plus anchoredPosition, as a fraction of its size.
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition;
    // Size beyond the anchors' span, in canvas units.
    Vec2 sizeDelta{100, 100};

    // The rectangle in this object's own space (canvas units, origin at the pivot) from the last layout.
    UiRect rect() const { return rect_; }
    // Bounds on screen in pixels (rotation included) from the last layout.
    UiRect screenRect() const;
    bool containsScreenPoint(Vec2 screen) const;

    // Lays this rectangle out inside the parent's rectangle (parent space, origin at the parent's pivot) and
    // writes the transform's local position.
    void place(const UiRect& parentRect);

private:
    UiRect rect_;
    Vec3 placedLocal_;
    bool placed_ = false;
};

} // namespace vt
