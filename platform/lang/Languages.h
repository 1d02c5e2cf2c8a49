// The languages the game speaks: for each, the words of the kitten's talk bubbles, the name of
// her voice clips and the parental gate's question. Read from the content folder's lang/:
// languages.json lists the codes in the order the parents' corner offers them, and CODE.json
// is each phrase book:
//
//   { "name": "Español", "id": 2,                 // id: kept in the settings for the choice
//     "voice": {"espeak": "es+f2", "pitch": 78, "speed": 135},   // read by the build only
//     "letters": "áéíóúüñ¡¿",                     // the language's own letters, for the font test
//     "gate": {"prompt": "Toca el número", "numbers": ["cero", "uno", ... "nueve"]},
//     "talk": [ {"bubble": ["Cut My", "Nails"],    // the game's own two lines
//                "words": ["¡Córtame", "las uñas!"],  // shown in their place
//                "clip": "cut_my_nails",            // sounds/es/voice_cut_my_nails.wav
//                "say": "¡Córtame las uñas!"}, ... ] }
//
//   Languages languages;                         // English alone
//   languages.read(contentDir + "/lang", errors);
//   languages.setCurrent(languages.choose(systemLocale(), &note));
//   languages.bubbleWords("Cut My", "Nails");   // {"¡Córtame", "las uñas!"}
//   languages.voiceClip("voice_cut_my_nails");  // "es/voice_cut_my_nails"
//
// English is always there, even without the files, and keeps the game's own words; its voice
// clips are sounds/voice_NAME.wav. Errors: a missing or broken list or book is one line naming
// the file and the problem, and that language is left out (English stays).
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/NullService.h"

namespace sp {

struct PhraseBook {
    struct Talk {
        std::array<std::string, 2> bubble, words;
        std::string clip, say;
    };
    std::string code = "en", name = "English";
    int id = 1;
    std::string letters;
    std::string gatePrompt = "Tap the number";
    std::vector<std::string> numbers = {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};
    std::vector<Talk> talk;
};

class Languages {
public:
    static constexpr const char* kEnglish = "en";

    Languages();
    // Adds the books listed in DIR/languages.json; each problem is one line in `errors`.
    void read(const std::string& dir, std::vector<std::string>& errors);

    const std::vector<PhraseBook>& books() const { return books_; }
    const PhraseBook* find(const std::string& code) const;
    const PhraseBook* findById(int id) const;
    const PhraseBook& current() const { return books_[current_]; }
    // False (and no change) for a language not read; the listener hears of each change.
    bool setCurrent(const std::string& code);
    void setListener(std::function<void(const PhraseBook&)> listener) { listener_ = std::move(listener); }

    // The language for a locale or a code ("pt_BR.UTF-8", "de", "" for none asked): English
    // when we do not have it, with `note` set to one info line saying so (not for "", "C").
    std::string choose(const std::string& locale, std::string* note) const;

    // The current language's words for a talk bubble of the game's two lines (those lines
    // themselves when the book has no such bubble).
    std::array<std::string, 2> bubbleWords(const std::string& line1, const std::string& line2) const;
    // "voice_NAME" in English, "CODE/voice_NAME" in another language.
    std::string voiceClip(const std::string& clip) const;

private:
    bool readBook(const std::string& dir, const std::string& code, std::vector<std::string>& errors);
    std::vector<PhraseBook> books_;
    size_t current_ = 0;
    std::function<void(const PhraseBook&)> listener_;
};

// A run that attaches none speaks English, the one language built in.
template <>
struct NullService<Languages> {
    using Type = Languages;
    static std::unique_ptr<Languages> make(Engine&) { return std::make_unique<Languages>(); }
};

}  // namespace sp
