/*
 * Keeps a list of phrase books with English in slot 0 and answers lookups from whichever book is
 * current. read() takes the codes of languages.json one by one; readBook() loads each file,
 * parseBook() checks its fields, and a book joins the list only when its fields and its id both
 * pass. A bad book is reported in the caller's error list and reading goes on. choose() only picks
 * a code: setCurrent() must be called with it before bubbleWords() and voiceClip() change their
 * answers.
 */
#include "Languages.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "Locale.h"
#include "core/Log.h"
#include "core/TextFile.h"

namespace sp {
namespace {

using nlohmann::json;

// The type test has to come first, because get<std::string>() throws on a value that is not a
// string.
bool isText(const json& j) { return j.is_string() && !j.get<std::string>().empty(); }

// Two or three lower-case letters: a code that names a file of the folder and nothing else.
bool isLanguageCode(const json& j) {
    if (!j.is_string()) return false;
    const std::string& s = j.get_ref<const std::string&>();
    return s.size() >= 2 && s.size() <= 3 && std::all_of(s.begin(), s.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// `out` is written only once both entries have passed, so a false result leaves it as it was.
bool twoLines(const json& j, std::array<std::string, 2>& out) {
    if (!j.is_array() || j.size() != 2 || !isText(j[0]) || !isText(j[1])) return false;
    out = {j[0].get<std::string>(), j[1].get<std::string>()};
    return true;
}

// The book's fields, or the first problem found.
std::string parseBook(const json& j, PhraseBook& book) {
    if (!j.is_object()) return "expected a JSON object";
    auto name = j.find("name");
    if (name == j.end() || !isText(*name)) return "\"name\" must be the language's name";
    book.name = name->get<std::string>();
    auto id = j.find("id");
    // The range is checked as long long before the value is narrowed to int, so 4294967297 is
    // refused instead of wrapping to 1.
    if (id == j.end() || !id->is_number_integer() || id->get<long long>() < 1 || id->get<long long>() > 1000)
        return "\"id\" must be a whole number from 1 to 1000";
    book.id = id->get<int>();
    if (auto letters = j.find("letters"); letters != j.end()) {
        if (!letters->is_string()) return "\"letters\" must be text";
        book.letters = letters->get<std::string>();
    }
    auto gate = j.find("gate");
    // value() throws on anything but an object, hence is_object() before it. A missing prompt
    // comes back as the null default and fails isText() just as a wrong type does.
    if (gate == j.end() || !gate->is_object() || !isText(gate->value("prompt", json())))
        return "\"gate\" must have a \"prompt\"";
    book.gatePrompt = (*gate)["prompt"].get<std::string>();
    const json& numbers = gate->value("numbers", json());
    if (!numbers.is_array() || numbers.size() != 10) return "\"gate\".\"numbers\" must be the ten numbers 0 to 9 in words";
    // A new PhraseBook already holds the ten English words; without the clear, the book's own
    // words would land at 10 to 19 and the digits would still find the English ones.
    book.numbers.clear();
    for (const json& n : numbers) {
        if (!isText(n)) return "\"gate\".\"numbers\" must be the ten numbers 0 to 9 in words";
        book.numbers.push_back(n.get<std::string>());
    }
    auto talk = j.find("talk");
    if (talk == j.end() || !talk->is_array()) return "\"talk\" must be a list of bubbles";
    // One bad entry fails the whole book. What was filled in by then does not matter, since
    // readBook() drops the book.
    for (size_t i = 0; i < talk->size(); ++i) {
        const json& t = (*talk)[i];
        PhraseBook::Talk line;
        std::string at = "\"talk\"[" + std::to_string(i) + "]";
        if (!t.is_object() || !twoLines(t.value("bubble", json()), line.bubble) || !twoLines(t.value("words", json()), line.words))
            return at + " must have \"bubble\" and \"words\", two lines of text each";
        if (!isText(t.value("clip", json())) || !isText(t.value("say", json()))) return at + " must have a \"clip\" and a \"say\"";
        line.clip = t["clip"].get<std::string>();
        line.say = t["say"].get<std::string>();
        book.talk.push_back(line);
    }
    return "";
}

}  // namespace

// One default PhraseBook is the built-in English, so current() has a valid book at index 0 before
// anything is read.
Languages::Languages() : books_(1) {}

void Languages::read(const std::string& dir, std::vector<std::string>& errors) {
    const std::string listPath = dir + "/languages.json";
    std::string text, error;
    if (!readTextFile(listPath, "language list", text, &error)) {
        errors.push_back(error + "; the game speaks English only");
        return;
    }
    // With exceptions turned off by the last argument, broken JSON gives a discarded value, which
    // the next line tests.
    json list = json::parse(text, nullptr, false);
    if (list.is_discarded() || !list.is_array()) {
        errors.push_back(listPath + ": expected a list of language codes such as [\"en\", \"es\"]; the game speaks English only");
        return;
    }
    for (const json& code : list) {
        if (!isLanguageCode(code)) {
            errors.push_back(listPath + ": " + excerpt(code.dump()) + " is not a language code such as \"es\"; left out");
            continue;
        }
        readBook(dir, code.get<std::string>(), errors);
    }
}

bool Languages::readBook(const std::string& dir, const std::string& code, std::vector<std::string>& errors) {
    const std::string path = dir + "/" + code + ".json";
    std::string text, error;
    if (!readTextFile(path, "phrase book", text, &error)) {
        errors.push_back(error + "; the language is left out");
        return false;
    }
    PhraseBook book;
    book.code = code;
    json j = json::parse(text, nullptr, false);
    std::string problem = j.is_discarded() ? "not JSON" : parseBook(j, book);
    // The built-in English holds id 1 from the start, so another language with id 1 is refused
    // unless an "en" book with a different id was read earlier. A code listed twice does not clash
    // with itself.
    const PhraseBook* sameId = findById(book.id);
    if (problem.empty() && sameId && sameId->code != code) problem = "\"id\" " + std::to_string(book.id) + " is " + sameId->code + "'s too";
    if (!problem.empty()) {
        errors.push_back(path + ": " + problem + "; the language is left out");
        return false;
    }
    // English is replaced in place and so keeps slot 0; any other code listed twice keeps its
    // first book. push_back can move the books, so pointers from find() must not be kept across a
    // read, while current_ is an index and stays right.
    if (code == kEnglish) {
        books_[0] = book;
    } else if (!find(code)) {
        books_.push_back(book);
    }
    return true;
}

const PhraseBook* Languages::find(const std::string& code) const {
    for (const PhraseBook& b : books_) {
        if (b.code == code) return &b;
    }
    return nullptr;
}

const PhraseBook* Languages::findById(int id) const {
    for (const PhraseBook& b : books_) {
        if (b.id == id) return &b;
    }
    return nullptr;
}

bool Languages::setCurrent(const std::string& code) {
    for (size_t i = 0; i < books_.size(); ++i) {
        if (books_[i].code != code) continue;
        // current_ moves before the listener runs, so a listener that calls current() gets the new
        // book. Picking the language already in use notifies as well.
        current_ = i;
        if (listener_) listener_(books_[i]);
        return true;
    }
    return false;
}

std::string Languages::choose(const std::string& locale, std::string* note) const {
    // With no Portuguese book, "pt_BR.UTF-8" becomes "pt", find() fails and the note is written;
    // "C" becomes "" and falls back to English without a note.
    std::string language = languageOfLocale(locale);
    if (find(language)) return language;
    if (!language.empty() && note)
        *note = "Languages: no words for \"" + excerpt(locale) + "\" (language \"" + excerpt(language) + "\"); the game speaks English";
    return kEnglish;
}

std::array<std::string, 2> Languages::bubbleWords(const std::string& line1, const std::string& line2) const {
    // Both lines must match exactly, case included; if a bubble is listed twice, the first entry
    // wins.
    for (const PhraseBook::Talk& t : current().talk) {
        if (t.bubble[0] == line1 && t.bubble[1] == line2) return t.words;
    }
    return {line1, line2};
}

std::string Languages::voiceClip(const std::string& clip) const {
    return current().code == kEnglish ? clip : current().code + "/" + clip;
}

}  // namespace sp
