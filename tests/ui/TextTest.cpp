// Texts drawn from the TrueType atlas: placement by alignment, upright glyphs, wrapping and the fallback
// font.
#include "UiTestSupport.h"

#include "platform/ui/Text.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>

using namespace vt;
using namespace vt::test;

namespace {

// Composites the draw list's quads (unrotated) on a black screen, sampling textures by nearest texel; the
// alpha channel keeps the coverage so that tests can measure what was drawn.
std::vector<uint8_t> composite(const DrawList& list) {
    int w = list.screenWidth, h = list.screenHeight;
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4, 0);
    for (const UiQuad& q : list.quads) {
        int x0 = std::max(0, static_cast<int>(std::floor(q.x))),
            x1 = std::min(w, static_cast<int>(std::ceil(q.x + q.w)));
        int y0 = std::max(0, static_cast<int>(std::floor(q.y))),
            y1 = std::min(h, static_cast<int>(std::ceil(q.y + q.h)));
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                float fx = (x + 0.5f - q.x) / q.w, fy = (y + 0.5f - q.y) / q.h;
                if (fx < 0 || fx > 1 || fy < 0 || fy > 1) continue;
                float a = q.color.a;
                if (q.texture) {
                    float u = q.u0 + (q.u1 - q.u0) * fx, v = q.v1 + (q.v0 - q.v1) * fy; // v0 is the top
                    int tx = std::clamp(static_cast<int>(u * q.texture->width), 0, q.texture->width - 1);
                    int ty = std::clamp(static_cast<int>(v * q.texture->height), 0, q.texture->height - 1);
                    a *= q.texture->rgba[(static_cast<size_t>(ty) * q.texture->width + tx) * 4 + 3] / 255.0f;
                }
                uint8_t* p = &px[(static_cast<size_t>(h - 1 - y) * w + x) * 4]; // first row at the top
                auto mix = [a](uint8_t dst, float src) {
                    return static_cast<uint8_t>(dst + (src * 255 - dst) * a);
                };
                p[0] = mix(p[0], q.color.r), p[1] = mix(p[1], q.color.g), p[2] = mix(p[2], q.color.b);
                p[3] = static_cast<uint8_t>(std::min(255.0f, p[3] + a * 255));
            }
    }
    return px;
}

// Writes the composite as an opaque picture under the build folder, to look at.
void savePng(const std::string& name, std::vector<uint8_t> px, int w, int h) {
    for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
    stbi_write_png((std::string(VT_BINARY_DIR) + "/" + name).c_str(), w, h, 4, px.data(), w * 4);
}

struct Coverage {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1; // screen pixels, y up
    long total = 0;
};

Coverage measure(const std::vector<uint8_t>& px, int w, int h) {
    Coverage c;
    for (int row = 0; row < h; ++row)
        for (int x = 0; x < w; ++x)
            if (px[(static_cast<size_t>(row) * w + x) * 4 + 3] > 128) {
                int y = h - 1 - row;
                c.x0 = std::min(c.x0, x), c.x1 = std::max(c.x1, x);
                c.y0 = std::min(c.y0, y), c.y1 = std::max(c.y1, y);
                ++c.total;
            }
    return c;
}

const char* kLabel = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}],
   "children": [{"name": "Label", "components": [
     {"type": "RectTransform", "fields": {"sizeDelta": [600, 200]}},
     {"type": "Text", "fields": {"text": "T", "fontSize": 96, "alignment": "MiddleCenter",
                                 "color": [1, 1, 1, 1]}}]}]}
]})";

} // namespace

