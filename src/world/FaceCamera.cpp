#include "world/FaceCamera.h"

#include "platform/core/Registry.h"
#include "platform/render/Camera.h"

VT_COMPONENT(FaceCamera) {}

void FaceCamera::lateUpdate() {
    const vt::Camera* camera = vt::Camera::main(world());

    if (!camera) return;
    vt::Vec3 toCamera = camera->transform().position() - transform().position();
    toCamera.y = 0;
    // Straight above or below there is no heading to turn to; keep the last one.
    if (toCamera.length() < 1e-3f) return;
    transform().setRotation(vt::Quat::lookRotation(toCamera.normalized()));
}
