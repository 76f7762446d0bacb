#include "world/FaceCamera.h"

#include "platform/core/Registry.h"

VT_COMPONENT(FaceCamera) {}

void FaceCamera::lateUpdate() {
    if (!camera_ || !camera_->isActiveAndEnabled()) camera_ = vt::Camera::main(world());
    const vt::Camera* camera = camera_.get();
    if (!camera) return;
    vt::Vec3 toCamera = camera->transform().position() - transform().position();
    toCamera.y = 0;
    // Straight above or below there is no heading to turn to; keep the last one.
    if (toCamera.length() < 1e-3f) return;
    transform().setRotation(vt::Quat::lookRotation(toCamera.normalized()));
}
