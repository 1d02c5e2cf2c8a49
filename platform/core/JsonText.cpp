/*
 * Checks JSON text before a value is built from it, and quotes finished values at a bounded
 * length. The check runs the library's event parser into a handler that answers each event with
 * true to go on or false to stop, and leaves the reason in a string for the caller. Quoting walks
 * a value with its own stack and gives up once the output passes the limit. The two halves share
 * no state.
 */
#include "JsonText.h"

#include <vector>

#include "Log.h"

namespace sp {
namespace {

// Follows the text's structure without building anything, and stops at the first problem.
class FirstPass final : public nlohmann::json_sax<nlohmann::json> {
public:
    std::string problem;

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool key(string_t&) override { return true; }
    bool start_object(std::size_t) override { return open(); }
    bool start_array(std::size_t) override { return open(); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception& e) override {
        // The library numbers its exceptions in hundreds by kind: 406 / 100 is 4, while a syntax
        // error such as 101 gives 1.
        bool range = e.id / 100 == 4;  // out_of_range: a number that overflows a double
        problem = std::string(range ? "a number out of range: " : "malformed JSON: ") + excerpt(e.what(), 300);
        return false;
    }

private:
    bool open() {
        // The 256th open level still passes; the 257th returns false, which ends the parse.
        // close() takes its level off again, so siblings do not add up.
        if (++depth_ <= kMaxJsonDepth) return true;
        problem = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
        return false;
    }
    bool close() {
        --depth_;
        return true;
    }
    int depth_ = 0;
};

template <class J>
std::string compact(const J& scalar) {
    // Without the replace handler, dump() would throw on a string that is not UTF-8.
    return scalar.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Depth first with a stack of open arrays and objects, stopping once the text is long enough.
template <class J>
std::string boundedDump(const J& value, size_t maxBytes) {
    struct Open {
        const J* container;
        typename J::const_iterator next;
    };
    std::vector<Open> open;
    std::string out;
    auto write = [&](const J& v) {
        if (v.is_structured()) {
            out += v.is_object() ? '{' : '[';
            open.push_back({&v, v.cbegin()});
        } else {
            out += compact(v);
        }
    };
    write(value);
    while (!open.empty() && out.size() <= maxBytes) {
        Open& top = open.back();
        if (top.next == top.container->cend()) {
            out += top.container->is_object() ? '}' : ']';
            open.pop_back();
            continue;
        }
        if (top.next != top.container->cbegin()) out += ',';
        // The key is wrapped in a JSON string first, so that it comes out quoted and escaped.
        if (top.container->is_object()) out += compact(J(top.next.key())) + ':';
        const J& item = *top.next;
        ++top.next;
        write(item);  // may grow `open`: `top` is not used after this
    }
    if (out.size() <= maxBytes && open.empty()) return out;
    // With maxBytes 5, {"a":[1,2]} stops at the six bytes {"a":[ and becomes {"a":... here. If the
    // cut falls inside a character, the loop below moves it back to that character's first byte.
    size_t cut = std::min(maxBytes, out.size());
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
    return out.substr(0, cut) + "...";
}

}  // namespace

std::string jsonTextProblem(const std::string& text) {
    FirstPass pass;
    if (nlohmann::json::sax_parse(text, &pass)) return {};
    return pass.problem.empty() ? "malformed JSON" : pass.problem;
}

std::string jsonExcerpt(const nlohmann::json& value, size_t maxBytes) { return boundedDump(value, maxBytes); }
std::string jsonExcerpt(const nlohmann::ordered_json& value, size_t maxBytes) { return boundedDump(value, maxBytes); }

}  // namespace sp
