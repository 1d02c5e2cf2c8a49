// GlesGraphics: the screen's frames. Each screen camera's drawing is recorded with the stamps of
// what its items read; while a frame's calls repeat those of the last frame drawn they are held
// back instead of drawn. A frame held to its end is not drawn at all (the screen already shows
// it); the first call that differs, or anything that could change what the held ones would
// draw, draws them first, and the frame goes on drawing as it comes.
//
// Where the screen keeps its pixels from frame to frame (ScreenSurface::keepsPixels), calls that
// differ are held too: at the frame's end the damage between its calls and those shown
// (ScreenDamage.h) is drawn alone, each rectangle scissored, unless it is most of the screen or
// something global changed (the cameras, their number, anything drawn into the screen besides
// them), which draws the whole frame.
#include <algorithm>
#include <cmath>
#include <utility>

#include "backend/gles/GlesGraphics.h"

namespace sp {

namespace {

bool sameView(const CameraView& a, const CameraView& b) {
    return a.center == b.center && a.halfHeight == b.halfHeight && a.target == b.target && a.clear == b.clear &&
           a.clearColor == b.clearColor && a.viewport == b.viewport;
}

// Past this share of the screen, the frame is drawn whole: a pass per rectangle costs more than
// the pixels it saves.
constexpr double kMaxDamagedShare = 0.6;
// Pixels around an item's quad that its drawing may still touch (bilinear filtering, rounding).
constexpr int kBoxMargin = 2;

}  // namespace

GlesGraphics::ScreenCall& GlesGraphics::recordScreenCall(const CameraView& camera, const std::vector<DrawItem>& items) {
    if (current_.count == current_.calls.size()) current_.calls.emplace_back();
    ScreenCall& call = current_.calls[current_.count++];
    call.camera = camera;
    call.items.resize(items.size());  // assigning into kept items reuses their strings
    call.stamps.resize(items.size());
    call.measured = false;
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

void GlesGraphics::measure(ScreenCall& call) {
    if (call.measured) return;
    call.measured = true;
    drawingOrderOf(call.items, call.order, orderKeys_);
    call.boxes.resize(call.items.size());
    PixelRect viewport = subRect(screen_.game, call.camera.viewport);
    float pixelsPerUnit =
        call.camera.halfHeight > 0 ? static_cast<float>(viewport.height) / (2 * call.camera.halfHeight) : 0;
    for (size_t i = 0; i < call.items.size(); ++i)
        call.boxes[i] = boxOf(call.items[i], call.camera, viewport, pixelsPerUnit);
}

// All of the screen the item can touch: its quad, or the quads of its laid-out glyphs. Text is
// laid out only with the atlases there are (baking one may draw the held calls, or free an atlas
// the last frame drew with): without its atlas, text may touch the whole viewport.
PixelRect GlesGraphics::boxOf(const DrawItem& item, const CameraView& camera, const PixelRect& viewport,
                              float pixelsPerUnit) {
    if (!(pixelsPerUnit > 0)) return {};
    RectF local = item.localRect;
    if (item.kind == DrawItem::Kind::Text) {
        if (!drawList_.textBox(item, pixelsPerUnit, bakedGlyphs_, local)) return viewport;
        if (!(local.width > 0 && local.height > 0)) return {};
    }
    Vec2 corners[4];
    const float xs[4] = {local.xMin(), local.xMax(), local.xMax(), local.xMin()};
    const float ys[4] = {local.yMin(), local.yMin(), local.yMax(), local.yMax()};
    for (int i = 0; i < 4; ++i) {
        Vec3 p = item.transform.apply({xs[i], ys[i], 0});
        corners[i] = {p.x, p.y};
    }
    return boxOfQuad(corners, camera, viewport, kBoxMargin);
}

// Draws the held calls (all of this frame's screen calls) inside the damage only. False, having
// drawn nothing, when the frame is to be drawn whole.
bool GlesGraphics::drawDamaged() {
    damage_.reset(screen_.game);
    if (held_ != current_.count || held_ != shown_.count) damage_.addWhole();
    for (size_t i = 0; i < held_ && !damage_.whole(); ++i) {
        ScreenCall &now = current_.calls[i], &was = shown_.calls[i];
        if (!sameView(now.camera, was.camera) || !was.measured) {
            damage_.addWhole();
            break;
        }
        measure(now);
        damage_.compare({&was.items, &was.stamps, &was.order, &was.boxes},
                        {&now.items, &now.stamps, &now.order, &now.boxes});
    }
    const double screenArea = static_cast<double>(screen_.game.width) * screen_.game.height;
    if (damage_.whole() || static_cast<double>(damage_.area()) > kMaxDamagedShare * screenArea) return false;
    clips_ = damage_.rects();
    drawnRects_ = clips_;
    stats_.damagedPixels += static_cast<int>(damage_.area());
    if (clips_.empty()) {  // what changed lies off the screen: the pixels are this frame's already
        holding_ = false;
        held_ = 0;
        return true;
    }
    barsDrawn_ = true;  // they are as they were
    clipping_ = true;
    drawHeldCalls();
    clipping_ = false;
    screenDrawn_ = true;
    return true;
}

void GlesGraphics::startScreen() {
    screenDrawn_ = true;
    drawnWhole_ = drawnWhole_ || !clipping_;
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
    bool repeated = holding_ && heldRepeat_ && held_ > 0 && held_ == shown_.count;
    if (!repeated && !(damageable_ && holding_ && held_ > 0 && drawDamaged())) drawHeldCalls();
    stats_.unchanged = repeated;
    if (drawnWhole_) {
        drawnRects_.clear();
        stats_.damagedPixels = screen_.game.width * screen_.game.height;
    }
    if (screenDrawn_) {
        constexpr size_t kMaxUnpresented = 16;  // past that, the whole screen is presented
        unpresentedWhole_ =
            unpresentedWhole_ || drawnWhole_ || unpresented_.size() + drawnRects_.size() > kMaxUnpresented;
        if (unpresentedWhole_)
            unpresented_.clear();
        else
            unpresented_.insert(unpresented_.end(), drawnRects_.begin(), drawnRects_.end());
        if (screen_.keepsPixels && current_.whole)
            for (size_t i = 0; i < current_.count; ++i) measure(current_.calls[i]);
        std::swap(current_, shown_);
        shownValid_ = setup_.drawCaches && setup_.skipUnchangedFrames && shown_.whole;
    }
    releaseUnusedLayers(!repeated);
    drawnWhenSettled_ = screenDrawn_;
    return screenDrawn_;
}

}  // namespace sp
