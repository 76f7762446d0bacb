// What an off-screen frame shows: the lit red cube, its shadow on the ground, fog far away, the magenta of
// a missing texture, skinned vertices following their bones, and the interface drawn on top.
#include "RenderTestSupport.h"

#include "platform/render/Camera.h"
#include "platform/render/DrawListSource.h"
#include "platform/render/Light.h"
#include "platform/render/SkinnedMeshRenderer.h"

#include <functional>

using namespace vt;
using namespace vt::test;

namespace {

// Draws small JSON scenes into a 320 by 240 off-screen target and checks colours at chosen world
// points or pixels. Frame builds the scene, opens the target, draws once and keeps the pixels;
// at() projects a world point through the scene's camera and reads that kept image. Drawing does
// not advance the world, and changing the world does not refresh the image, so a test calls draw()
// after each change and before the next reading.
constexpr int kWidth = 320, kHeight = 240;

// Ground, a red cube at the origin, a sun shining toward the camera so that the cube's shadow lies in view,
// and linear fog that is complete beyond 100 units.
const char* kCubeScene = R"({"objects": [
  {"name": "Camera", "tag": "MainCamera", "position": [0, 4, -8], "rotation": [23.6, 0, 0],
   "components": [{"type": "Camera", "fields": {"backgroundColor": "#000000", "farClipPlane": 500}}]},
  {"name": "Sun", "rotation": [50, 160, 0], "components": [{"type": "Light", "fields": {"shadowStrength": 1}}]},
  {"name": "Settings", "components": [{"type": "RenderSettings", "fields": {
     "fog": true, "fogColor": "#3366e6", "fogStartDistance": 20, "fogEndDistance": 100}}]},
  {"name": "Ground", "scale": [50, 1, 50], "components": [{"type": "MeshRenderer",
     "fields": {"mesh": "plane", "material": {"color": "#999999"}}}]},
  {"name": "Cube", "position": [0, 0.5, 0], "components": [{"type": "MeshRenderer",
     "fields": {"mesh": "cube", "material": {"color": "#ff0000"}}}]}
]})";

// Members are destroyed in reverse order, so the target goes before the fixture's world. The
// camera pointer is borrowed from that world.
struct Frame {
    RenderFixture f;
    OffscreenRenderer target;
    PixelImage image;
    Camera* camera = nullptr;

    // `prepare` writes the asset files the scene needs before it is built.
    explicit Frame(const std::string& scene, const std::function<void(RenderFixture&)>& prepare = {}) {
        // By now the fixture has pointed the asset root at its temporary folder, and build() runs
        // a frame, so files written here are in place before the components start.
        if (prepare) prepare(f);
        f.build(scene);
        // EXPECT rather than ASSERT, since gtest's fatal checks return from the function, which a
        // constructor does not allow.
        EXPECT_TRUE(target.open(kWidth, kHeight)) << (Log::captured().empty() ? "" : Log::captured().back());
        camera = Camera::main(f.world);
        draw();
    }
    void draw() {
        target.render(f.world);
        image = target.readPixels();
    }
    // Screen y counts up from the bottom, and pixel() turns it into an image row. A point outside
    // the view does not fail: pixel() clamps it to the nearest border pixel, so choose points
    // known to be in view.
    Color at(Vec3 world) const {
        Vec3 s = camera->worldToScreenPoint(world, kWidth, kHeight);
        EXPECT_GT(s.z, 0) << "point behind the camera";
        return pixel(image, s.x, s.y);
    }
};

// The tolerance of 0.03 is about 7 steps of 255. Alpha is not compared.
void expectColor(Color got, Color want, const char* what) {
    EXPECT_NEAR(got.r, want.r, 0.03f) << what;
    EXPECT_NEAR(got.g, want.g, 0.03f) << what;
    EXPECT_NEAR(got.b, want.b, 0.03f) << what;
}

// The sun lights the cube's top; a point inside the cube whose sun ray reaches the ground in view.
constexpr Vec3 kCubeTop{0, 1, 0}, kInsideCube{0, 0.8f, -0.2f};

