// GlesGraphics: textures, render targets and the GL names kept for reuse.
#include <algorithm>

#include "backend/gles/GlTexture.h"
#include "backend/gles/GlesGraphics.h"
#include "render/DecodedPicture.h"
#include "render/PictureLoader.h"
#include "render/PictureScale.h"

namespace sp {

namespace {

// 64 / 8 gives eight checks along each side.
constexpr int kPlaceholderSize = 64, kPlaceholderCheck = 8;

// Copies width * height * 4 bytes, so the caller's buffer must hold that many, with no padding
// between rows. Only the copy is premultiplied; the caller's pixels stay as they were.
std::vector<uint8_t> toGlPixels(const uint8_t* rgba, int width, int height) {
    std::vector<uint8_t> out(rgba, rgba + static_cast<size_t>(width) * height * 4);
    premultiplyAlpha(out);  // we blend premultiplied
    return out;
}

}  // namespace

// Gives GL names a slot and returns its id: the slot index plus one in the low kSlotBits, the
// slot's generation above them. The plus one keeps 0 from being the id of a texture. The slot
// holds the names from here on, until releaseTexture takes them back.
TextureId GlesGraphics::addTexture(GLuint texture, int width, int height, GLuint framebuffer, bool opaque) {
    drawHeldCalls();  // a slot taken again may be one a held call names
    RectF area = opaque ? RectF{0, 0, 1, 1} : RectF{};
    boundUnits_.assign(boundUnits_.size(), 0);  // a fresh glBindTexture happened behind the cache
    TextureSlot slot{texture, framebuffer, width, height, true, opaque, area, ++changes_};
    if (!freeTextureSlots_.empty()) {
        size_t index = freeTextureSlots_.back();
        freeTextureSlots_.pop_back();
        // The slot's generation, raised by releaseTexture, must outlive the overwrite below: it is
        // what tells the new texture's id from the one that had this slot before. Index 4 at
        // generation 2 gives (2 << kSlotBits) | 5, while the old id still carries generation 1 and
        // is refused by textureSlot.
        slot.generation = textures_[index].generation;
        textures_[index] = slot;
        return (slot.generation << kSlotBits) | static_cast<TextureId>(index + 1);
    }
    textures_.push_back(slot);  // fewer than a million textures alive at once: the index fits
    return static_cast<TextureId>(textures_.size());
}

// Null for 0, for an index past the end, for a released slot and for an id of an earlier
// generation. The pointer leads into textures_, so it lasts only until addTexture makes that
// vector grow.
const GlesGraphics::TextureSlot* GlesGraphics::textureSlot(TextureId id) const {
    size_t index = slotIndexOf(id);
    if ((id & kSlotMask) == 0 || index >= textures_.size()) return nullptr;
    const TextureSlot& slot = textures_[index];
    return slot.alive && slot.generation == id >> kSlotBits ? &slot : nullptr;
}

// Made on first use, then shared by every load that fails and every createTexture call with bad
// arguments. That is why updateTexture and releaseTexture leave its id alone.
TextureId GlesGraphics::placeholderTexture() {
    if (placeholder_) return placeholder_;
    std::vector<uint8_t> rgba(kPlaceholderSize * kPlaceholderSize * 4);
    for (int y = 0; y < kPlaceholderSize; ++y) {
        for (int x = 0; x < kPlaceholderSize; ++x) {
            // Neighbouring checks differ in parity: at (8, 0) the sum is 1 + 0, black; at (8, 8)
            // it is 1 + 1, magenta.
            bool magenta = ((x / kPlaceholderCheck) + (y / kPlaceholderCheck)) % 2 == 0;
            uint8_t* p = &rgba[(y * kPlaceholderSize + x) * 4];
            p[0] = magenta ? 255 : 0, p[1] = 0, p[2] = magenta ? 255 : 0, p[3] = 255;
        }
    }
    // Alpha is 255 throughout, so the pixels need no premultiplying and the texture counts as
    // opaque.
    placeholder_ = addTexture(makeGlTexture(kPlaceholderSize, kPlaceholderSize, GL_RGBA, rgba.data()), kPlaceholderSize,
                              kPlaceholderSize, 0, true);
    slotOf(placeholder_).pixels = std::move(rgba);
    return placeholder_;
}

// 0 means the name is not a built-in one; loadPicture and readAhead then treat it as a file.
TextureId GlesGraphics::builtinTexture(const std::string& name) {
    if (name == "builtin:clear") return clear_;
    if (name == "builtin:white") return white_;
    return 0;
}

// An absolute path stays as it is. texturesByPath_ and drawnScales_ are keyed by the result, so a
// path must come through here before it is looked up in either.
static std::string underRoot(const std::string& root, const std::string& path) {
    return !path.empty() && path[0] == '/' ? path : root + "/" + path;
}

// A screen that grows past what the pictures were read for (a window made larger) has them read
// again larger, at once; one that shrinks keeps them as they are.
void GlesGraphics::setScreen(const ScreenSurface& screen) {
    // Must be set before the loop below, since divisorFor reads the game size from screen_.
    screen_ = screen;
    pictureDivisor_ =
        pictureDivisorForScreen(screen.game.width, screen.game.height, setup_.layoutWidth, setup_.layoutHeight);
    for (const auto& [path, id] : texturesByPath_) {
        const TextureSlot* slot = textureSlot(id);
        // A larger divisor means fewer pixels. A picture held at 1/4 is read again when the screen
        // now wants 1/2; one held at 1/2 stays when 1/4 would do.
        if (slot && slot->divisor > 1 && divisorFor(path) < slot->divisor) sharpen(id, path, divisorFor(path));
    }
    forgetScreen();
}

// Takes a path already put through underRoot. A picture whose drawn scale readAhead was told gets
// a divisor of its own; the others share the one setScreen worked out.
int GlesGraphics::divisorFor(const std::string& path) const {
    auto scale = drawnScales_.find(path);
    if (scale == drawnScales_.end()) return pictureDivisor_;
    return pictureDivisorForScreen(screen_.game.width, screen_.game.height, setup_.layoutWidth, setup_.layoutHeight,
                                   scale->second);
}

TextureId GlesGraphics::loadTexture(const std::string& pngPath) {
    return loadPicture(pngPath, divisorFor(underRoot(setup_.contentRoot, pngPath)));
}

// Tries the cheapest source first: a built-in texture, one already loaded, one read ahead, and
// last a decode that the caller waits for. A path already loaded keeps its id even when it has to
// be sharpened.
TextureId GlesGraphics::loadPicture(const std::string& pngPath, int divisor) {
    if (TextureId builtin = builtinTexture(pngPath)) return builtin;
    std::string path = underRoot(setup_.contentRoot, pngPath);
    if (auto it = texturesByPath_.find(path); it != texturesByPath_.end()) {
        const TextureSlot* slot = textureSlot(it->second);
        if (slot && slot->divisor > divisor) sharpen(it->second, path, divisor);
        return it->second;
    }
    DecodedPicture picture;
    bool taken = setup_.pictures && setup_.pictures->take(path, picture);
    if (!taken || picture.divisor > divisor) picture = decodePicture(path, {}, divisor);  // read ahead smaller
    if (!picture.error.empty()) {
        reportError("texture " + picture.error + "; showing a placeholder");
        // The failure is remembered under the path, so later loads get the placeholder without
        // reading or reporting again.
        return texturesByPath_[path] = placeholderTexture();
    }
    return upload(path, picture);
}

// The picture's pixels are freed as soon as the GPU has them. The slot has the picture's full
// size, whatever its texture's.
TextureId GlesGraphics::upload(const std::string& path, DecodedPicture& picture) {
    const PngImage& image = picture.image;
    // A 1024x512 picture read at divisor 2 has a 512x256 texture but a 1024x512 slot, so
    // textureSize gives the same answer whatever the divisor.
    TextureId id = addTexture(makeGlTexture(image.width, image.height, GL_RGBA, image.rgba.data()), picture.fullWidth,
                              picture.fullHeight, 0, picture.opaque);
    TextureSlot& slot = slotOf(id);
    slot.divisor = picture.divisor;
    slot.opaqueArea = picture.opaqueArea;
    slot.visibleArea = picture.visibleArea;
    slot.hull = std::move(picture.hull);
    slot.hullKnown = picture.hullKnown;
    if (!picture.hullError.empty()) reportError(picture.hullError);
    picture = DecodedPicture();
    return texturesByPath_[path] = id;
}

// The scales are kept for later loads even of pictures loaded already or not read here.
void GlesGraphics::readAhead(const std::vector<std::string>& pngPaths, const std::vector<float>& drawnScales) {
    for (size_t i = 0; i < pngPaths.size(); ++i) {
        if (builtinTexture(pngPaths[i])) continue;
        std::string path = underRoot(setup_.contentRoot, pngPaths[i]);
        float& kept = drawnScales_[path];
        // A new entry starts at 0, so the first scale is taken as given; after that only a larger
        // one replaces it. Scales of 0.5, 2 and 1 in turn leave 2. A path with no scale in the
        // list counts as 1. This comes before divisorFor below, which reads the entry.
        kept = std::max(kept, i < drawnScales.size() ? drawnScales[i] : 1.0f);
        if (setup_.pictures && !texturesByPath_.count(path)) setup_.pictures->start(path, divisorFor(path));
    }
}

// The budget is checked before each picture, so the last may overrun it: with 4,000,000 bytes and
// pictures of 3,000,000 each, two are taken.
void GlesGraphics::uploadReadPictures(size_t bytes) {
    std::string path;
    DecodedPicture picture;
    size_t uploaded = 0;
    while (uploaded < bytes && setup_.pictures && setup_.pictures->takeReady(path, picture)) {
        // Counted first because upload empties the picture. Pictures that are then dropped count
        // too.
        uploaded += picture.image.rgba.size();
        // One read smaller than the screen now wants (it grew since) is left for loadTexture.
        if (!texturesByPath_.count(path) && picture.divisor <= divisorFor(path)) upload(path, picture);
    }
}

// Replaces the storage under the same GL name and slot, so ids already handed out show the sharper
// picture with nothing to update.
void GlesGraphics::sharpen(TextureId id, const std::string& path, int divisor) {
    drawHeldCalls();  // drawn as they were asked for, with the texture as it was
    DecodedPicture picture = decodePicture(path, {}, divisor);
    TextureSlot& slot = slotOf(id);
    // The full size must match the slot's, which textureSize has already given to callers.
    if (!picture.error.empty() || picture.fullWidth != slot.width || picture.fullHeight != slot.height) {
        reportError("texture " + (picture.error.empty() ? path + ": changed size" : picture.error) + "; kept at 1/" +
                    std::to_string(slot.divisor) + " of its size");
        slot.divisor = 1;  // said once: not read again
        return;
    }
    makeGlTexture(picture.image.width, picture.image.height, GL_RGBA, picture.image.rgba.data(), slot.texture);
    slot.divisor = picture.divisor;
    boundUnits_.assign(boundUnits_.size(), 0);
    touch(id);
}

// Sides run from 1 to 8192. Bad arguments give the placeholder, not 0, so the caller still has
// something to draw. The pixels are copied, and rgba may be freed after the call.
TextureId GlesGraphics::createTexture(int width, int height, const uint8_t* rgba) {
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192 || !rgba) {
        reportError("createTexture: bad size " + std::to_string(width) + "x" + std::to_string(height));
        return placeholderTexture();
    }
    std::vector<uint8_t> pixels = toGlPixels(rgba, width, height);
    TextureId id = addTexture(makeGlTexture(width, height, GL_RGBA, pixels.data(), spareName(spareTextureNames_)),
                              width, height, 0, allOpaque(pixels));
    if (!slotOf(id).opaque) slotOf(id).visibleArea = visibleAreaOf(pixels, width, height);
    // Moved last: the upload and the visible area above still read them.
    slotOf(id).pixels = std::move(pixels);
    return id;
}

