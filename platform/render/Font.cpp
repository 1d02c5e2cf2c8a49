/*
 * Bakes a font's glyphs into a one-channel atlas with FreeType and lays text out as quads that
 * sample it. Text goes through decodeLatin1 first, since its one-byte codes index the glyph table
 * directly in layoutText. Those codes also tell needsLatin1 whether the atlas must hold the upper
 * range. Glyph metrics stay in pixels of the baked size until layoutText scales them by
 * unitsPerPixel.
 */
#include "render/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

namespace sp {

namespace {

constexpr int kPadding = 1;  // empty pixels around each glyph so bilinear sampling never bleeds

// The gap from 127 to 159 holds control codes, which have no glyph to draw.
bool isCovered(int code) { return (code >= 32 && code <= 126) || (code >= 160 && code <= 255); }

// Width of the atlas: wide enough that the shelves stay roughly square.
int atlasWidthFor(int pixelSize) {
    // Doubling keeps the width a power of two: size 48 needs 672 pixels and gets 1024. From size
    // 293 on, the cap of 4096 decides.
    int width = 256;
    while (width < pixelSize * 14 && width < 4096) width *= 2;
    return width;
}

// Copies row by row because a bitmap's pitch may differ from its width. The caller must have grown
// atlas.alpha to hold the last row.
void copyBitmap(const FT_Bitmap& bitmap, GlyphAtlas& atlas, int x, int y) {
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        const unsigned char* src = bitmap.buffer + static_cast<long>(row) * bitmap.pitch;
        std::copy(src, src + bitmap.width, atlas.alpha.begin() + (y + row) * atlas.width + x);
    }
}

float lineWidth(const GlyphAtlas& atlas, const std::vector<unsigned char>& codes, size_t begin, size_t end) {
    float width = 0;
    for (size_t i = begin; i < end; ++i) width += atlas.glyphs[codes[i]].advance;
    return width;
}

}  // namespace

// Frees the face before the library that owns it. The null checks let open() drop a half-built
// Impl on either failure.
struct Font::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~Impl() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

Font::Font(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Font::~Font() = default;

std::unique_ptr<Font> Font::open(const std::string& path, std::string* error) {
    auto impl = std::make_unique<Impl>();
    if (FT_Init_FreeType(&impl->library) != 0) {
        if (error) *error = path + ": FreeType could not start";
        return nullptr;
    }
    if (FT_New_Face(impl->library, path.c_str(), 0, &impl->face) != 0) {
        if (error) *error = path + ": font file missing or not a font";
        return nullptr;
    }
    return std::unique_ptr<Font>(new Font(std::move(impl)));
}

bool Font::covers(uint32_t codePoint) const { return FT_Get_Char_Index(impl_->face, codePoint) != 0; }

// A refused size returns false with `out` untouched; after that `out` is replaced whole. Baking
// changes the face's current size, so two bakes of one Font must not overlap.
bool Font::bake(int pixelSize, GlyphAtlas& out, bool latin1) {
    if (pixelSize < 1 || pixelSize > 512) return false;
    FT_Face face = impl_->face;
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) return false;
    out = GlyphAtlas{};
    out.pixelSize = pixelSize;
    out.latin1 = latin1;
    out.width = atlasWidthFor(pixelSize);
    // FreeType gives these metrics in 1/64 pixel: 1216 means 19 pixels. The descender is normally
    // negative, below the baseline.
    out.ascender = static_cast<float>(face->size->metrics.ascender) / 64.0f;
    out.descender = static_cast<float>(face->size->metrics.descender) / 64.0f;
    out.lineHeight = static_cast<float>(face->size->metrics.height) / 64.0f;

    // Shelf packing: glyphs left to right, a new shelf when a row is full. The atlas grows in
    // height as shelves are added, so the alpha buffer is resized as we go.
    int penX = kPadding, shelfY = kPadding, shelfHeight = 0;
    for (int code = 0; code < (latin1 ? 256 : 128); ++code) {
        if (!isCovered(code)) continue;
        // Each load overwrites the face's single glyph slot, so the bitmap and metrics are copied
        // out before the next one. A code that fails to load is skipped and the rest still bake.
        if (FT_Load_Char(face, static_cast<FT_ULong>(code), FT_LOAD_RENDER) != 0) continue;
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        int w = static_cast<int>(bitmap.width), h = static_cast<int>(bitmap.rows);
        if (penX + w + kPadding > out.width) {
            penX = kPadding;
            shelfY += shelfHeight + kPadding;
            shelfHeight = 0;
        }
        // The width is fixed, so growing only appends zeroed rows and glyphs already copied keep
        // their place.
        if (static_cast<int>(out.alpha.size()) < (shelfY + h + kPadding) * out.width)
            out.alpha.resize(static_cast<size_t>((shelfY + h + kPadding) * out.width), 0);
        copyBitmap(bitmap, out, penX, shelfY);
        Glyph& g = out.glyphs[code];
        g.left = static_cast<float>(slot->bitmap_left);
        g.top = static_cast<float>(slot->bitmap_top);
        g.width = static_cast<float>(w);
        g.height = static_cast<float>(h);
        g.advance = static_cast<float>(slot->advance.x) / 64.0f;
        g.u0 = static_cast<float>(penX);  // pixels for now, normalised once the height is known
        g.v0 = static_cast<float>(shelfY);
        penX += w + kPadding;
        shelfHeight = std::max(shelfHeight, h);
    }
    // With no glyph loaded, the atlas still gets one empty row, which keeps the divisions below
    // from dividing by zero.
    out.height = std::max(1, static_cast<int>(out.alpha.size()) / out.width);
    out.alpha.resize(static_cast<size_t>(out.width * out.height), 0);
    for (Glyph& g : out.glyphs) {
        float x = g.u0, y = g.v0;
        g.u0 = x / static_cast<float>(out.width);
        g.v0 = y / static_cast<float>(out.height);
        g.u1 = (x + g.width) / static_cast<float>(out.width);
        g.v1 = (y + g.height) / static_cast<float>(out.height);
    }
    return true;
}

