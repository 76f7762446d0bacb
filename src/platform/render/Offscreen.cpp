// EGL on the surfaceless platform gives a core GL context with no display at all; frames go into a
// framebuffer object and are read back.
#include "Offscreen.h"

#include "Gl.h"
#include "platform/core/Log.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <algorithm>

namespace vt {

using namespace gl;

namespace {

// One display for the whole run: terminating it would end every context made on it.
EGLDisplay surfacelessDisplay() {
    // Draws frames without a window: a surfaceless EGL context is made current, a SceneRenderer
    // draws into a framebuffer object, and the pixels are read back and flipped into image order.
    // open() has to succeed first; it builds the context, then the target, then the scene
    // renderer, and the presence of that renderer is what the other calls test before doing
    // anything. Each of them makes the context current again, because a window or another target
    // may have taken over in between. The display is set up on the first call and shared by all
    // targets.
    static EGLDisplay display = [] {
        EGLDisplay d = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (d == EGL_NO_DISPLAY || !eglInitialize(d, nullptr, nullptr)) {
            Log::write("Render: no surfaceless EGL display (EGL error " + std::to_string(eglGetError()) +
                       ")");
            // A failure is remembered too: later calls return this same result without trying
            // again.
            return EGL_NO_DISPLAY;
        }
        return d;
    }();
    return display;
}

} // namespace

// Owns the context and everything made in it. Handles of 0 and EGL_NO_CONTEXT mean not created
// yet, so the destructor copes with an open() that stopped halfway.
struct OffscreenRenderer::Impl {
    EGLContext context = EGL_NO_CONTEXT;
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
    std::unique_ptr<SceneRenderer> scene;

    ~Impl() {
        if (context == EGL_NO_CONTEXT) return;
        // GL deletes names in whichever context is current, so this one has to be current before
        // anything is freed.
        makeCurrent();
        // Members are destroyed after this body has run, when the context is already gone, so the
        // scene's GL objects must be released by hand here.
        scene.reset();
        if (fbo) {
            glDeleteFramebuffers(1, &fbo);
            GLuint rbs[] = {color, depth};
            glDeleteRenderbuffers(2, rbs);
        }
        // A context that is still current is merely marked for deletion by EGL; letting go of it
        // first lets the next call really destroy it.
        eglMakeCurrent(surfacelessDisplay(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(surfacelessDisplay(), context);
    }

    void makeCurrent() { eglMakeCurrent(surfacelessDisplay(), EGL_NO_SURFACE, EGL_NO_SURFACE, context); }

    bool createContext() {
        EGLDisplay d = surfacelessDisplay();
        if (d == EGL_NO_DISPLAY) return false;
        // No surface at all, so any surface type will do (the default asks for a window).
        const EGLint configAttribs[] = {EGL_SURFACE_TYPE, 0, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        // EGL starts out bound to OpenGL ES, so desktop OpenGL has to be chosen before the context
        // is created. eglChooseConfig can succeed and still find nothing, hence the separate test
        // of count.
        if (!eglBindAPI(EGL_OPENGL_API) || !eglChooseConfig(d, configAttribs, &config, 1, &count) ||
            count == 0) {
            Log::write("Render: EGL offers no OpenGL configuration");
            return false;
        }
        const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION,
                                         3,
                                         EGL_CONTEXT_MINOR_VERSION,
                                         3,
                                         EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                         EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                         EGL_NONE};
        context = eglCreateContext(d, config, EGL_NO_CONTEXT, contextAttribs);
        if (context == EGL_NO_CONTEXT) {
            Log::write("Render: no OpenGL 3.3 core context (EGL error " + std::to_string(eglGetError()) +
                       ")");
            return false;
        }
        // Comes before loading the entry points, and createTarget() relies on the context staying
        // current as well.
        makeCurrent();
        return gl::load([](const char* name) { return reinterpret_cast<void*>(eglGetProcAddress(name)); });
    }

    // Expects the context to be current and the GL functions loaded. Colour and depth are
    // renderbuffers rather than textures, since the result is read back and not sampled.
    bool createTarget(int w, int h) {
        width = w;
        height = h;
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glGenRenderbuffers(1, &color);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (!ok)
            Log::write("Render: the off-screen target of " + std::to_string(w) + "x" + std::to_string(h) +
                       " cannot be drawn into");
        return ok;
    }
};

OffscreenRenderer::OffscreenRenderer() : impl_(std::make_unique<Impl>()) {}
OffscreenRenderer::~OffscreenRenderer() = default;

bool OffscreenRenderer::open(int width, int height) {
    // Starting from a fresh Impl lets open() be called again for another size: the old context and
    // target are destroyed here, before the new ones are made.
    impl_ = std::make_unique<Impl>();
    if (width <= 0 || height <= 0) {
        Log::write("Render: an off-screen target needs a positive size");
        return false;
    }
    if (!impl_->createContext() || !impl_->createTarget(width, height)) return false;
    impl_->scene = std::make_unique<SceneRenderer>(ShaderDialect::Desktop);
    if (!impl_->scene->init()) {
        // With no scene, render(), finish() and readPixels() return early instead of drawing with
        // an unfinished renderer.
        impl_->scene.reset();
        return false;
    }
    return true;
}

void OffscreenRenderer::render(World& world) {
    if (!impl_->scene) return;
    impl_->makeCurrent();
    impl_->scene->draw(world, impl_->width, impl_->height, impl_->fbo);
}

void OffscreenRenderer::finish() {
    if (!impl_->scene) return;
    impl_->makeCurrent();
    glFinish();
}

PixelImage OffscreenRenderer::readPixels() {
    PixelImage img;
    // Without a successful open() the image is empty, with zero width and height, which writePng()
    // refuses.
    if (!impl_->scene) return img;
    impl_->makeCurrent();
    img.width = impl_->width;
    img.height = impl_->height;
    img.rgba.resize(static_cast<size_t>(img.width) * static_cast<size_t>(img.height) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, impl_->fbo);
    // Rows are stored without padding, so row y starts at byte y * width * 4, as the flip below
    // expects.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, img.width, img.height, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    // GL reads from the bottom row up; images start at the top.
    const size_t row = static_cast<size_t>(img.width) * 4;
    // Swaps rows from both ends towards the middle. With a height of 5, rows 0 and 4 and rows 1
    // and 3 change places, and row 2 stays where it is.
    for (int y = 0; y < img.height / 2; ++y)
        std::swap_ranges(img.rgba.begin() + static_cast<std::ptrdiff_t>(y * row),
                         img.rgba.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
                         img.rgba.begin() + static_cast<std::ptrdiff_t>((img.height - 1 - y) * row));
    return img;
}

const FrameStats& OffscreenRenderer::stats() const {
    static const FrameStats kNone;
    // The reference points into the current scene, so it must not be kept across another open().
    // Before a successful open() it refers to a static record instead.
    return impl_->scene ? impl_->scene->stats() : kNone;
}

// Sets up and tears down a context, shaders and GPU copies on every call; for a series of frames,
// one OffscreenRenderer that stays open avoids that.
bool renderToPng(World& world, int width, int height, const std::string& path) {
    OffscreenRenderer target;
    if (!target.open(width, height)) return false;
    target.render(world);
    return writePng(path, target.readPixels());
}

} // namespace vt