// Does nothing for stale ids, render targets and the shared textures. The new pixels must cover
// the slot's full width and height, even for a picture loaded reduced.
void GlesGraphics::updateTexture(TextureId id, const uint8_t* rgba) {
    const TextureSlot* slot = textureSlot(id);
    if (!slot || slot->framebuffer || !rgba || id == placeholder_ || id == white_ || id == clear_) return;
    // The held calls were recorded with the old pixels, so they are drawn before these change.
    drawHeldCalls();
    std::vector<uint8_t> pixels = toGlPixels(rgba, slot->width, slot->height);
    TextureSlot& changed = slotOf(id);
    if (changed.divisor > 1) {  // a picture loaded reduced gets a texture of its full size
        makeGlTexture(changed.width, changed.height, GL_RGBA, pixels.data(), changed.texture);
        changed.divisor = 1;
    } else {
        glBindTexture(GL_TEXTURE_2D, slot->texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, slot->width, slot->height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }
    changed.opaque = allOpaque(pixels);
    changed.opaqueArea = changed.opaque ? RectF{0, 0, 1, 1} : RectF{};
    changed.visibleArea = changed.opaque ? RectF{0, 0, 1, 1} : visibleAreaOf(pixels, slot->width, slot->height);
    // The hull was that of the old pixels.
    changed.hull.clear();
    changed.hullKnown = false;
    changed.pixels = std::move(pixels);
    touch(id);
    boundUnits_.assign(boundUnits_.size(), 0);
}

// Returns 0 on failure, where createTexture returns the placeholder. A new target starts out
// transparent.
TextureId GlesGraphics::createRenderTarget(int width, int height) {
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
        reportError("createRenderTarget: bad size " + std::to_string(width) + "x" + std::to_string(height));
        return 0;
    }
    GLuint texture = makeGlTexture(width, height, GL_RGBA, nullptr, spareName(spareTextureNames_));
    GLuint framebuffer = spareName(spareFramebufferNames_);
    // With no spare, spareName gave 0, which is not a name GL hands out.
    if (framebuffer == 0) glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        reportError("createRenderTarget: the GPU refused a " + std::to_string(width) + "x" + std::to_string(height) +
                    " RGBA target");
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteTextures(1, &texture);
        glBindFramebuffer(GL_FRAMEBUFFER, bound_.framebuffer);
        return 0;
    }
    // The storage was made without pixels, so its contents are undefined until cleared, and
    // glClear would stop at the scissor rectangle.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    // Puts GL back in step with bound_, which is not changed here.
    glBindFramebuffer(GL_FRAMEBUFFER, bound_.framebuffer);
    return addTexture(texture, width, height, framebuffer);
}

