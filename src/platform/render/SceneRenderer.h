// Draws one frame of a world into the current OpenGL framebuffer: the sun's shadow map, every camera in
// depth order with its meshes, particles and trails, then the interface overlay. The window and the
// off-screen target both draw through it, so a screenshot shows exactly what the window shows.
#pragma once

#include "DrawList.h"
#include "Shaders.h"

#include <memory>

namespace vt {

class World;
struct DrawList;

struct FrameStats {
    int drawCalls = 0;
    int triangles = 0;
};

class SceneRenderer {
public:
    explicit SceneRenderer(ShaderDialect dialect);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Compiles the shaders and makes the shared buffers; needs a current context with the GL entry points
    // loaded. False, with log lines, on failure.
    bool init();
    // `framebuffer` is the GL framebuffer name to draw into (0: the window's own).
    void draw(World& world, int width, int height, unsigned framebuffer);
    // Draws only `list`, over black, as the whole picture (a full-screen video).
    void drawPicture(const DrawList& list, int width, int height, unsigned framebuffer);
    // Draw calls and triangles of the last frame drawn, shadow pass and overlay included.
    const FrameStats& stats() const;
    // Texels on a side of the sun's shadow map from the next frame on (2048 at first); 0 draws no shadows.
    void setShadowMapSize(int size);
    // Frees meshes and textures that the last frame did not use.
    void releaseUnused();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace vt
