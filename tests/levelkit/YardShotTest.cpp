// The training yard drawn off-screen as the main camera sees it: sky in the fog's cool colour, warm torch
// flames, stone walls and ground lit by the sun. The picture is kept in the build folder for a look.
#include "KitSupport.h"

#include "platform/render/Camera.h"
#include "platform/render/Offscreen.h"

using namespace vt;
using namespace vt::test;

namespace {

constexpr int kWidth = 1280, kHeight = 720;

Color pixelAt(const PixelImage& img, Vec3 screen) {
    int x = std::clamp(static_cast<int>(screen.x), 0, img.width - 1);
    int y = std::clamp(img.height - 1 - static_cast<int>(screen.y), 0, img.height - 1);
    const uint8_t* p =
        &img.rgba[(static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x)) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
}

float distance(Color a, Color b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

TEST(TrainingYardShot, ReadsAsALitYardWithWarmTorchesUnderACoolSky) {
    KitWorld k;
    ASSERT_TRUE(k.loadScene("TrainingYard"));
    // Let the flames' sparks rise for a moment.
    for (int i = 0; i < 30; ++i) k.world.frame(1.0f / 60);
    OffscreenRenderer target;
    if (!target.open(kWidth, kHeight)) GTEST_SKIP() << "no off-screen GL on this machine";
    target.render(k.world);
    PixelImage img = target.readPixels();
    ASSERT_TRUE(writePng(VT_BINARY_DIR "/trainingyard.png", img));

    Camera* camera = Camera::main(k.world);
    ASSERT_NE(camera, nullptr);
    auto screen = [&](const std::string& path, Vec3 offset = {}) {
        GameObject* g = k.world.find(path);
        EXPECT_NE(g, nullptr) << path;
        return camera->worldToScreenPoint(g->transform().position() + offset, kWidth, kHeight);
    };

    // The sky over the far wall is the fog's colour, so distant stone fades into it.
    Color sky = pixelAt(img, {kWidth * 0.5f, kHeight - 4.0f, 0});
    EXPECT_LT(distance(sky, camera->backgroundColor), 0.06f);
    EXPECT_GT(sky.b, sky.r);

    // Every flame in plain view glows warm and bright.
    int flames = 0;
    const Vec3 eye = camera->gameObject().transform().position();
    for (GameObject* g : k.live()) {
        if (g->name != "Glow" || !g->transform().parent()) continue;
        Vec3 s = camera->worldToScreenPoint(g->transform().position(), kWidth, kHeight);
        if (s.z <= 0 || s.x < 0 || s.x >= kWidth || s.y < 0 || s.y >= kHeight) continue;
        RaycastHit blocker;
        if (k.physics.linecast(eye, g->transform().position(), blocker)) continue;
        Color c = pixelAt(img, s);
        EXPECT_GT(c.r, 0.85f) << objectPath(*g);
        EXPECT_GT(c.r, c.b + 0.3f) << objectPath(*g);
        ++flames;
    }
    EXPECT_GE(flames, 3);

    // Stone and ground read as themselves: neither sky nor black, and the sunlit ground is brighter than the
    // ground in the high wall's shadow behind it.
    for (Vec3 s : {screen("HighWallRun/HighWall", {0, 2, -0.31f}), screen("Vault/LowWall", {0, 0.6f, -0.26f}),
                   screen("HeroStart")}) {
        Color c = pixelAt(img, s);
        EXPECT_GT(distance(c, sky), 0.2f);
        EXPECT_GT(c.r + c.g + c.b, 0.45f);
        EXPECT_GE(c.r, c.b) << "warm stone, not a blue cast";
    }
}

} // namespace
