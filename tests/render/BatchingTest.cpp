// Renderers sharing a mesh and material go out in one draw call; the counts cover shadows and cameras.
#include "RenderTestSupport.h"

#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"

using namespace vt;
using namespace vt::test;

namespace {

// Rows of cubes and spheres in two materials, in view of one camera, under a sun with shadows.
std::string rows(int perRow) {
    std::string s = R"({"objects": [
      {"name": "Camera", "tag": "MainCamera", "position": [0, 10, -30], "rotation": [15, 0, 0],
       "components": [{"type": "Camera", "fields": {"cullingMask": [0, 1]}}]},
      {"name": "Sun", "rotation": [50, 30, 0], "components": [{"type": "Light"}]})";
    for (int i = 0; i < perRow; ++i) {
        std::string x = std::to_string(i - perRow / 2);
        s += R"(, {"name": "Cube)" + std::to_string(i) + R"(", "position": [)" + x + R"(, 0, 0],
            "components": [{"type": "MeshRenderer", "fields": {"mesh": "cube", "material": {"color": "#ff0000"}}}]})";
        s += R"(, {"name": "Ball)" + std::to_string(i) + R"(", "position": [)" + x + R"(, 2, 0],
            "components": [{"type": "MeshRenderer", "fields": {"mesh": "sphere", "material": {"color": "#00ff00"}}}]})";
    }
    s += R"(, {"name": "Hidden", "layer": 5, "position": [0, 4, 0], "components": [{"type": "MeshRenderer",
        "fields": {"mesh": "cube", "castShadows": false}}]}]})";
    return s;
}

TEST(Batching, OneDrawCallPerMeshAndMaterial) {
    RenderFixture f;
    f.build(rows(20));
    OffscreenRenderer target;
    ASSERT_TRUE(target.open(160, 120));
    target.render(f.world);
    const int cube = 12;
    // Two batches in the shadow pass and two in the camera; the layer-5 cube is culled by the camera
    // and casts no shadow.
    EXPECT_EQ(target.stats().drawCalls, 4);
    const int cubes = 20 * cube;
    int first = target.stats().triangles;
    EXPECT_GT(first, 2 * cubes);

    // Another colour is another batch; a switched-off renderer leaves the count of triangles.
    f.object("Cube3").getComponent<Renderer>()->material.color = Color{0, 0, 1, 1};
    f.object("Cube4").getComponent<Renderer>()->setEnabled(false);
    target.render(f.world);
    EXPECT_EQ(target.stats().drawCalls, 5);
    EXPECT_EQ(target.stats().triangles, first - 2 * cube);

    // Seeing layer 5 too adds the hidden cube in a batch of its own (white, not red).
    f.object("Camera").getComponent<Camera>()->cullingMask = LayerMask::all();
    target.render(f.world);
    EXPECT_EQ(target.stats().drawCalls, 6);
}

} // namespace