// Afterwards the id is stale: textureSlot refuses it, and releasing it again does nothing.
void GlesGraphics::releaseTexture(TextureId id) {
    if (!textureSlot(id) || id == placeholder_ || id == white_ || id == clear_) return;
    drawHeldCalls();
    TextureSlot& slot = slotOf(id);
    // The names are kept for the next targets, their storage freed: the driver's table of
    // names grows with each new name it hands out, and every scene load makes targets anew.
    if (slot.framebuffer) {
        // This target is about to lose its texture, so it must not count as bound; framebuffer 0
        // is bound below instead.
        if (bound_.framebuffer == slot.framebuffer) bound_.valid = false;
        glBindFramebuffer(GL_FRAMEBUFFER, slot.framebuffer);
        // Detached so that the kept framebuffer name does not hold on to the texture.
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, bound_.valid ? bound_.framebuffer : 0);
        keepName(spareFramebufferNames_, slot.framebuffer, glDeleteFramebuffers);
    }
    glBindTexture(GL_TEXTURE_2D, slot.texture);
    // An image of 0x0 gives up the storage while the name lives on.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 0, 0, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    keepName(spareTextureNames_, slot.texture, glDeleteTextures);
    // Read before the slot is reset. The mask keeps the generation to the bits left above the
    // index, so it survives the shift into an id and wraps to 0 after the largest value.
    uint32_t generation = (slot.generation + 1) & (~0u >> kSlotBits);
    slot = TextureSlot{};
    slot.generation = generation;
    freeTextureSlots_.push_back(slotIndexOf(id));
    boundUnits_.assign(boundUnits_.size(), 0);
    // Without this a later load of the path would be given the stale id.
    for (auto it = texturesByPath_.begin(); it != texturesByPath_.end();) {
        it = it->second == id ? texturesByPath_.erase(it) : std::next(it);
    }
}

GLuint GlesGraphics::spareName(std::vector<GLuint>& spares) {
    if (spares.empty()) return 0;
    GLuint name = spares.back();
    spares.pop_back();
    return name;
}

// Past kSpareNames the name is deleted instead, so destroy must be the GL delete function for that
// kind of name.
void GlesGraphics::keepName(std::vector<GLuint>& spares, GLuint name, void (*destroy)(GLsizei, const GLuint*)) {
    if (spares.size() < kSpareNames) {
        spares.push_back(name);
    } else {
        destroy(1, &name);
    }
}

// 0 stands for the screen and gives its game area without the bars; an unknown or released id
// gives 0x0.
Vec2 GlesGraphics::textureSize(TextureId id) const {
    if (id == 0) return {static_cast<float>(screen_.game.width), static_cast<float>(screen_.game.height)};
    const TextureSlot* slot = textureSlot(id);
    return slot ? Vec2{static_cast<float>(slot->width), static_cast<float>(slot->height)} : Vec2{0, 0};
}

}  // namespace sp
