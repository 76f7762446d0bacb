// Drawing into the window once per frame.
#include "RenderSystem.h"

namespace vt {

RenderSystem::RenderSystem(std::unique_ptr<Window> window)
#ifdef __ANDROID__
    : window_(std::move(window)), scene_(ShaderDialect::Mobile) {
#else
    : window_(std::move(window)), scene_(ShaderDialect::Desktop) {
#endif
    window_->makeCurrent();
    ready_ = window_->isOpen() && scene_.init();
}

// The GL objects belong to the window's context: it must be current while they go, and go after them.
RenderSystem::~RenderSystem() {
    window_->makeCurrent();
}

void RenderSystem::render(World& world) {
    if (!ready_) return;
    // Another context (an off-screen shot) may have been current since the last frame.
    window_->makeCurrent();
    scene_.draw(world, window_->width(), window_->height(), 0);
    window_->swap();
}

void RenderSystem::present(const DrawList& list) {
    if (!ready_) return;
    window_->makeCurrent();
    scene_.drawPicture(list, window_->width(), window_->height(), 0);
    window_->swap();
}

void RenderSystem::releaseUnused(World&) {
    if (!ready_) return;
    window_->makeCurrent();
    scene_.releaseUnused();
}

} // namespace vt