// Follows the sun's ray from the inside point down to the ground at y 0. With the sun at pitch 50
// and yaw 160, dir.y is about -0.77, so the ray runs 0.8 / 0.77 = 1.04 units and lands near (0.23,
// 0, -0.83), in front of the cube's face at z -0.5. The sun must point downward, or the division
// gives a point behind the ray or none.
Vec3 shadowOfInside(const Frame& fr) {
    Vec3 dir = fr.f.world.findAny("Sun")->transform().forward();
    return kInsideCube + dir * (kInsideCube.y / -dir.y);
}

constexpr Color kBlack{0, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kMagenta{1, 0, 1, 1},
    kYellow{1, 1, 0, 1};

TEST(Offscreen, LitCubeShadowAndFogShowWhereTheyShould) {
    Frame fr(kCubeScene);
    ASSERT_EQ(fr.image.width, kWidth);

    Color cube = fr.at(kCubeTop);
    EXPECT_GT(cube.r, 0.5f);
    EXPECT_LT(cube.g, 0.15f);
    EXPECT_LT(cube.b, 0.15f);

    Color shade = fr.at(shadowOfInside(fr));
    // Open ground on the near side, well to the right of where the shadow lands.
    Color lit = fr.at({3, 0, -2});
    EXPECT_LT(brightness(shade), brightness(lit) * 0.6f)
        << "shadow " << brightness(shade) << " lit " << brightness(lit);
    EXPECT_NEAR(lit.r, lit.g, 0.05f) << "the lit ground keeps its grey";

    // About 158 units from the camera: past the fog's end at 100, so only the fog colour remains,
    // and inside the far plane at 500, so the ground is still drawn.
    Color far = fr.at({0, 0, 150});
    EXPECT_NEAR(far.r, 0x33 / 255.0f, 0.02f);
    EXPECT_NEAR(far.g, 0x66 / 255.0f, 0.02f);
    EXPECT_NEAR(far.b, 0xe6 / 255.0f, 0.02f);
    Color sky = pixel(fr.image, kWidth / 2.0f, kHeight - 2.0f);
    EXPECT_LT(brightness(sky), 0.02f) << "above the horizon the camera's clear colour shows";
}

TEST(Offscreen, SwitchingRenderersAndLightChangesTheFrame) {
    Frame fr(kCubeScene);
    // Worked out once and reused, as neither the sun nor the camera moves in this test.
    Vec3 shadowed = shadowOfInside(fr);
    float before = brightness(fr.at(shadowed));

    fr.f.object("Cube").getComponent<Renderer>()->setEnabled(false);
    fr.draw();
    // With the cube gone, the view ray through its top goes on to the ground near (0, 0, 2.67),
    // where red and green are equal.
    Color ground = fr.at(kCubeTop);
    EXPECT_NEAR(ground.r, ground.g, 0.05f) << "a renderer switched off hides the cube";
    EXPECT_GT(brightness(fr.at(shadowed)), before * 1.5f) << "and its shadow";

    // The cube comes back in the same step, so a bright spot can now only come from the light's
    // shadow switch, not from a missing caster.
    fr.f.object("Sun").getComponent<Light>()->shadows = false;
    fr.f.object("Cube").getComponent<Renderer>()->setEnabled(true);
    fr.draw();
    EXPECT_GT(brightness(fr.at(shadowed)), before * 1.5f) << "no shadow without shadow mapping";
}

TEST(Offscreen, PngHoldsTheSameFrame) {
    Frame fr(kCubeScene);
    std::string path = fr.f.assets.file("shot.png");
    ASSERT_TRUE(renderToPng(fr.f.world, kWidth, kHeight, path));
    PixelImage back;
    std::string error;
    ASSERT_TRUE(loadImage(path, back, error)) << error;
    ASSERT_EQ(back.width, kWidth);
    ASSERT_EQ(back.height, kHeight);
    // Compared byte for byte. No world frame may run between the two renders, or moving content
    // could differ.
    EXPECT_EQ(back.rgba, fr.image.rgba);
    EXPECT_FALSE(renderToPng(fr.f.world, kWidth, kHeight, fr.f.assets.file("no/such/folder/shot.png")));
    EXPECT_TRUE(Log::contains("cannot write"));
}

// Full white ambient and no sun, so that a surface shows its texture's colour unchanged.
const char* kFlatQuad = R"({"objects": [
  {"name": "Camera", "tag": "MainCamera", "position": [0, 0, -2],
   "components": [{"type": "Camera", "fields": {"backgroundColor": "#000000"}}]},
  {"name": "Settings", "components": [{"type": "RenderSettings",
     "fields": {"ambientSkyColor": "#ffffff", "ambientGroundColor": "#ffffff"}}]},
  {"name": "Quad", "components": [{"type": "%TYPE%", "fields": {"mesh": "%MESH%",
     "material": {"texture": "%TEXTURE%", "vertexColors": true}}}]}
]})";

