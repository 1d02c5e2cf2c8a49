// GlesGraphics: the screen's frames. Each screen camera's drawing is recorded with the stamps of
// what its items read; while a frame's calls repeat those of the last frame drawn they are held
// back instead of drawn. A frame held to its end is not drawn at all (the screen already shows
// it); the first call that differs, or anything that could change what the held ones would
// draw, draws them first, and the frame goes on drawing as it comes.
#include <utility>

#include "backend/gles/GlesGraphics.h"

namespace sp {

namespace {

bool sameView(const CameraView& a, const CameraView& b) {
    return a.center == b.center && a.halfHeight == b.halfHeight && a.target == b.target && a.clear == b.clear &&
           a.clearColor == b.clearColor && a.viewport == b.viewport;
}

}  // namespace

GlesGraphics::ScreenCall& GlesGraphics::recordScreenCall(const CameraView& camera, const std::vector<DrawItem>& items) {
    if (current_.count == current_.calls.size()) current_.calls.emplace_back();
    ScreenCall& call = current_.calls[current_.count++];
    call.camera = camera;
    call.items.resize(items.size());  // assigning into kept items reuses their strings
    call.stamps.resize(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        call.items[i] = items[i];
        call.stamps[i] = stampOf(items[i]);
    }
    return call;
}

bool GlesGraphics::repeatsShown(size_t index) const {
    if (index >= shown_.count) return false;
    const ScreenCall &now = current_.calls[index], &was = shown_.calls[index];
    if (!sameView(now.camera, was.camera) || now.items.size() != was.items.size() || now.stamps != was.stamps)
        return false;
    for (size_t i = 0; i < now.items.size(); ++i) {
        const DrawItem &a = now.items[i], &b = was.items[i];
        if (a.sortingOrder != b.sortingOrder || !sameDrawing(a, b)) return false;
    }
    return true;
}

void GlesGraphics::drawHeldCalls() {
    if (!holding_) return;
    holding_ = false;
    size_t held = std::exchange(held_, 0);
    if (held == 0) return;
    // What the caller had bound comes back after: immediate-mode quads may be on their way.
    const BoundTarget bound = bound_;
    const Affine2 matrix = matrix_;
    const PixelRect scissor = scissor_;
    heldStack_.swap(matrixStack_);
    for (size_t i = 0; i < held; ++i) drawCamera(current_.calls[i].camera, current_.calls[i].items);
    bound_ = bound;
    if (bound_.valid) {
        glBindFramebuffer(GL_FRAMEBUFFER, bound_.framebuffer);
        glViewport(bound_.viewport.x, bound_.viewport.y, bound_.viewport.width, bound_.viewport.height);
        glEnable(GL_SCISSOR_TEST);
        scissorTo(scissor);
    }
    matrix_ = matrix;
    matrixStack_.swap(heldStack_);
}

void GlesGraphics::startScreen() {
    screenDrawn_ = true;
    if (barsDrawn_) return;
    barsDrawn_ = true;
    const PixelRect& game = screen_.game;
    bool letterboxed =
        game.x != 0 || game.y != 0 || game.width != screen_.drawableWidth || game.height != screen_.drawableHeight;
    if (letterboxed) {  // the bars: the cameras only ever clear the game screen
        glBindFramebuffer(GL_FRAMEBUFFER, screen_.framebuffer);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        bound_.valid = false;
    }
}

bool GlesGraphics::finishScreen() {
    if (settled_) return drawnWhenSettled_;
    settled_ = true;
    bool repeated = holding_ && held_ > 0 && held_ == shown_.count;
    if (!repeated) drawHeldCalls();  // it only began as the last frame did
    stats_.unchanged = repeated;
    if (screenDrawn_) {
        std::swap(current_, shown_);
        shownValid_ = setup_.drawCaches && setup_.skipUnchangedFrames && shown_.whole;
    }
    releaseUnusedLayers(!repeated);
    drawnWhenSettled_ = screenDrawn_;
    return screenDrawn_;
}

}  // namespace sp
