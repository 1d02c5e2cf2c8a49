#include "GateAnswer.h"

#include <cctype>
#include <string>

#include "core/Engine.h"
#include "gate/ParentalGate.h"

namespace sp {
namespace {

// `word` stands in `text` as a whole word (not inside a longer one).
bool hasWord(const std::string& text, const std::string& word) {
    auto letter = [](char c) { return static_cast<unsigned char>(c) >= 0x80 || std::isalnum(static_cast<unsigned char>(c)); };
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        size_t end = at + word.size();
        if ((at == 0 || !letter(text[at - 1])) && (end == text.size() || !letter(text[end]))) return true;
    }
    return false;
}

}  // namespace

int GateAnswer::digitAsked(const ParentalGate& gate) {
    const std::string question = gate.question();
    const auto& numbers = gate.wording().numbers;
    int found = -1;
    for (size_t d = 0; d < numbers.size(); ++d) {
        if (numbers[d].empty() || !hasWord(question, numbers[d])) continue;
        if (found >= 0 && numbers[d].size() <= numbers[static_cast<size_t>(found)].size()) continue;
        found = static_cast<int>(d);  // the longer word wins ("seventeen" over "seven")
    }
    return found;
}

TouchState GateAnswer::next(Engine& e, const ParentalGate& gate) {
    touch_.held = false;
    if (!gate.shown()) {
        frames_ = -1;
        return touch_;
    }
    if (frames_ < 0) {
        e.log().info("autoplay: answering the parental gate's question \"" + gate.question() + "\"");
        frames_ = 0;
        return touch_;
    }
    int digit = digitAsked(gate);
    const auto& choices = gate.choices();
    GateLayout layout = gateLayout(e.input().screenWidth(), e.input().screenHeight());
    for (size_t i = 0; i < choices.size(); ++i) {
        if (choices[i] != digit) continue;
        if (++frames_ > kPressFrames) {
            frames_ = 0;  // lifted: the answer is given
            return touch_;
        }
        touch_ = {true, layout.choice[i].x, layout.choice[i].y};
        return touch_;
    }
    return touch_;  // no button shows the digit asked for: the finger stays off the gate
}

}  // namespace sp
