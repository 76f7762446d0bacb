// Views' visibility and skinning palettes from the animation step to the skinned-mesh renderers.
#include "app/SkinningBridge.h"

#include "platform/anim/Animation.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

namespace vt {

namespace {

// Posed limbs reach beyond the bind pose's sphere; a character just outside the view is counted in, so that
// it is posed the frame before it shows.
constexpr float kPosedReach = 2;

} // namespace

template <class Character> void SkinningBridge::markVisible(Character& c) const {
    if (!c.mesh) return;
    const Transform& t = c.transform();
    const Vec3 s = t.lossyScale();
    const float radius =
        c.mesh->boundsRadius * kPosedReach * std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
    const Vec3 centre = t.transformPoint(c.mesh->boundsCentre);
    const int layer = c.gameObject().layer;
    c.setVisible(std::any_of(views_.begin(), views_.end(), [&](const View& v) {
        return v.layers.contains(layer) && v.frustum.intersectsSphere(centre, radius);
    }));
}

void SkinningBridge::beforeRender(World& world) {
    views_.clear();
    const UiSystem* ui = world.service<UiSystem>();
    const float screen = ui && ui->screenHeight() > 0
                             ? static_cast<float>(ui->screenWidth()) / static_cast<float>(ui->screenHeight())
                             : 16.0f / 9.0f;
    for (const Camera* cam : world.all<Camera>()) {
        if (!cam->isActiveAndEnabled()) continue;
        const float aspect = screen * cam->rect.width / std::max(cam->rect.height, 1e-3f);
        views_.push_back({Frustum(cam->projectionMatrix(aspect) * cam->viewMatrix()), cam->cullingMask});
    }
    for (Animation* a : world.all<Animation>()) markVisible(*a);
    for (Animator* a : world.all<Animator>()) markVisible(*a);
    for (SkinnedMeshRenderer* skinned : world.all<SkinnedMeshRenderer>()) {
        // Out of view its bones did not move, and it is not drawn.
        if (const auto* a = skinned->gameObject().getComponentInParent<Animation>(); a && a->culled())
            continue;
        palette_.clear();
        if (skinningPalette(skinned->gameObject(), palette_)) skinned->setBonePalette(palette_);
    }
}

} // namespace vt
