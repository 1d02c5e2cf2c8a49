// The windowed Display: an SDL2 window with an OpenGL ES 2 context, letterboxed so the game
// screen keeps the aspect it was created with, and mouse or finger input as one primary touch.
#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "backend/gles/GlesGraphics.h"
#include "backend/gles/RasterThreads.h"
#include "render/Letterbox.h"
#include "render/Display.h"

namespace sp {

namespace {

// Where a swap is itself a copy of the whole back buffer to the X server (Mesa's software GLX,
// no GPU), GLX_MESA_copy_sub_buffer copies only a part of it and leaves the back buffer as it
// is. The window then never swaps: its back buffer keeps every frame's pixels, a frame is drawn
// only where it changed and only that part is copied to the screen. On a GPU, a swap is kept
// (it follows the display's refresh, a copy would not). Reached through the GLX library SDL
// loaded, so no GLX header or link is needed; absent anywhere else (EGL, Wayland, no GLX).
class SubBufferCopy {
public:
    bool find() {
        void* gl = dlopen("libGL.so.1", RTLD_LAZY | RTLD_NOLOAD);
        if (!gl) return false;
        auto getProc = reinterpret_cast<void* (*)(const unsigned char*)>(dlsym(gl, "glXGetProcAddressARB"));
        auto currentContext = reinterpret_cast<void* (*)()>(dlsym(gl, "glXGetCurrentContext"));
        auto currentDisplay = reinterpret_cast<void* (*)()>(dlsym(gl, "glXGetCurrentDisplay"));
        auto currentDrawable = reinterpret_cast<unsigned long (*)()>(dlsym(gl, "glXGetCurrentDrawable"));
        auto extensions = reinterpret_cast<const char* (*)(void*, int)>(dlsym(gl, "glXQueryExtensionsString"));
        auto defaultScreen = reinterpret_cast<int (*)(void*)>(dlsym(gl, "XDefaultScreen"));
        dlclose(gl);  // SDL keeps it loaded
        if (!getProc || !currentContext || !currentDisplay || !currentDrawable || !extensions || !defaultScreen ||
            !currentContext())
            return false;  // not a GLX context
        display_ = currentDisplay();
        drawable_ = currentDrawable();
        const char* list = display_ ? extensions(display_, defaultScreen(display_)) : nullptr;
        if (!drawable_ || !hasWord(list, "GLX_MESA_copy_sub_buffer") || !softwareRenderer()) return false;
        copy_ = reinterpret_cast<Copy>(getProc(reinterpret_cast<const unsigned char*>("glXCopySubBufferMESA")));
        return copy_ != nullptr;
    }
    explicit operator bool() const { return copy_ != nullptr; }
    // A rectangle of the back buffer (pixels, origin bottom-left) to the window.
    void operator()(int x, int y, int width, int height) const { copy_(display_, drawable_, x, y, width, height); }

private:
    using Copy = void (*)(void* display, unsigned long drawable, int x, int y, int width, int height);
    static bool hasWord(const char* list, const char* word) {
        size_t length = std::strlen(word);
        for (const char* p = list ? std::strstr(list, word) : nullptr; p; p = std::strstr(p + length, word))
            if ((p == list || p[-1] == ' ') && (p[length] == ' ' || p[length] == '\0')) return true;
        return false;
    }
    static bool softwareRenderer() {
        const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        if (!renderer) return false;
        for (const char* name : {"llvmpipe", "softpipe", "swrast"})
            if (std::strstr(renderer, name)) return true;
        return false;
    }

    Copy copy_ = nullptr;
    void* display_ = nullptr;
    unsigned long drawable_ = 0;
};

class SdlWindowDisplay final : public Display {
public:
    ~SdlWindowDisplay() override {
        graphics_.reset();
        if (leaveToExit_) return;
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // On X11 a GLX context comes first: under Xvfb, Mesa's EGL path copies every frame to the
    // server over its socket and is about three times slower. EGL is the fallback.
    bool open(int width, int height, bool vsync, const RenderSetup& setup, std::string* error) {
        if (width <= 0 || height <= 0 || width > 8192 || height > 8192)
            return fail(error, "bad window size " + std::to_string(width) + "x" + std::to_string(height));
        gameWidth_ = width;
        gameHeight_ = height;
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        std::string firstError;
        for (const char* forceEgl : {"0", "1"}) {
            SDL_SetHintWithPriority(SDL_HINT_VIDEO_X11_FORCE_EGL, forceEgl, SDL_HINT_DEFAULT);  // the environment wins
            if (openWithoutComposeTable(width, height, error)) {
                SDL_GL_SetSwapInterval(vsync ? 1 : 0);
                graphics_ = GlesGraphics::create(setup, error);
                if (!graphics_) return false;
                if (copyParts_.find() && setup.onInfo)
                    setup.onInfo(
                        "window: presenting only the parts of the screen that change (GLX_MESA_copy_sub_buffer)");
                updateScreen();
                return true;
            }
            if (firstError.empty() && error) firstError = *error;
            closeContext();
        }
        if (error && !firstError.empty()) *error = firstError;
        return false;
    }

    // The game reads no typed text, so X's input method needs no compose table: without this,
    // opening the window parses the locale's table (half a megabyte, a character at a time),
    // about a tenth of the start. Only the opening sees the empty table: programs the game
    // starts later (a link's browser) get the environment as it was, and a table the user
    // names is kept.
    bool openWithoutComposeTable(int width, int height, std::string* error) {
        bool named = std::getenv("XCOMPOSEFILE") != nullptr;
        if (!named) setenv("XCOMPOSEFILE", "/dev/null", 1);
        bool opened = openContext(width, height, error);
        if (!named) unsetenv("XCOMPOSEFILE");
        return opened;
    }

    bool openContext(int width, int height, std::string* error) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(error, std::string("no video: ") + SDL_GetError());
        videoStarted_ = true;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        window_ = SDL_CreateWindow("Sudsy Paws", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) return fail(error, std::string("cannot open a window: ") + SDL_GetError());
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) return fail(error, std::string("no OpenGL ES 2 context: ") + SDL_GetError());
        return true;
    }

