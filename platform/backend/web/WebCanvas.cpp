// The canvas Display: WebGL 1 through emscripten's GLES 2, touch and mouse through html5.h.
#include "WebCanvas.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <deque>

#include "backend/gles/GlesGraphics.h"
#include "render/Letterbox.h"

namespace sp {

namespace {

// The canvas's box on the page, in CSS pixels.
// Tells the page that the picture is lost (it waits a moment for it to come back, then says so)
// or back.
EM_JS(void, reportContext, (int lost), {
    if (lost && Module.onContextLost) Module.onContextLost();
    if (!lost && Module.onContextRestored) Module.onContextRestored();
});

EM_JS(void, reportContextRefused, (const char* text), {
    if (Module.onContextRefused) Module.onContextRefused(UTF8ToString(text));
});

EM_JS(void, canvasBox, (const char* selector, double* box), {
    var canvas = document.querySelector(UTF8ToString(selector));
    var r = canvas ? canvas.getBoundingClientRect() : { left: 0, top: 0, width: 0, height: 0 };
    HEAPF64[box >> 3] = r.left;
    HEAPF64[(box >> 3) + 1] = r.top;
    HEAPF64[(box >> 3) + 2] = r.width;
    HEAPF64[(box >> 3) + 3] = r.height;
});

class CanvasDisplay final : public Display {
public:
    CanvasDisplay(std::string selector, int maxLongSide) : selector_(std::move(selector)), maxLongSide_(maxLongSide) {}

    ~CanvasDisplay() override {
        emscripten_html5_remove_all_event_listeners();
        graphics_.reset();
        if (context_ > 0) emscripten_webgl_destroy_context(context_);
    }

    bool open(const RenderSetup& setup, std::string* error) {
        if (!sizeCanvas()) return fail(error, "no canvas '" + selector_ + "' on the page, or it has no size");
        if (!makeContext()) return fail(error, "no WebGL 1 context on '" + selector_ + "'");
        graphics_ = GlesGraphics::create(setup, error);
        if (!graphics_) return false;
        updateScreen();
        listen();
        return true;
    }

    Graphics& graphics() override { return *graphics_; }
    int width() const override { return gameWidth_; }
    int height() const override { return gameHeight_; }

    // False while the WebGL context is lost: the game waits, its clock standing still.
    bool pollEvents(TouchState& touch) override {
        if (restored_) {
            restored_ = false;
            rebuild();
        }
        if (lost_) return false;
        if (resized_) {
            resized_ = false;
            if (sizeCanvas()) updateScreen();
        }
        // At most one change of the held state per frame, so a quick tap is still a press.
        if (!pending_.empty() && pending_.front().held == touch.held) {
            touch = pending_.front();
            pending_.pop_front();
        }
        if (!pending_.empty()) {
            touch = pending_.front();
            pending_.pop_front();
        }
        return true;
    }

    // The browser shows the frame when the animation-frame callback returns, if it drew one.
    bool present() override { return graphics_->finishScreen(); }

private:
    static bool fail(std::string* error, const std::string& what) {
        if (error) *error = "canvas: " + what;
        return false;
    }

    bool makeContext() {
        EmscriptenWebGLContextAttributes attributes;
        emscripten_webgl_init_context_attributes(&attributes);
        attributes.alpha = EM_FALSE;
        attributes.depth = EM_FALSE;
        attributes.stencil = EM_FALSE;
        attributes.antialias = EM_FALSE;
        attributes.majorVersion = 1;
        attributes.minorVersion = 0;
        context_ = emscripten_webgl_create_context(selector_.c_str(), &attributes);
        if (context_ <= 0) return false;
        emscripten_webgl_make_context_current(context_);
        return true;
    }

    // The browser gave the context back empty: a fresh handle on it (emscripten's tables of GL
    // objects start again) and everything the renderer held made again.
    void rebuild() {
        std::string error;
        // The old handle is left alone: destroying it would also take the canvas's touch and
        // mouse listeners with it.
        if (!makeContext()) error = "the browser gave no WebGL context back";
        else if (graphics_->rebuildAfterContextLoss(&error)) {
            lost_ = false;
            reportContext(0);
            return;
        }
        reportContextRefused(error.c_str());
    }

    // Gives the canvas as many pixels as it has device pixels on the page, within the cap.
    bool sizeCanvas() {
        double cssWidth = 0, cssHeight = 0;
        if (emscripten_get_element_css_size(selector_.c_str(), &cssWidth, &cssHeight) != EMSCRIPTEN_RESULT_SUCCESS)
            return false;
        double ratio = emscripten_get_device_pixel_ratio();
        double width = cssWidth * ratio, height = cssHeight * ratio;
        double longSide = std::max(width, height);
        if (longSide > maxLongSide_) {
            width *= maxLongSide_ / longSide;
            height *= maxLongSide_ / longSide;
        }
        int w = static_cast<int>(std::lround(width)), h = static_cast<int>(std::lround(height));
        if (w <= 0 || h <= 0) return false;
        emscripten_set_canvas_element_size(selector_.c_str(), w, h);
        drawableWidth_ = gameWidth_ = w;  // the game screen takes the canvas's shape
        drawableHeight_ = gameHeight_ = h;
        return true;
    }

    void updateScreen() {
        graphics_->setScreen({0, drawableWidth_, drawableHeight_,
                              letterbox(drawableWidth_, drawableHeight_, gameWidth_, gameHeight_)});
    }