// Fills each placeholder at its first occurrence. Each must appear in the template, because
// replace() throws when find() comes back with npos.
std::string flatQuad(const std::string& type, const std::string& mesh, const std::string& texture) {
    std::string s = kFlatQuad;
    for (auto [key, value] : {std::pair{"%TYPE%", type}, {"%MESH%", mesh}, {"%TEXTURE%", texture}})
        s.replace(s.find(key), std::string(key).size(), value);
    return s;
}

TEST(Offscreen, TexturesShowAndAMissingOneIsMagentaWithOneLogLine) {
    // Top row green then blue, bottom row blue then green.
    PixelImage checker{2, 2, {0, 255, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 255, 0, 255}};
    Frame textured(flatQuad("MeshRenderer", "quad", "textures/checker.png"), [&](RenderFixture& f) {
        std::filesystem::create_directories(f.assets.file("textures"));
        ASSERT_TRUE(writePng(f.assets.file("textures/checker.png"), checker));
    });
    // Points a quarter unit off the centre fall well inside one texel each, away from the
    // neighbouring colour. The image's first row must show at the top: an upside-down upload would
    // swap green and blue.
    expectColor(textured.at({-0.25f, 0.25f, 0}), kGreen, "top left");
    expectColor(textured.at({0.25f, 0.25f, 0}), kBlue, "top right");
    expectColor(textured.at({0.25f, -0.25f, 0}), kGreen, "bottom right");

    Frame missing(flatQuad("MeshRenderer", "quad", "textures/none.png"));
    // A second draw after the one in the constructor, so a log line written per frame would be
    // counted twice below.
    missing.draw();
    expectColor(missing.at({0, 0, 0}), kMagenta, "missing texture");
    int lines = 0;
    for (const auto& l : Log::captured()) lines += l.find("textures/none.png") != std::string::npos;
    EXPECT_EQ(lines, 1) << "one line for the file, however many frames draw it";
}

// A unit quad in yellow vertex colours, every vertex on bone 0, for checking the skinning palette.
const char* kSkinnedQuad = R"({"positions": [-0.5, -0.5, 0, 0.5, -0.5, 0, 0.5, 0.5, 0, -0.5, 0.5, 0],
  "normals": [0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1],
  "colors": [1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 0, 1],
  "joints": [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0],
  "weights": [1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0],
  "indices": [0, 2, 1, 0, 3, 2]})";

TEST(Offscreen, SkinnedVerticesFollowTheBonePalette) {
    Frame fr(flatQuad("SkinnedMeshRenderer", "meshes/quad.json", ""),
             [](RenderFixture& f) { f.assets.write("meshes/quad.json", kSkinnedQuad); });
    expectColor(fr.at({0, 0, 0}), kYellow, "bind pose, in its vertex colours");

    auto* skin = fr.f.object("Quad").getComponent<SkinnedMeshRenderer>();
    // Moves bone 0 by 0.3 along x. With full weight on that bone, the quad's span of -0.5 to 0.5
    // becomes -0.2 to 0.8. So -0.35 turns from yellow to background and 0.7 from background to
    // yellow; were the palette ignored, both checks would fail.
    skin->setBonePalette({Mat4::trs({0.3f, 0, 0}, Quat::identity(), Vec3::one())});
    fr.draw();
    expectColor(fr.at({-0.35f, 0, 0}), kBlack, "left edge moved away");
    expectColor(fr.at({0.7f, 0, 0}), kYellow, "right edge moved in");
}

