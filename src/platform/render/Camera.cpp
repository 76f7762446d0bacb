// Camera placement, projection and its designer fields.
#include "Camera.h"

#include "ViewMath.h"
#include "platform/core/World.h"

namespace vt {

VT_RECORD_FIELDS(ViewportRect) {
    r.field("x", &ViewportRect::x).field("y", &ViewportRect::y);
    r.field("width", &ViewportRect::width).field("height", &ViewportRect::height);
}

VT_COMPONENT(Camera) {
    t.field("fieldOfView", &Camera::fieldOfView);
    t.field("nearClipPlane", &Camera::nearClipPlane);
    t.field("farClipPlane", &Camera::farClipPlane);
    t.field("backgroundColor", &Camera::backgroundColor);
    t.field("clearFlags", &Camera::clearFlags);
    t.field("depth", &Camera::depth);
    t.field("rect", &Camera::rect);
    t.field("cullingMask", &Camera::cullingMask);
    t.field("orthographic", &Camera::orthographic);
    t.field("orthographicSize", &Camera::orthographicSize);
    t.field("fog", &Camera::fog);
}

Mat4 Camera::viewMatrix() const {
    return vt::viewMatrix(transform().position(), transform().rotation());
}

Mat4 Camera::projectionMatrix(float aspect) const {
    // `orthographicSize` is half the height, so the half width comes from the aspect: size 5 at
    // aspect 2 gives half extents of 10 by 5. Field of view plays no part in this branch.
    if (orthographic)
        return vt::orthographic(orthographicSize * aspect, orthographicSize, nearClipPlane, farClipPlane);
    return perspective(fieldOfView, aspect, nearClipPlane, farClipPlane);
}

Vec3 Camera::worldToScreenPoint(Vec3 world, int screenWidth, int screenHeight) const {
    float w = rect.width * static_cast<float>(screenWidth),
          h = rect.height * static_cast<float>(screenHeight);
    Mat4 view = viewMatrix();
    // A view of no height has no aspect ratio, so 1 stands in and the division by zero is avoided.
    auto clip = toClip(projectionMatrix(h > 0 ? w / h : 1) * view, world);
    float eyeZ = view.transformPoint(world).z;
    // A point level with the eye has a clip w near 0. Using 0 for the inverse then puts it at the
    // middle of the view instead of at infinity.
    float iw = std::abs(clip[3]) > 1e-6f ? 1 / clip[3] : 0;
    // Clip coordinates run from -1 to 1 across this camera's own rectangle. With x 0.5 and width
    // 0.5 on an 800 pixel screen, a centred point lands at 400 + 0.5 * 400 = 600.
    return {rect.x * static_cast<float>(screenWidth) + (clip[0] * iw * 0.5f + 0.5f) * w,
            rect.y * static_cast<float>(screenHeight) + (clip[1] * iw * 0.5f + 0.5f) * h, eyeZ};
}

Camera* Camera::main(const World& world) {
    for (GameObject* g : world.findGameObjectsWithTag("MainCamera"))
        for (Camera* c : g->getComponents<Camera>())
            if (c->isActiveAndEnabled()) return c;
    return nullptr;
}

} // namespace vt
