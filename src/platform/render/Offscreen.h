// Rendering without a window or display (screenshots, tests, benchmarks): the same frame the window would
// show, drawn into an off-screen target on Mesa's surfaceless EGL platform.
#pragma once

#include "ImageFile.h"
#include "SceneRenderer.h"

#include <memory>
#include <string>

namespace vt {

class World;

class OffscreenRenderer {
public:
    OffscreenRenderer();
    ~OffscreenRenderer();
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    // Makes the context and a target of the given size; false, with log lines, when there is no GL.
    bool open(int width, int height);
    // Draws one frame of the world into the target.
    void render(World& world);
    // The target's pixels, top row first; waits for drawing to finish.
    PixelImage readPixels();
    // Waits until every drawing command has been carried out (for timing).
    void finish();
    const FrameStats& stats() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Renders the world's current scene once at the given size and writes it as a PNG.
bool renderToPng(World& world, int width, int height, const std::string& path);

} // namespace vt
