// Material files, UTF-8 decoding and text layout: the parts that need no GPU.
#include <gtest/gtest.h>

#include "render/DrawList.h"
#include "render/Font.h"
#include "render/MaterialFile.h"

namespace sp {
namespace {

// One material mixes fields that are given with fields that are left out, so it also pins the
// defaults: the first pass names no blend and comes back Premultiplied, and a colour of three
// numbers gets alpha 1.
TEST(MaterialFileTest, ReadsPassesTexturesAndColour) {
    MaterialDesc desc;
    std::string error;
    ASSERT_TRUE(parseMaterial(R"({"passes": [{"shader": "eraser"}, {"shader": "masked", "blend": "additive"}],
                                  "textures": {"_MainTex": "textures/a.png", "_MaskTex": null},
                                  "color": [1, 0.5, 0], "readsOnlyAtUv": ["_MaskTex"]})",
                              "m.json", desc, &error))
        << error;
    ASSERT_EQ(desc.passes.size(), 2u);
    EXPECT_EQ(desc.passes[0].shader, "eraser");
    EXPECT_EQ(desc.passes[0].blend, BlendMode::Premultiplied);
    EXPECT_EQ(desc.passes[1].blend, BlendMode::Additive);
    // A null texture is kept as an entry with an empty path, not dropped. "readsOnlyAtUv" may only
    // name entries of "textures", so "_MaskTex" has to be listed there even without a picture.
    ASSERT_EQ(desc.textures.size(), 2u);
    EXPECT_EQ(desc.textures[0].first, "_MainTex");
    EXPECT_EQ(desc.textures[0].second, "textures/a.png");
    EXPECT_EQ(desc.textures[1].second, "");
    EXPECT_FLOAT_EQ(desc.color.g, 0.5f);
    EXPECT_FLOAT_EQ(desc.color.a, 1);
    EXPECT_EQ(desc.readsOnlyAtUv, std::vector<std::string>{"_MaskTex"});
}