// A malformed or cut-off sequence gives one '?' and skips a single byte, so decoding picks up
// again at the next one.
void decodeLatin1(const std::string& utf8, std::vector<unsigned char>& out) {
    out.clear();
    size_t i = 0, n = utf8.size();
    while (i < n) {
        auto byte = static_cast<unsigned char>(utf8[i]);
        int length = byte < 0x80 ? 1 : (byte >> 5) == 6 ? 2 : (byte >> 4) == 14 ? 3 : (byte >> 3) == 30 ? 4 : 0;
        if (length == 0 || i + length > n) {
            out.push_back('?');
            ++i;
            continue;
        }
        // The mask strips the length bits from the lead byte. For C3 A9 it leaves 3, and the loop
        // makes 3 * 64 + 41 = 233.
        unsigned code = length == 1 ? byte : byte & (0x7Fu >> length);
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            auto next = static_cast<unsigned char>(utf8[i + k]);
            valid = valid && (next >> 6) == 2;
            code = (code << 6) | (next & 0x3Fu);
        }
        if (!valid) {
            out.push_back('?');
            ++i;
            continue;
        }
        // A valid character outside the covered ranges becomes one '?', however many bytes it
        // took.
        out.push_back(code == '\n' || isCovered(static_cast<int>(code)) ? static_cast<unsigned char>(code) : '?');
        i += static_cast<size_t>(length);
    }
}

bool needsLatin1(const std::vector<unsigned char>& codes) {
    for (unsigned char c : codes)
        if (c >= 160) return true;
    return false;
}

void layoutText(const GlyphAtlas& atlas, const std::vector<unsigned char>& codes, TextAlign align,
                float unitsPerPixel, std::vector<GlyphQuad>& out) {
    int lines = 1 + static_cast<int>(std::count(codes.begin(), codes.end(), '\n'));
    float lineBox = atlas.ascender - atlas.descender;
    float blockHeight = lineBox + atlas.lineHeight * static_cast<float>(lines - 1);
    // Centres the block on y = 0. With ascender 30, descender -10, line height 44 and two lines,
    // the block is 84 high and the baselines lie at 12 and -32, so it spans 42 to -42.
    float baseline = blockHeight * 0.5f - atlas.ascender;  // first line, pixels, y up
    size_t begin = 0;
    // The <= also visits an empty last line, and ends the loop after it because begin then passes
    // the size.
    while (begin <= codes.size()) {
        size_t end = begin;
        while (end < codes.size() && codes[end] != '\n') ++end;
        float width = lineWidth(atlas, codes, begin, end);
        float pen = align == TextAlign::Left ? 0 : align == TextAlign::Center ? -width * 0.5f : -width;
        // Starts the line on a whole atlas pixel, as a centred odd width would otherwise begin at
        // a half.
        pen = std::round(pen);
        for (size_t i = begin; i < end; ++i) {
            const Glyph& g = atlas.glyphs[codes[i]];
            if (g.width > 0 && g.height > 0) {
                float x0 = pen + g.left, y1 = baseline + g.top;
                // v0 belongs to the glyph's top edge, so the quad's upper y1 pairs with v0 and y0
                // with v1; addText swaps them for its bottom-left corner.
                out.push_back({x0 * unitsPerPixel, (y1 - g.height) * unitsPerPixel, (x0 + g.width) * unitsPerPixel,
                               y1 * unitsPerPixel, g.u0, g.v0, g.u1, g.v1});
            }
            pen += g.advance;
        }
        baseline -= atlas.lineHeight;
        begin = end + 1;
    }
}

}  // namespace sp
