// The desktop's side of the settings.
#include "app/DesktopSettings.h"

#include "platform/input/InputPump.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"
#include "state/GameSettings.h"

namespace vt {

namespace {
// The sun's shadow map side for each quality; the lowest draws no shadows at all.
int shadowMapSize(GraphicsQuality q) {
    switch (q) {
    case GraphicsQuality::Low:
        return 0;
    case GraphicsQuality::Medium:
        return 1024;
    case GraphicsQuality::High:
        break;
    }
    return 2048;
}
} // namespace

void DesktopSettings::follow(const SettingsStore& store, bool keepSize) {
    if (store.version() == version_) return;
    const bool first = version_ == 0;
    version_ = store.version();
    const GameSettings& s = store.settings();
    window_.setFullscreen(s.fullscreen);
    // Only a change of the mode or the size moves the window, so that a size the player dragged stays. A
    // size from the command line holds at the start; one the player then chooses in the settings applies.
    const bool resized = s.windowWidth != width_ || s.windowHeight != height_ || s.fullscreen != fullscreen_;
    if (!(keepSize && first) && !s.fullscreen && resized) window_.setSize(s.windowWidth, s.windowHeight);
    width_ = s.windowWidth, height_ = s.windowHeight, fullscreen_ = s.fullscreen;
    render_.setShadowMapSize(shadowMapSize(s.quality));
    if (first || store.bindings() != pump_.bindings()) pump_.setBindings(store.bindings());
}

} // namespace vt