TEST(MaterialFileTest, RejectsBadFilesWithTheFileNameAndTheProblem) {
    struct Case {
        const char* json;
        const char* problem;
    };
    const Case cases[] = {
        {"{", "not valid JSON"},
        {"[]", "expected a JSON object"},
        {R"({"passes": []})", "at least one pass"},
        {R"({"passes": [{"blend": "alpha"}]})", "passes[0]: \"shader\""},
        {R"({"passes": [{"shader": "../etc"}]})", "bad shader name"},
        {R"({"passes": [{"shader": "a", "blend": "glow"}]})", "unknown blend \"glow\""},
        {R"({"passes": [{"shader": "a"}], "textures": {"_MainTex": 3}})", "texture \"_MainTex\""},
        {R"({"passes": [{"shader": "a"}], "color": [1, 2]})", "\"color\""},
        {R"({"passes": [{"shader": "a"}], "readsOnlyAtUv": "_MainTex"})", "\"readsOnlyAtUv\" must list"},
        {R"({"passes": [{"shader": "a"}], "readsOnlyAtUv": [1]})", "\"readsOnlyAtUv\" must list"},
        {R"({"passes": [{"shader": "a"}], "textures": {"_MainTex": null}, "readsOnlyAtUv": ["_MaskTex"]})",
         "\"_MaskTex\" is not one of the material's \"textures\""},
    };
    for (const Case& c : cases) {
        // Both are made anew for each case, so the checks below see only what this call left
        // behind.
        MaterialDesc desc;
        std::string error;
        EXPECT_FALSE(parseMaterial(c.json, "materials/x.json", desc, &error)) << c.json;
        // Searching backwards from position 0 can match only at the very start, so the file name
        // has to lead the message.
        EXPECT_EQ(error.rfind("materials/x.json: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.problem), std::string::npos) << error;
        // A failed parse leaves no passes, even when the bad field comes after a good pass, as in
        // the case whose colour has two numbers.
        EXPECT_TRUE(desc.passes.empty());
    }
}

TEST(TextTest, DecodesUtf8ToLatin1WithQuestionMarksForTheRest) {
    struct Case {
        std::string utf8;
        std::vector<unsigned char> codes;
    };
    // A character gives one code however many bytes it takes: the three bytes of € become a single
    // '?'. For ç, 0xC3 0xA7 gives (3 << 6) + 0x27 = 0xE7. Its literal is split before the "a"
    // because a hex escape would otherwise take that letter as another digit.
    const Case cases[] = {
        {"Hi!", {'H', 'i', '!'}},
        {"\xC3\xA7" "a", {0xE7, 'a'}},                // ç
        {"\xE2\x82\xAC", {'?'}},                       // € is outside Latin-1
        {"\xF0\x9F\x98\xBA", {'?'}},                   // an emoji
        {"a\xC3", {'a', '?'}},                         // cut short
        {"\xA9x", {'?', 'x'}},                         // a stray continuation byte
        {"a\nb", {'a', '\n', 'b'}},
        {std::string("\x01", 1), {'?'}},               // control characters are not drawn
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> out;
        decodeLatin1(c.utf8, out);
        EXPECT_EQ(out, c.codes) << c.utf8;
    }
}

TEST(TextTest, LayoutAlignsLinesAndCentresTheBlockVertically) {
    // A hand-made atlas with round metrics keeps the expected positions exact and needs no font
    // file.
    GlyphAtlas atlas;
    atlas.pixelSize = 10;
    atlas.ascender = 8;
    atlas.descender = -2;
    atlas.lineHeight = 12;
    for (Glyph& g : atlas.glyphs) g = {0, 0, 1, 1, 0, 8, 6, 10, 6};  // every glyph a 6 x 10 box
    struct Case {
        TextAlign align;
        float firstLeft;
    };
    // Each line is two glyphs of advance 6, so 12 wide: it starts at 0, at -12 / 2 = -6 or at -12.
    for (const Case& c : {Case{TextAlign::Left, 0}, Case{TextAlign::Center, -6}, Case{TextAlign::Right, -12}}) {
        std::vector<unsigned char> codes;
        decodeLatin1("ab\ncd", codes);
        std::vector<GlyphQuad> quads;
        layoutText(atlas, codes, c.align, 1.0f, quads);
        // Five codes give four quads, as the newline only moves to the next line; quads[2] is
        // therefore the "c" that starts the second line.
        ASSERT_EQ(quads.size(), 4u);
        EXPECT_FLOAT_EQ(quads[0].x0, c.firstLeft);
        EXPECT_FLOAT_EQ(quads[1].x0, c.firstLeft + 6);
        // Two lines: the block is 10 + 12 = 22 tall, so its top is at +11 and the bottom at -11.
        EXPECT_FLOAT_EQ(quads[0].y1, 11);
        // The first baseline is at 11 - 8 = 3 and the second 12 lower at -9; the glyph reaches 2
        // below that.
        EXPECT_FLOAT_EQ(quads[2].y0, -11);
    }
}

// Needs the DejaVu font installed at this path; without it the test fails at the first assertion.
TEST(TextTest, TheSystemFontBakesEveryCoveredCharacter) {
    std::string error;
    auto font = Font::open("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", &error);
    ASSERT_TRUE(font) << error;
    GlyphAtlas atlas;
    ASSERT_TRUE(font->bake(20, atlas, false));
    EXPECT_GT(atlas.glyphs['A'].width, 0);
    EXPECT_EQ(atlas.glyphs[0xE9].width, 0);  // é only with Latin-1
    // Baking again into the same atlas has to fill in the Latin-1 glyphs that the first bake left
    // at zero width.
    ASSERT_TRUE(font->bake(20, atlas, true));
    EXPECT_GT(atlas.glyphs['A'].width, 0);
    EXPECT_GT(atlas.glyphs[0xE9].width, 0);
    // A space may have nothing to draw, so its advance is checked and not its width.
    EXPECT_GT(atlas.glyphs[' '].advance, 0);
    EXPECT_EQ(atlas.alpha.size(), static_cast<size_t>(atlas.width * atlas.height));
    // A size of zero is refused through the return value.
    EXPECT_FALSE(font->bake(0, atlas, true));
    EXPECT_FALSE(Font::open("/no/such/font.ttf", &error));
    EXPECT_NE(error.find("/no/such/font.ttf"), std::string::npos);
}

}  // namespace
}  // namespace sp
