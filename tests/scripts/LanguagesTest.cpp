// The kitten's languages: locale strings to the language chosen, the phrase books in
// content/lang (English keeps the game's own words, every other language has each bubble and a
// gate question whose number words a reader can find), every line of every language drawn with
// the game's font without a missing glyph, every voice file rendered and not silent, and the spa
// showing and saying its bubbles in Spanish while its own lines stay the game's.
#include <unistd.h>

#include <cmath>
#include <fstream>

#include "SpaFixture.h"
#include "audio/Vorbis.h"
#include "audio/Wav.h"
#include "lang/Languages.h"
#include "lang/Locale.h"
#include "render/Font.h"
#include "spa/TalkVoice.h"
#include "spa/TalkWords.h"

#ifndef SP_VOICE_BUILT
#error "SP_VOICE_BUILT: whether this build rendered the voice files"
#endif

namespace sp::test {
namespace {

// An absolute path on the machine that runs the test, so the font has to be installed there;
// without it the glyph test stops at its check that the font opened.
constexpr const char* kGameFont = "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf";

// Reads the phrase books of the source tree. Faults are added to `errors` and fail nothing here:
// the test of the English words insists on an empty list, while the other callers go on with the
// books that could be read.
Languages readLanguages(std::vector<std::string>& errors) {
    Languages languages;
    languages.read((sourceContent() / "lang").string(), errors);
    return languages;
}

// The code points of UTF-8 text (a broken sequence is U+FFFD).
std::vector<uint32_t> codePoints(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        // The top bits of the first byte tell how many bytes follow: 110 one, 1110 two, 11110
        // three. A byte below 0x80 stands alone, and a stray continuation byte gets -1.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // A sequence cut off by the end of the text counts as broken. A plain character cannot
        // meet the second condition, since i stays below the size and its limit is one higher.
        // After a fault one byte is skipped, so reading picks up again at the very next one.
        if (extra < 0 || i + static_cast<size_t>(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask keeps the payload bits of the first byte. For ñ, bytes C3 B1: 0xC3 & 0x1F is 3,
        // then (3 << 6) | 0x31 is 241, which is U+00F1.
        uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

// Every text of a book that the game shows.
std::vector<std::string> shownTexts(const PhraseBook& book) {
    std::vector<std::string> texts = {book.gatePrompt, book.letters};
    texts.insert(texts.end(), book.numbers.begin(), book.numbers.end());
    for (const PhraseBook::Talk& t : book.talk) texts.insert(texts.end(), t.words.begin(), t.words.end());
    return texts;
}

}  // namespace

TEST(Locale, NamesTheLanguageChosenWithOneInfoLineForOneWeDoNotHave) {
    std::vector<std::string> errors;
    Languages languages = readLanguages(errors);
    struct Case {
        const char* locale;
        const char* chosen;
        bool note;
    };
    // The language part counts in either case, and what follows it is dropped: "ES_es@euro" gives
    // es. An empty locale, C and POSIX mean English without a note; a language with no book, or
    // text that names none, gives English with one.
    const Case cases[] = {
        {"pt_BR.UTF-8", "pt", false}, {"de", "de", false},       {"C", "en", false},
        {"", "en", false},            {"POSIX", "en", false},    {"C.UTF-8", "en", false},
        {"fr-CA", "fr", false},       {"ES_es@euro", "es", false}, {"it_IT", "it", false},
        {"en_GB.UTF-8", "en", false}, {"ja_JP.UTF-8", "en", true}, {"%%garbage!!", "en", true},
        {"x", "en", true},
    };
    for (const Case& c : cases) {
        // A fresh string for each locale, so a note left by the case before cannot pass for this
        // one's.
        std::string note;
        EXPECT_EQ(languages.choose(c.locale, &note), c.chosen) << c.locale;
        EXPECT_EQ(!note.empty(), c.note) << c.locale << ": " << note;
        if (c.note) {
            EXPECT_NE(note.find("English"), std::string::npos) << note;
        }
    }
}

TEST(PhraseBooks, EnglishKeepsTheGameWordsAndEveryLanguageHasEveryBubbleAndAQuestion) {
    std::vector<std::string> errors;
    Languages languages = readLanguages(errors);
    EXPECT_TRUE(errors.empty()) << errors.front();
    ASSERT_GE(languages.books().size(), 6u);
    const PhraseBook& english = *languages.find("en");
    // A bubble is known by its two English lines. As sets, the books may list their bubbles in
    // different orders, and a repeated entry adds nothing to the five asked for below.
    std::set<std::array<std::string, 2>> bubbles;
    for (const auto& t : english.talk) {
        EXPECT_EQ(t.words, t.bubble) << "English shows the game's own words";
        bubbles.insert(t.bubble);
    }
    EXPECT_EQ(bubbles.size(), 5u);
    std::set<int> ids;
    for (const PhraseBook& book : languages.books()) {
        ids.insert(book.id);
        std::set<std::array<std::string, 2>> own;
        std::set<std::string> clips;
        for (const auto& t : book.talk) {
            own.insert(t.bubble);
            clips.insert(t.clip);
            // The clip in the book must match the name built from the English lines: "Click My"
            // and "Lights" give voice_click_my_lights. Otherwise the bubble would ask for a sound
            // under another name.
            EXPECT_EQ("voice_" + t.clip, TalkVoice::clipName(t.bubble[0], t.bubble[1])) << book.code;
        }
        EXPECT_EQ(own, bubbles) << book.code;
        EXPECT_EQ(clips.size(), 5u) << book.code;
        std::set<std::string> numbers(book.numbers.begin(), book.numbers.end());
        EXPECT_EQ(numbers.size(), 10u) << book.code;
        // The added spaces make this a whole-word search that also reaches the first and last
        // word: "one" is found in "pick one now" but not in "someone".
        for (const std::string& n : book.numbers)
            EXPECT_EQ((" " + book.gatePrompt + " ").find(" " + n + " "), std::string::npos) << book.code << ": " << n;
    }
    EXPECT_EQ(ids.size(), languages.books().size()) << "one id a language";
}

// A broken book is named and left out; the others and English stay.
TEST(PhraseBooks, ABrokenBookIsOneLineAndLeftOut) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    auto dir = std::filesystem::temp_directory_path() / ("sp-lang-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // One entry for each outcome: en has no file here, es is a real book, zz gives a bare 1 as its
    // numbers, and ../x is no code at all. The three errors are expected in this order.
    std::ofstream(dir / "languages.json") << R"(["en", "es", "zz", "../x"])";
    std::filesystem::copy_file(sourceContent() / "lang" / "es.json", dir / "es.json",
                               std::filesystem::copy_options::overwrite_existing);
    std::ofstream(dir / "zz.json") << R"({"name": "Zz", "id": 9, "gate": {"prompt": "?", "numbers": [1]}, "talk": []})";
    std::vector<std::string> errors;
    Languages languages;
    languages.read(dir.string(), errors);
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].find("en.json"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("zz.json: \"gate\".\"numbers\""), std::string::npos) << errors[1];
    EXPECT_NE(errors[2].find("\"../x\" is not a language code"), std::string::npos) << errors[2];
    EXPECT_TRUE(languages.find("es"));
    EXPECT_FALSE(languages.find("zz"));
    // English is current even though en.json is absent, and bubbleWords hands back the pair it was
    // given, so the game still has words.
    EXPECT_EQ(languages.current().code, "en");
    EXPECT_EQ(languages.bubbleWords("Cut My", "Nails"), (std::array<std::string, 2>{"Cut My", "Nails"}));
    std::filesystem::remove_all(dir);
}

// Each line of each language, its own letters and its gate question, drawn with the game's
// font: every character is one of the font's own glyphs, in the atlas the renderer bakes.
TEST(PhraseBooks, EveryLineIsDrawnWithTheGameFontWithoutAMissingGlyph) {
    std::vector<std::string> errors;
    Languages languages = readLanguages(errors);
    std::string error;
    auto font = Font::open(kGameFont, &error);
    ASSERT_TRUE(font) << error;
    GlyphAtlas atlas;
    ASSERT_TRUE(font->bake(48, atlas, true));
    for (const PhraseBook& book : languages.books()) {
        for (const std::string& text : shownTexts(book)) {
            for (uint32_t cp : codePoints(text)) {
                // 255 is the end of Latin-1, the range the text is turned into below. A broken
                // UTF-8 sequence fails here as well, because codePoints reports it as U+FFFD.
                ASSERT_LE(cp, 255u) << book.code << ": \"" << text << "\" has U+" << std::hex << cp << ", which the renderer draws as '?'";
                EXPECT_TRUE(font->covers(cp)) << book.code << ": no glyph for U+" << std::hex << cp << " in \"" << text << "\"";
            }
            std::vector<unsigned char> codes;
            decodeLatin1(text, codes);
            std::vector<GlyphQuad> quads;
            layoutText(atlas, codes, TextAlign::Center, 1, quads);
            size_t inked = 0;
            // A space and a no-break space (0xA0) get no quad, and each other character must get
            // one: "¡Toca mis" has nine characters, one of them a space, so eight quads.
            for (unsigned char c : codes) inked += c != ' ' && c != 0xA0;
            EXPECT_EQ(quads.size(), inked) << book.code << ": \"" << text << "\"";
        }
    }
}

// Every voice line of every language is a file the build made, long enough and well above
// silence.
TEST(PhraseBooks, EveryVoiceFileOfEveryLanguageExistsAndIsNotSilent) {
    if (!SP_VOICE_BUILT) GTEST_SKIP() << "this build made no voice files (no espeak-ng)";
    std::vector<std::string> errors;
    Languages languages = readLanguages(errors);
    for (const PhraseBook& book : languages.books()) {
        // Comes before voiceClip, which names the file for the current language, such as
        // es/voice_click_my_lights.
        languages.setCurrent(book.code);
        for (const auto& t : book.talk) {
            auto file = std::filesystem::path(SP_BUILT_CONTENT_DIR) / "sounds" / (languages.voiceClip("voice_" + t.clip) + ".ogg");
            PcmSound sound;
            std::string why;
            ASSERT_TRUE(readVorbisFile(file.string(), sound, why)) << file << ": " << why;
            double sum = 0;
            float peak = 0;
            for (float s : sound.samples) {
                sum += static_cast<double>(s) * s;
                peak = std::max(peak, std::fabs(s));
            }
            // The mean square in decibels, hence 10 and not 20 times the logarithm. The 1e-12
            // holds pure silence at a finite -120 dB, and the minimum of 1 avoids a division by
            // zero for a file without samples.
            double rmsDb = 10 * std::log10(sum / std::max<size_t>(1, sound.samples.size()) + 1e-12);
            EXPECT_GT(sound.seconds(), 0.5f) << file;
            // 0.5 is about -6 dBFS, which leaves some 3 dB of room below the intended peak.
            EXPECT_GT(peak, 0.5f) << file << ": levelled to about -3 dBFS";
            EXPECT_GT(rmsDb, -30.0) << file;
        }
    }
}

class SpaInSpanish : public SpaTest {};

TEST_F(SpaInSpanish, TheBubbleShowsAndSaysItsSpanishWordsWhileItsOwnLinesStayTheGames) {
    std::vector<std::string> errors;
    Languages languages = readLanguages(errors);
    ASSERT_TRUE(languages.setCurrent("es"));
    // Set before the run up to the first bubble, so that its first showing and its voice are
    // already Spanish.
    engine().setService<Languages>(&languages);
    runTo(2.75);
    auto talk = bubbles();
    ASSERT_EQ(talk.size(), 1u);
    TextLabel& first = *talk[0]->child(0)->get<TextLabel>();
    TextLabel& second = *talk[0]->child(1)->get<TextLabel>();
    // `text` keeps the English line the game wrote; `shownText` holds the words drawn in its
    // place.
    EXPECT_EQ(first.text + "/" + second.text, "Click My/Lights");
    EXPECT_EQ(first.shownText + "/" + second.shownText, "¡Toca mis/patitas!");
    EXPECT_EQ(audio_.count("es/voice_click_my_lights"), 1);
    tap("Paws/LeftHand");
    frames(1);
    // The same two labels are read again: the tap rewrites the bubble that is already up.
    EXPECT_EQ(first.shownText + "/" + second.shownText, "¡Córtame/las uñas!") << "a rewrite is shown";
    EXPECT_EQ(audio_.count("es/voice_cut_my_nails"), 1);
    languages.setCurrent("en");
    frames(1);
    EXPECT_EQ(first.shownText + second.shownText, "") << "English draws the game's own lines";
    // The engine holds a pointer to the local `languages` and outlives this test body, so the
    // service is taken away before the object goes.
    engine().setService<Languages>(nullptr);
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

}  // namespace sp::test