TEST(Text, GlyphsAreUprightAndPlacedByTheAlignment) {
    UiFixture f(640, 360);
    f.build(kLabel);
    Text* t = f.object("Canvas/Label").getComponent<Text>();
    // 640x360 is half the reference size: canvas units are half a pixel.
    struct Case {
        TextAnchor align;
        int centreX; // expected centre of the ink, in pixels
    } cases[] = {
        {TextAnchor::MiddleCenter, 320}, {TextAnchor::MiddleLeft, 170}, {TextAnchor::MiddleRight, 470}};
    for (const Case& c : cases) {
        t->alignment = c.align;
        f.frames(1);
        const DrawList& list = f.ui.drawList();
        ASSERT_FALSE(list.quads.empty());
        auto px = composite(list);
        Coverage ink = measure(px, 640, 360);
        // A "T" at 48 pixels is about 28 wide; the ink sits where the alignment puts it, mid-height.
        EXPECT_NEAR((ink.x0 + ink.x1) / 2.0, c.centreX, 16) << static_cast<int>(c.align);
        EXPECT_NEAR((ink.y0 + ink.y1) / 2.0, 180, 12);
        if (c.align == TextAnchor::MiddleCenter) {
            savePng("ui-text-T.png", px, 640, 360);
            // Upright: the bar of the T is at the top, so the top rows carry more ink than the bottom ones.
            auto rowInk = [&](int y) {
                int n = 0;
                for (int x = 0; x < 640; ++x) n += px[(static_cast<size_t>(359 - y) * 640 + x) * 4 + 3] > 128;
                return n;
            };
            EXPECT_GT(rowInk(ink.y1 - 2), 3 * rowInk(ink.y0 + 2));
        }
    }
}

TEST(Text, LongLinesWrapInsideTheRectangle) {
    UiFixture f(1280, 720);
    f.build(kLabel);
    Text* t = f.object("Canvas/Label").getComponent<Text>();
    t->fontSize = 40;
    t->alignment = TextAnchor::UpperLeft;
    t->text = "Kill three captains with the bow before the bell";
    f.frames(1);
    auto px = composite(f.ui.drawList());
    savePng("ui-text-wrapped.png", px, 1280, 720);
    Coverage wrapped = measure(px, 1280, 720);
    EXPECT_GE(wrapped.x0, 340);
    EXPECT_LE(wrapped.x1, 940);
    EXPECT_GT(wrapped.y1 - wrapped.y0, 60); // two lines of about 46 pixels

    t->wrap = false;
    f.frames(1);
    Coverage one = measure(composite(f.ui.drawList()), 1280, 720);
    EXPECT_GT(one.x1, 940);
    EXPECT_LT(one.y1 - one.y0, 50);
}

TEST(Text, AMissingFontLogsOnceAndFallsBackToTheDefault) {
    UiFixture f(1280, 720);
    f.build(kLabel);
    f.object("Canvas/Label").getComponent<Text>()->font = "fonts/NoSuchFace.ttf";
    f.frames(3);
    long lines = std::count_if(Log::captured().begin(), Log::captured().end(), [](const std::string& l) {
        return l.find("NoSuchFace.ttf") != std::string::npos;
    });
    EXPECT_EQ(lines, 1);
    EXPECT_GT(measure(composite(f.ui.drawList()), 1280, 720).total, 100);
}

// The interface's caches outlive scenes: what no frame has drawn since the release before must be let go, or
// every text size and picture any scene showed stays for the rest of the run; what only the latest frames
// left out (the loading screen between two scenes) sits through one release, for the next scene to use.
TEST(Text, FacesAndPicturesUndrawnSinceTheReleaseBeforeAreReleased) {
    UiFixture f(1280, 720);
    f.build(R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}],
       "children": [
         {"name": "Label", "components": [
           {"type": "RectTransform", "fields": {"sizeDelta": [600, 200]}},
           {"type": "Text", "fields": {"text": "T", "fontSize": 96, "color": [1, 1, 1, 1]}}]},
         {"name": "Star", "components": [
           {"type": "RectTransform", "fields": {"sizeDelta": [64, 64]}},
           {"type": "Image", "fields": {"sprite": "textures/menu/starOff.png"}}]}]}
    ]})");
    Text* t = f.object("Canvas/Label").getComponent<Text>();
    f.frames(1);
    t->fontSize = 40;
    f.frames(1);
    // The 96-pixel face went out of use in the latest frame: it sits through this release...
    EXPECT_EQ(f.ui.fonts().releaseUnused(), 0u);
    EXPECT_EQ(f.ui.sprites().releaseUnused(), 0u);
    // ... and goes at the next, while what is drawn stays.
    EXPECT_EQ(f.ui.fonts().releaseUnused(), 1u);
    EXPECT_EQ(f.ui.sprites().releaseUnused(), 0u);
    EXPECT_EQ(f.ui.fonts().releaseUnused(), 0u);

    // A face that went and is asked for again is made again; what it replaced and the hidden picture go at
    // the second release after they were last drawn, the world's being the first.
    f.object("Canvas/Star").setActive(false);
    t->fontSize = 96;
    f.frames(1);
    f.world.unloadUnusedAssets();
    EXPECT_EQ(f.ui.fonts().releaseUnused(), 1u) << "the world's release reaches the interface";
    EXPECT_EQ(f.ui.sprites().releaseUnused(), 1u) << "the world's release reaches the interface";
    f.object("Canvas/Star").setActive(true);
    f.frames(1);
    EXPECT_GT(measure(composite(f.ui.drawList()), 1280, 720).total, 100);
    EXPECT_EQ(f.ui.fonts().releaseUnused(), 0u);
    EXPECT_EQ(f.ui.sprites().releaseUnused(), 0u);
}

