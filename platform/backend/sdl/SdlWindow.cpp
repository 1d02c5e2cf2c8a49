// The windowed Display: an SDL2 window with an OpenGL ES 2 context, letterboxed so the game
// screen keeps the aspect it was created with, and mouse or finger input as one primary touch.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "backend/gles/GlesGraphics.h"
#include "backend/gles/RasterThreads.h"
#include "render/Letterbox.h"
#include "render/Display.h"

namespace sp {

namespace {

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
    bool present() override {
        if (!graphics_->finishScreen()) return false;
        SDL_GL_SwapWindow(window_);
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
        graphics_->setScreen({0, w, h, letterbox(w, h, gameWidth_, gameHeight_)});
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
    int gameWidth_ = 0, gameHeight_ = 0;
    bool finger_ = false;
    SDL_FingerID fingerId_ = 0;
    std::unique_ptr<GlesGraphics> graphics_;
};

}  // namespace

std::unique_ptr<Display> Display::createWindow(int width, int height, bool vsync, std::string* error,
                                               const RenderSetup& setup) {
    std::string note = chooseRasterThreads(width, height);
    if (!note.empty() && setup.onInfo) setup.onInfo(note);
    auto display = std::make_unique<SdlWindowDisplay>();
    if (!display->open(width, height, vsync, setup, error)) return nullptr;
    return display;
}

}  // namespace sp
