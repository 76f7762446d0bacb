// A world built from a scene text, with its own asset folder holding the game's shaders, and an off-screen
// target to draw it into.
#pragma once

#include "common/TempDir.h"
#include "platform/core/Data.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/core/World.h"
#include "platform/render/Offscreen.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace vt::test {

struct RenderFixture {
    TempDir assets;
    World world;

    RenderFixture() {
        std::filesystem::copy(VT_SOURCE_DIR "/assets/shaders", assets.file("shaders"),
                              std::filesystem::copy_options::recursive);
        Assets::setRoot(assets.path());
        resetProcessState();
    }
    ~RenderFixture() { Assets::setRoot(VT_SOURCE_DIR "/assets"); }

    // Builds the objects and runs one frame, so that components have started.
    void build(const std::string& sceneText) {
        Document doc = Document::parse(sceneText);
        ASSERT_TRUE(world.buildFromData(doc.root(), "fixture")) << Log::captured().back();
        world.frame(1.0f / 60);
    }
    GameObject& object(const std::string& name) {
        GameObject* g = world.findAny(name);
        EXPECT_NE(g, nullptr) << name;
        return *g;
    }
};

// A pixel by screen position with the origin at the lower left, as cameras give them.
inline Color pixel(const PixelImage& img, float x, float y) {
    int px = std::clamp(static_cast<int>(x), 0, img.width - 1);
    int py = std::clamp(img.height - 1 - static_cast<int>(y), 0, img.height - 1);
    const uint8_t* p =
        &img.rgba[(static_cast<size_t>(py) * static_cast<size_t>(img.width) + static_cast<size_t>(px)) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

inline float brightness(Color c) {
    return (c.r + c.g + c.b) / 3;
}

} // namespace vt::test
