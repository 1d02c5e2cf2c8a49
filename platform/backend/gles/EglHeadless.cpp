// The headless Display: an OpenGL ES 2 context on Mesa's surfaceless EGL platform (no display
// server, software rendering with llvmpipe when there is no GPU) drawing the game screen into
// an off-screen framebuffer.
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>

#include "backend/gles/GlesGraphics.h"
#include "backend/gles/RasterThreads.h"
#include "render/Display.h"

namespace sp {

namespace {

int gLiveDisplays = 0;  // EGL displays are shared per platform: terminate with the last user

// Matches whole names only: a plain strstr would find EGL_KHR_image inside EGL_KHR_image_base. A
// null list, which EGL returns when the query is not supported, counts as having nothing.
bool hasExtension(const char* list, const char* name) {
    if (!list) return false;
    size_t length = std::strlen(name);
    for (const char* p = std::strstr(list, name); p; p = std::strstr(p + length, name))
        if ((p == list || p[-1] == ' ') && (p[length] == ' ' || p[length] == '\0')) return true;
    return false;
}

// Owns the context, the off-screen framebuffer and the GlesGraphics drawing into it. open() may
// stop at any step; the destructor then releases just what was made, telling by the null or zero
// handles.
class HeadlessDisplay final : public Display {
public:
    ~HeadlessDisplay() override {
        // Reset by hand because members are destroyed only after this body, when the context would
        // already be gone.
        graphics_.reset();
        if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
        if (colour_) glDeleteTextures(1, &colour_);
        if (context_ != EGL_NO_CONTEXT) {
            // A context that is still current is not really destroyed until it is released, so it
            // is released first.
            eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            eglDestroyContext(display_, context_);
        }
        // Only displays that were counted in openContext count down. Terminating while another one
        // lives would take its context away too.
        if (initialised_ && --gLiveDisplays == 0) eglTerminate(display_);
    }

    bool open(int width, int height, const RenderSetup& setup, std::string* error) {
        // The order matters: the framebuffer needs a current context, and the graphics are then
        // pointed at that framebuffer.
        if (!openContext(error) || !makeScreen(width, height, error)) return false;
        graphics_ = GlesGraphics::create(setup, error);
        if (!graphics_) return false;
        graphics_->setScreen({framebuffer_, width, height, {0, 0, width, height}, colour_, true});
        width_ = width;
        height_ = height;
        return true;
    }

    Graphics& graphics() override { return *graphics_; }
    int width() const override { return width_; }
    int height() const override { return height_; }
    // There is no window to send events, so the touch state stays as the caller passed it.
    bool pollEvents(TouchState&) override { return true; }
    bool present() override {
        if (!graphics_->finishScreen()) return false;
        // With no surface to swap, waiting for the GL to finish is what makes the frame complete
        // on return.
        glFinish();
        return true;
    }

private:
    // Returns false so that a failing step can report and leave in one statement; `error` may be
    // null.
    bool fail(std::string* error, const std::string& what) {
        if (error) *error = "headless display: " + what;
        return false;
    }

    bool openContext(std::string* error) {
        const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
        // Asked before fetching the function, since eglGetProcAddress may return a pointer even
        // for a function that is not supported.
        if (!hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless"))
            return fail(error, "EGL has no surfaceless platform (EGL_MESA_platform_surfaceless; install libegl-mesa0)");
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (!getPlatformDisplay) return fail(error, "EGL lacks eglGetPlatformDisplayEXT");
        display_ = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0, minor = 0;
        if (display_ == EGL_NO_DISPLAY || !eglInitialize(display_, &major, &minor))
            return fail(error, "cannot start EGL on the surfaceless platform (libgl1-mesa-dri installed?)");
        // Recorded straight after eglInitialize succeeds, so a failure further down is still
        // balanced in the destructor.
        initialised_ = true;
        ++gLiveDisplays;
        if (!eglBindAPI(EGL_OPENGL_ES_API)) return fail(error, "EGL cannot provide OpenGL ES");
        // EGL_SURFACE_TYPE is left out and defaults to window support, which a surfaceless
        // platform may not offer. The count then stays 0 and the context is made without a
        // configuration.
        const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        eglChooseConfig(display_, configAttributes, &config, 1, &count);
        if (count == 0) {
            if (!hasExtension(eglQueryString(display_, EGL_EXTENSIONS), "EGL_KHR_no_config_context"))
                return fail(error, "no EGL configuration for OpenGL ES 2");
            config = nullptr;  // EGL_NO_CONFIG_KHR: we draw into our own framebuffer anyway
        }
        const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
        context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, contextAttributes);
        if (context_ == EGL_NO_CONTEXT) return fail(error, "cannot create an OpenGL ES 2 context");
        // Works without surfaces only where EGL supports surfaceless contexts; elsewhere the call
        // fails and is reported.
        if (!eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_))
            return fail(error, "cannot make the context current without a surface");
        return true;
    }

    bool makeScreen(int width, int height, std::string* error) {
        // Refuses bad sizes before any GL object is made.
        if (width <= 0 || height <= 0 || width > 8192 || height > 8192)
            return fail(error, "bad screen size " + std::to_string(width) + "x" + std::to_string(height));
        glGenTextures(1, &colour_);
        glBindTexture(GL_TEXTURE_2D, colour_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &framebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            return fail(error, "cannot create a " + std::to_string(width) + "x" + std::to_string(height) + " screen");
        // Storage made from a null pointer has undefined contents, so the screen starts as opaque
        // black.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        return true;
    }

    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLContext context_ = EGL_NO_CONTEXT;
    bool initialised_ = false;
    GLuint framebuffer_ = 0, colour_ = 0;
    int width_ = 0, height_ = 0;
    std::unique_ptr<GlesGraphics> graphics_;
};

}  // namespace

std::unique_ptr<Display> Display::createHeadless(int width, int height, std::string* error, const RenderSetup& setup) {
    chooseRasterThreads(width, height, setup);
    auto display = std::make_unique<HeadlessDisplay>();
    // On failure the half-opened display is destroyed on return, which frees whatever open() had
    // made.
    if (!display->open(width, height, setup, error)) return nullptr;
    return display;
}

}  // namespace sp