TEST(Offscreen, TrailsAndParticlesCoverWhatIsBehindThem) {
    // A white backdrop shows any blending that adds light instead of covering.
    Frame fr(R"({"objects": [
      {"name": "Camera", "tag": "MainCamera", "position": [0, 0, -5],
       "components": [{"type": "Camera", "fields": {"backgroundColor": "#ffffff"}}]},
      {"name": "Sword", "position": [-2, -1, 0], "components": [{"type": "TrailRenderer",
         "fields": {"time": 2, "width": 0.4, "startColor": "#ff0000", "endColor": "#ff0000"}}]},
      {"name": "Drops", "position": [0, 1, 0], "components": [{"type": "ParticleSystem",
         "fields": {"count": 50, "speed": 0, "lifetime": 5, "size": 1, "startColor": "#0000ff",
                    "endColor": "#0000ff"}}]}]})");
    GameObject& sword = fr.f.object("Sword");
    // Sweeps x from -2 to 2 in 31 frames, about 0.52 s. That is less than the trail's 2 s and the
    // particles' 5 s, so nothing has expired when the frame is drawn.
    for (int i = 0; i <= 30; ++i) {
        sword.transform().setPosition({-2 + static_cast<float>(i) * 4 / 30, -1, 0});
        fr.f.world.frame(1.0f / 60);
    }
    fr.draw();
    // The trail is 0.4 wide, so it covers y from -1.2 to -0.8 and leaves the origin to the
    // backdrop.
    expectColor(fr.at({0, -1, 0}), Color{1, 0, 0, 1}, "trail");
    expectColor(fr.at({0, 1, 0}), kBlue, "particles");
    expectColor(fr.at({0, 0, 0}), Color{1, 1, 1, 1}, "backdrop between them");
}

// Interface quads given by a stand-in for the interface system.
class FixedInterface : public System, public DrawListSource {
public:
    using ServiceInterface = DrawListSource;
    // Filled in by the test. drawList() returns a reference to it, so each draw sees the latest
    // edits.
    DrawList list;
    const DrawList& drawList() const override { return list; }
};

TEST(Offscreen, InterfaceQuadsDrawOverTheSceneAndTexturesFollowTheirVersion) {
    Frame fr(kCubeScene);
    auto& ui = fr.f.world.addSystem<FixedInterface>();
    // Laid out for a screen of half the target's size: the renderer scales it up.
    ui.list.screenWidth = kWidth / 2;
    ui.list.screenHeight = kHeight / 2;
    UiTexture tex{1, 1, {0, 0, 255, 255}, 1};
    // Position and size are in interface units, doubled on the target: 40 by 120 becomes 80 by 240
    // pixels, with (40, 120) in its middle. The next quad covers x 240 to 320 and y 0 to 80,
    // counted from the bottom.
    ui.list.quads.push_back({0, 0, 40, 120, 0, 0, 1, 1, Color{0, 1, 0, 1}, nullptr, 0});
    ui.list.quads.push_back({120, 0, 40, 40, 0, 0, 1, 1, Color{1, 1, 1, 1}, &tex, 0});
    fr.draw();
    expectColor(pixel(fr.image, 40, 120), kGreen, "plain quad, scaled to the target");
    expectColor(pixel(fr.image, 280, 40), kBlue, "textured quad");
    EXPECT_GT(fr.at(kCubeTop).r, 0.5f) << "the scene shows around the quads";

    // New bytes under the old version number. The quad points at this same texture, yet the
    // renderer goes by the version, so whoever changes the bytes must also change the version to
    // have them shown.
    tex.rgba = {255, 0, 255, 255};
    fr.draw();
    expectColor(pixel(fr.image, 280, 40), kBlue, "same version: the uploaded copy stays");
    tex.version = 2;
    fr.draw();
    expectColor(pixel(fr.image, 280, 40), kMagenta, "a new version is uploaded again");
}

} // namespace
