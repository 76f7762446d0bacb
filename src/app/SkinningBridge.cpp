// Skinning palettes from the animation step to the skinned-mesh renderers.
#include "app/SkinningBridge.h"

#include "platform/anim/AnimationSystem.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace vt {

void SkinningBridge::beforeRender(World& world) {
    for (SkinnedMeshRenderer* skinned : world.all<SkinnedMeshRenderer>()) {
        palette_.clear();
        if (skinningPalette(skinned->gameObject(), palette_)) skinned->setBonePalette(palette_);
    }
}

} // namespace vt
