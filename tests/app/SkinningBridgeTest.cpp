// Which characters the bridge counts as seen: in front of an active camera on a layer it draws, and no other.
#include "app/SkinningBridge.h"
#include "common/Cues.h"
#include "platform/anim/Animation.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/SkinnedMeshRenderer.h"

#include <gtest/gtest.h>

namespace vt {
namespace {

// Runs one world with an animation system and the bridge, and puts one guard at a time where the
// case says. The guard's animation is culled by its renderers, so after a single frame its culled
// flag tells whether the bridge counted it as seen. The world and the camera are shared by the
// cases, so each pass sets the camera's switch anew and destroys its guard at the end.
TEST(SkinningBridge, ACharacterIsSeenOnlyInsideAnActiveCamerasViewOnALayerItDraws) {
    Assets::setRoot(VT_SOURCE_DIR "/assets");
    test::quietLog();
    World world;
    world.addSystem<AnimationSystem>();
    world.addSystem<SkinningBridge>();
    GameObject& eye = world.createObject("Eye");
    eye.tag = "MainCamera";
    Camera& cam = eye.addComponent<Camera>();
    // Clears bit 12 alone: the mask keeps its other layers, and only the case that puts the guard
    // on layer 12 is left out by it.
    cam.cullingMask.value &= ~(1u << 12);
    struct Case {
        const char* what;
        Vec3 at;
        int layer;
        bool cameraOn;
        bool seen;
    } cases[] = {{"ahead", {0, 0, 10}, 0, true, true},
                 {"just past the left edge, limbs reaching in", {-11, 0, 10}, 0, true, true},
                 {"far to the left", {-20, 0, 10}, 0, true, false},
                 {"behind", {0, 0, -10}, 0, true, false},
                 {"beyond the far plane", {0, 0, 1200}, 0, true, false},
                 {"on a layer the camera leaves out", {0, 0, 10}, 12, true, false},
                 {"ahead of a camera that is off", {0, 0, 10}, 0, false, false}};
    for (const auto& c : cases) {
        GameObject& guard = world.createObject("Guard");
        guard.layer = c.layer;
        guard.transform().setPosition(c.at);
        Animation& ani = guard.addComponent<Animation>();
        ani.mesh = SkinnedMesh::load("anim/characters/guard.mesh.json");
        ani.cullingType = AnimationCullingType::BasedOnRenderers;
        guard.addComponent<SkinnedMeshRenderer>();
        cam.setEnabled(c.cameraOn);
        world.frame(1.0f / 60);
        EXPECT_EQ(!ani.culled(), c.seen) << c.what;
        world.destroy(&guard);
        world.frame(1.0f / 60);
    }
}

} // namespace
} // namespace vt
