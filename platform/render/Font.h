// Text for the renderer: a TrueType font (FreeType) baked into a glyph atlas per pixel size, and
// the layout of a UTF-8 string into glyph quads. Backends upload the atlas as an alpha texture.
//
// It does NOT shape text (no ligatures, kerning or right-to-left) and covers only code points
// 32..126 and 160..255 (ASCII and Latin-1); any other character is drawn as '?'.
//
//   auto font = Font::open("/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf", &err);
//   GlyphAtlas atlas;
//   font->bake(48, atlas, /*latin1=*/true);        // 48-pixel em, a few ms
//   std::vector<unsigned char> codes;
//   decodeLatin1("Bonjour ça va?", codes);
//   std::vector<GlyphQuad> quads;
//   layoutText(atlas, codes, TextAlign::Center, 1.0f / 48, quads);
//
// Units: the atlas in pixels (rows top first, v = row / height); layout output in the caller's
// units (unitsPerPixel) with y up, the block of lines centred vertically on y = 0.
// Errors: open() returns null and one line naming the file; bake() of a size outside 1..512 fails.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/Math.h"
#include "render/Graphics.h"

namespace sp {

struct Glyph {
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas texture coordinates: (u0, v0) at the top-left
    float left = 0, top = 0;               // pixels from the pen on the baseline to the top-left
    float width = 0, height = 0;           // pixels
    float advance = 0;                     // pixels
};

struct GlyphAtlas {
    int pixelSize = 0;
    int width = 0, height = 0;
    std::vector<uint8_t> alpha;      // width * height coverage bytes, top row first
    std::array<Glyph, 256> glyphs{};  // by Latin-1 code
    bool latin1 = false;             // 160..255 baked too, not only ASCII
    float ascender = 0, descender = 0, lineHeight = 0;  // pixels; descender is negative
};

class Font {
public:
    static std::unique_ptr<Font> open(const std::string& path, std::string* error);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // ASCII only (half the work, for a fast first frame) or ASCII and Latin-1.
    bool bake(int pixelSize, GlyphAtlas& out, bool latin1);
    // The font has a glyph of its own for the code point (not the missing-glyph box).
    bool covers(uint32_t codePoint) const;

private:
    struct Impl;
    explicit Font(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// One glyph's quad: corners in the caller's units, y up, and its atlas texture coordinates.
struct GlyphQuad {
    float x0, y0, x1, y1;  // bottom-left, top-right
    float u0, v0, u1, v1;  // v0 at the top edge
};

// The Latin-1 code of each character ('?' for anything else), invalid UTF-8 included.
void decodeLatin1(const std::string& utf8, std::vector<unsigned char>& out);
bool needsLatin1(const std::vector<unsigned char>& codes);

// Appends the quads of the decoded text to `out` (it is not cleared); lines break at '\n'.
void layoutText(const GlyphAtlas& atlas, const std::vector<unsigned char>& codes, TextAlign align,
                float unitsPerPixel, std::vector<GlyphQuad>& out);

}  // namespace sp