    void closeContext() {
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        context_ = nullptr;
        window_ = nullptr;
        videoStarted_ = false;
    }

    Graphics& graphics() override { return *graphics_; }
    int width() const override { return graphics_->screen().game.width; }
    int height() const override { return graphics_->screen().game.height; }

    bool pollEvents(TouchState& touch) override {
        SDL_Event event;
        bool open = true;
        while (SDL_PollEvent(&event)) {
            switch (event.type) {
                case SDL_QUIT: open = false; break;
                case SDL_WINDOWEVENT:
                    if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) updateScreen();
                    if (event.window.event == SDL_WINDOWEVENT_EXPOSED) graphics_->forgetScreen();
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP:
                    if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT) {
                        touch.held = event.type == SDL_MOUSEBUTTONDOWN;
                        placeTouch(touch, static_cast<float>(event.button.x), static_cast<float>(event.button.y));
                    }
                    break;
                case SDL_MOUSEMOTION:
                    if (event.motion.which != SDL_TOUCH_MOUSEID && !finger_)
                        placeTouch(touch, static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
                    break;
                case SDL_FINGERDOWN:
                case SDL_FINGERMOTION:
                case SDL_FINGERUP: fingerEvent(event.tfinger, touch); break;
                default: break;
            }
        }
        return open;
    }

    // A frame that repeats the last one is not swapped in: the window shows that one still.
    // Copying parts, it also copies what a frame drawn but never presented changed.
    bool present() override {
        bool drawn = graphics_->finishScreen();
        if (!copyParts_) {
            if (drawn) SDL_GL_SwapWindow(window_);
            return drawn;
        }
        if (!graphics_->unpresented(parts_)) return false;
        const ScreenSurface& screen = graphics_->screen();
        if (parts_.empty()) copyParts_(0, 0, screen.drawableWidth, screen.drawableHeight);
        for (const PixelRect& part : parts_) copyParts_(part.x, part.y, part.width, part.height);
        graphics_->presentedScreen();
        return true;
    }

    void leaveToExit() override { leaveToExit_ = true; }

    double refreshRate() const override {
        SDL_DisplayMode mode{};
        int index = SDL_GetWindowDisplayIndex(window_);
        if (index < 0 || SDL_GetCurrentDisplayMode(index, &mode) != 0) return 0;
        return mode.refresh_rate;
    }

    bool onBattery() const override { return SDL_GetPowerInfo(nullptr, nullptr) == SDL_POWERSTATE_ON_BATTERY; }

private:
    bool fail(std::string* error, const std::string& what) {
        if (error) *error = "window: " + what;
        return false;
    }

    void updateScreen() {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        graphics_->setScreen({0, w, h, letterbox(w, h, gameWidth_, gameHeight_), 0, bool(copyParts_)});
    }

    // Window coordinates (top-left origin, in window points) to game-screen pixels.
    void placeTouch(TouchState& touch, float windowX, float windowY) {
        int windowW = 0, windowH = 0;
        SDL_GetWindowSize(window_, &windowW, &windowH);
        const ScreenSurface& s = graphics_->screen();
        float scaleX = windowW > 0 ? static_cast<float>(s.drawableWidth) / windowW : 1.0f;
        float scaleY = windowH > 0 ? static_cast<float>(s.drawableHeight) / windowH : 1.0f;
        float top = static_cast<float>(s.drawableHeight - s.game.y - s.game.height);
        touch.x = windowX * scaleX - static_cast<float>(s.game.x);
        touch.y = windowY * scaleY - top;
    }

    // The first finger down is the primary touch until it lifts; others are ignored.
    void fingerEvent(const SDL_TouchFingerEvent& finger, TouchState& touch) {
        if (finger.type == SDL_FINGERDOWN && !finger_) {
            finger_ = true;
            fingerId_ = finger.fingerId;
        }
        if (!finger_ || finger.fingerId != fingerId_) return;
        int windowW = 0, windowH = 0;
        SDL_GetWindowSize(window_, &windowW, &windowH);
        placeTouch(touch, finger.x * static_cast<float>(windowW), finger.y * static_cast<float>(windowH));
        touch.held = finger.type != SDL_FINGERUP;
        if (finger.type == SDL_FINGERUP) finger_ = false;
    }

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool videoStarted_ = false;
    bool leaveToExit_ = false;
    SubBufferCopy copyParts_;
    std::vector<PixelRect> parts_;
    int gameWidth_ = 0, gameHeight_ = 0;
    bool finger_ = false;
    SDL_FingerID fingerId_ = 0;
    std::unique_ptr<GlesGraphics> graphics_;
};

}  // namespace

std::unique_ptr<Display> Display::createWindow(int width, int height, bool vsync, std::string* error,
                                               const RenderSetup& setup) {
    chooseRasterThreads(width, height, setup);
    auto display = std::make_unique<SdlWindowDisplay>();
    if (!display->open(width, height, vsync, setup, error)) return nullptr;
    return display;
}

}  // namespace sp
