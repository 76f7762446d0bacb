// Skinning palettes from the animation step to the skinned-mesh renderers.
#include "app/SkinningBridge.h"

#include "platform/anim/AnimationSystem.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace vt {

void SkinningBridge::beforeRender(World& world) {
    for (const auto& object : world.objects()) {
        if (!object->activeInHierarchy()) continue;
        auto* skinned = object->getComponent<SkinnedMeshRenderer>();
        if (!skinned || !skinned->enabled()) continue;
        palette_.clear();
        if (skinningPalette(*object, palette_)) skinned->setBonePalette(palette_);
    }
}

} // namespace vt
