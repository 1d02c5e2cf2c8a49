// GlesGraphics: the font and its glyph atlases, baked per pixel size.
#include <cstdlib>

#include "backend/gles/GlTexture.h"
#include "backend/gles/GlesGraphics.h"

namespace sp {

namespace {

constexpr size_t kMaxAtlases = 8;  // pixel sizes kept baked; the least recently used goes first

}  // namespace

bool GlesGraphics::openFont() {
    if (font_ || fontFailed_) return static_cast<bool>(font_);
    std::string primary = setup_.fontPath, error;
    if (primary.empty()) primary = "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf";
    font_ = Font::open(primary, &error);
    if (!font_ && setup_.fontPath.empty())
        font_ = Font::open("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", &error);
    if (!font_) {
        reportError(error + "; text will not be drawn");
        fontFailed_ = true;
    }
    return static_cast<bool>(font_);
}

// Atlases are baked per pixel size on first use, ASCII only until a text needs Latin-1 (then
// that size is baked again with both).
void GlesGraphics::releaseReplacedAtlases() {
    for (auto it = atlases_.begin(); it != atlases_.end();) {
        if (it->atlas.pixelSize == 0) {
            releaseTexture(it->texture);
            it = atlases_.erase(it);
        } else {
            ++it;
        }
    }
}

const GlyphAtlas* GlesGraphics::bakedAtlas(int pixelSize, bool latin1, TextureId& texture) const {
    for (const AtlasEntry& entry : atlases_) {
        if (entry.atlas.pixelSize == pixelSize && (entry.atlas.latin1 || !latin1)) {
            texture = entry.texture;
            return &entry.atlas;
        }
    }
    return nullptr;
}

const GlyphAtlas* GlesGraphics::nearestBakedAtlas(int pixelSize, bool latin1) const {
    const GlyphAtlas* nearest = nullptr;
    for (const AtlasEntry& entry : atlases_) {
        if (latin1 && !entry.atlas.latin1) continue;
        if (!nearest || std::abs(entry.atlas.pixelSize - pixelSize) < std::abs(nearest->pixelSize - pixelSize))
            nearest = &entry.atlas;
    }
    return nearest;
}

const GlyphAtlas* GlesGraphics::atlasFor(int pixelSize, bool latin1, TextureId& texture) {
    auto entry = atlases_.begin();
    while (entry != atlases_.end() && entry->atlas.pixelSize != pixelSize) ++entry;
    if (entry != atlases_.end() && (entry->atlas.latin1 || !latin1)) {
        entry->lastUsed = frame_;
        texture = entry->texture;
        return &entry->atlas;
    }
    if (!openFont()) return nullptr;
    if (entry == atlases_.end() && atlases_.size() >= kMaxAtlases) {
        // Only an atlas unused this frame may go: earlier batches of this frame may still need it.
        auto oldest = atlases_.end();
        for (auto it = atlases_.begin(); it != atlases_.end(); ++it)
            if (it->lastUsed < frame_ && (oldest == atlases_.end() || it->lastUsed < oldest->lastUsed)) oldest = it;
        if (oldest != atlases_.end()) {
            releaseTexture(oldest->texture);
            atlases_.erase(oldest);
            entry = atlases_.end();  // the erase moved the end: the old one no longer is
        }
    }
    AtlasEntry baked;
    if (!font_->bake(pixelSize, baked.atlas, latin1)) return nullptr;
    // The ASCII-only atlas it replaces may still be used by batches drawn earlier this frame:
    // it is only marked here and released by the next beginFrame().
    if (entry != atlases_.end()) entry->atlas.pixelSize = 0;
    GLuint id = makeGlTexture(baked.atlas.width, baked.atlas.height, GL_ALPHA, baked.atlas.alpha.data(),
                              spareName(spareTextureNames_));
    baked.texture = addTexture(id, baked.atlas.width, baked.atlas.height);
    ++atlasVersion_;
    baked.lastUsed = frame_;
    baked.atlas.alpha = {};  // on the GPU now
    atlases_.push_back(std::move(baked));
    texture = atlases_.back().texture;
    return &atlases_.back().atlas;
}

}  // namespace sp
