// The world's rendering service for the desktop game: draws each frame into the window, last in the frame.
#pragma once

#include "SceneRenderer.h"
#include "platform/core/World.h"

namespace vt {

class Window;

class RenderSystem : public System {
public:
    // The window must be open and outlive the system.
    explicit RenderSystem(Window& window);
    ~RenderSystem() override;

    // False when the shaders could not be built; the system then draws nothing.
    bool ready() const { return ready_; }
    // Draw calls and triangles of the last frame.
    const FrameStats& lastFrame() const { return scene_.stats(); }

    void render(World& world) override;
    void releaseUnused(World& world) override;

private:
    Window& window_;
    SceneRenderer scene_;
    bool ready_ = false;
};

} // namespace vt
