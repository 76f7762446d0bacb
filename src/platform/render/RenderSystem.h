// The world's rendering service for the desktop game: draws each frame into the window, last in the frame.
#pragma once

#include "SceneRenderer.h"
#include "Window.h"
#include "platform/core/World.h"

#include <memory>

namespace vt {

class RenderSystem : public System {
public:
    // Takes over an open window, so that the window lives exactly as long as what draws into it.
    explicit RenderSystem(std::unique_ptr<Window> window);
    ~RenderSystem() override;

    // False when the shaders could not be built; the system then draws nothing.
    bool ready() const { return ready_; }
    // For the event loop: the window's id, size changes, full screen.
    Window& window() { return *window_; }
    // Draw calls and triangles of the last frame.
    const FrameStats& lastFrame() const { return scene_.stats(); }
    // The picture's cost: the sun's shadow map size, 0 for no shadows.
    void setShadowMapSize(int size) { scene_.setShadowMapSize(size); }

    void render(World& world) override;
    // Shows `list` alone as the window's next frame, while the world is held (a full-screen video).
    void present(const DrawList& list);
    void releaseUnused(World& world) override;

private:
    std::unique_ptr<Window> window_;
    SceneRenderer scene_;
    bool ready_ = false;
};

} // namespace vt