    void listen() {
        const char* s = selector_.c_str();
        emscripten_set_touchstart_callback(s, this, EM_TRUE, &CanvasDisplay::onTouch);
        emscripten_set_touchmove_callback(s, this, EM_TRUE, &CanvasDisplay::onTouch);
        emscripten_set_touchend_callback(s, this, EM_TRUE, &CanvasDisplay::onTouch);
        emscripten_set_touchcancel_callback(s, this, EM_TRUE, &CanvasDisplay::onTouch);
        emscripten_set_mousedown_callback(s, this, EM_TRUE, &CanvasDisplay::onMouse);
        // Moves and the release are followed outside the canvas too, so a drag that leaves it ends.
        emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &CanvasDisplay::onMouse);
        emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &CanvasDisplay::onMouse);
        emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &CanvasDisplay::onResize);
        emscripten_set_webglcontextlost_callback(s, this, EM_TRUE, &CanvasDisplay::onContextLost);
        emscripten_set_webglcontextrestored_callback(s, this, EM_TRUE, &CanvasDisplay::onContextRestored);
    }

    // Handled (the browser's default is to never give the context back).
    static EM_BOOL onContextLost(int, const void*, void* self) {
        auto& d = *static_cast<CanvasDisplay*>(self);
        d.lost_ = true;
        d.pending_.clear();
        d.finger_ = false;
        reportContext(1);
        return EM_TRUE;
    }

    static EM_BOOL onContextRestored(int, const void*, void* self) {
        static_cast<CanvasDisplay*>(self)->restored_ = true;
        return EM_TRUE;
    }

    // A new touch state after the older ones; moves with the same held state merge into one.
    void push(bool held, double clientX, double clientY) {
        TouchState t;
        t.held = held;
        place(t, clientX, clientY);
        if (!pending_.empty() && pending_.back().held == held) {
            pending_.back() = t;
        } else {
            pending_.push_back(t);
        }
        last_ = t;
    }

    // Page coordinates (CSS pixels) to game-screen pixels, through the letterbox the game is
    // drawn in (none while the game has the canvas's shape).
    void place(TouchState& t, double clientX, double clientY) {
        double box[4] = {0, 0, 1, 1};
        canvasBox(selector_.c_str(), box);
        double scaleX = box[2] > 0 ? drawableWidth_ / box[2] : 1, scaleY = box[3] > 0 ? drawableHeight_ / box[3] : 1;
        const ScreenSurface& s = graphics_->screen();
        double top = s.drawableHeight - s.game.y - s.game.height;
        double toGameX = s.game.width > 0 ? static_cast<double>(gameWidth_) / s.game.width : 1;
        double toGameY = s.game.height > 0 ? static_cast<double>(gameHeight_) / s.game.height : 1;
        t.x = static_cast<float>(((clientX - box[0]) * scaleX - s.game.x) * toGameX);
        t.y = static_cast<float>(((clientY - box[1]) * scaleY - top) * toGameY);
    }

    // The first finger down is the primary touch until it lifts; others are ignored.
    static EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* self) {
        auto& d = *static_cast<CanvasDisplay*>(self);
        for (int i = 0; i < e->numTouches; ++i) {
            const EmscriptenTouchPoint& p = e->touches[i];
            if (!p.isChanged) continue;
            if (type == EMSCRIPTEN_EVENT_TOUCHSTART && !d.finger_) {
                d.finger_ = true;
                d.fingerId_ = p.identifier;
            }
            if (!d.finger_ || p.identifier != d.fingerId_) continue;
            bool lifted = type == EMSCRIPTEN_EVENT_TOUCHEND || type == EMSCRIPTEN_EVENT_TOUCHCANCEL;
            d.push(!lifted, p.clientX, p.clientY);
            if (lifted) d.finger_ = false;
        }
        return EM_TRUE;  // no emulated mouse events, no scrolling or zooming of the page
    }

    static EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* self) {
        auto& d = *static_cast<CanvasDisplay*>(self);
        if (d.finger_) return EM_FALSE;
        if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
            d.push(d.last_.held, e->clientX, e->clientY);
        } else if (e->button == 0) {
            bool down = type == EMSCRIPTEN_EVENT_MOUSEDOWN;
            if (!down && !d.last_.held) return EM_FALSE;
            d.push(down, e->clientX, e->clientY);
        }
        return EM_TRUE;
    }

    static EM_BOOL onResize(int, const EmscriptenUiEvent*, void* self) {
        static_cast<CanvasDisplay*>(self)->resized_ = true;
        return EM_FALSE;
    }

    std::string selector_;
    int maxLongSide_;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
    int drawableWidth_ = 0, drawableHeight_ = 0;
    int gameWidth_ = 0, gameHeight_ = 0;
    bool resized_ = false;
    bool lost_ = false, restored_ = false;
    bool finger_ = false;
    long fingerId_ = 0;
    TouchState last_;
    std::deque<TouchState> pending_;
    std::unique_ptr<GlesGraphics> graphics_;
};

}  // namespace

std::unique_ptr<Display> createCanvasDisplay(const std::string& selector, int maxLongSide, std::string* error,
                                             const RenderSetup& setup) {
    auto display = std::make_unique<CanvasDisplay>(selector, std::max(maxLongSide, 64));
    if (!display->open(setup, error)) return nullptr;
    return display;
}

}  // namespace sp