// A new scene must start on what its first frame shows, and read its hidden screens' faces and pictures one
// a frame afterwards: all at once they cost more than the first frame may, and on opening they stall it.
TEST(Text, HiddenScreensAreReadOneAFrameAfterTheFirstFrame) {
    UiFixture f(1280, 720);
    f.build(R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}],
       "children": [
         {"name": "Shown", "components": [
           {"type": "RectTransform", "fields": {"sizeDelta": [600, 100]}},
           {"type": "Text", "fields": {"text": "Play", "fontSize": 30}}]},
         {"name": "Hidden", "active": false, "children": [
           {"name": "Title", "components": [
             {"type": "RectTransform", "fields": {"sizeDelta": [600, 100]}},
             {"type": "Text", "fields": {"text": "Swords", "fontSize": 40}}]},
           {"name": "Price", "components": [
             {"type": "RectTransform", "fields": {"sizeDelta": [600, 100]}},
             {"type": "Text", "fields": {"text": "960 coins", "fontSize": 22}}]},
           {"name": "Again", "components": [
             {"type": "RectTransform", "fields": {"sizeDelta": [600, 100]}},
             {"type": "Text", "fields": {"text": "Play", "fontSize": 30}}]},
           {"name": "Star", "components": [
             {"type": "RectTransform", "fields": {"sizeDelta": [64, 64]}},
             {"type": "Image", "fields": {"sprite": "textures/menu/starOff.png"}}]}]}]}
    ]})");
    f.ui.sceneLoaded(f.world);
    // The first frame draws the shown text and reads one more; a size already drawn is no more work.
    f.frames(1);
    EXPECT_TRUE(f.ui.fonts().has("", 30));
    EXPECT_EQ(f.ui.fonts().size() + f.ui.sprites().size(), 2u);
    size_t read = 2;
    int frames = 1;
    while (f.ui.warming() && frames < 10) {
        f.frames(1);
        ++frames;
        const size_t now = f.ui.fonts().size() + f.ui.sprites().size();
        EXPECT_LE(now, read + 1) << "at most one file or face a frame";
        read = now;
    }
    EXPECT_FALSE(f.ui.warming());
    EXPECT_EQ(f.ui.fonts().size(), 3u);
    EXPECT_TRUE(f.ui.sprites().has("textures/menu/starOff.png"));

    const uint64_t glyphs = f.ui.fonts().glyphsDrawn();
    // Each face drew only its texts' letters: "Play", "Swords", "960 coins".
    EXPECT_EQ(glyphs, 4u + 6u + 9u);
    f.object("Canvas/Hidden").setActive(true);
    f.frames(1);
    EXPECT_EQ(f.ui.fonts().glyphsDrawn(), glyphs) << "opening the screen draws no glyph";
    EXPECT_EQ(f.ui.fonts().size(), 3u) << "opening the screen makes no face";
    EXPECT_EQ(f.ui.sprites().size(), 1u);
    EXPECT_GT(measure(composite(f.ui.drawList()), 1280, 720).total, 100);
}

TEST(Text, Utf8DecodesLatinLettersAndRejectsBrokenBytes) {
    struct Case {
        std::string bytes;
        std::vector<char32_t> cps;
    } cases[] = {{"A\xC3\xA9", {U'A', U'\u00E9'}},
                 {"\xE2\x82\xAC", {U'\u20AC'}},
                 {"\xC3", {U'\uFFFD'}},
                 {"\xC3(", {U'\uFFFD', U'('}}};
    for (const Case& c : cases) {
        std::vector<char32_t> got;
        for (size_t i = 0; i < c.bytes.size();) got.push_back(decodeUtf8(c.bytes, i));
        EXPECT_EQ(got, c.cps) << c.bytes;
    }
}
