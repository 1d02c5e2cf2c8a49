// Reading JSON from the files the game is given (scenes, prefabs, animator controllers, the build
// list, settings), and quoting a value from one in an error line.
//
//   Json doc;
//   std::string problem;
//   if (!parseJsonText(text, doc, &problem)) log.error(path + ": " + problem);
//
// A first pass over the text builds nothing and stops at the first problem: malformed JSON ("malformed
// JSON: ..."), a number too large for a double ("a number out of range: ...", 1e400), or values
// nested deeper than kMaxJsonDepth ("nested deeper than 256 levels"). Only text that passes is
// parsed into a value, so no value from a file is deeper than that: the library's copies, dumps
// and destruction, which recurse, stay well within the stack.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace sp {

// Levels of arrays and objects: far beyond any real file (an object's children are two levels
// below it), and well within the stack of everything that walks a value.
constexpr int kMaxJsonDepth = 256;

// Empty when the text is one JSON value nested at most kMaxJsonDepth deep; otherwise the problem.
std::string jsonTextProblem(const std::string& text);

// Parses `text` into `out` when jsonTextProblem() finds nothing; otherwise says why in `problem`.
template <class J>
bool parseJsonText(const std::string& text, J& out, std::string* problem) {
    std::string found = jsonTextProblem(text);
    if (found.empty()) {
        try {
            out = J::parse(text);
            return true;
        } catch (const nlohmann::json::exception& e) {  // not expected once the first pass agreed
            found = std::string("malformed JSON: ") + e.what();
        }
    }
    if (problem) *problem = found;
    return false;
}

// The value as compact JSON for an error line, at most about `maxBytes` long: a longer one is cut
// (never inside a UTF-8 character) and ends in "...". Written without recursion, so any value
// can be quoted; text that is not UTF-8 shows as U+FFFD.
std::string jsonExcerpt(const nlohmann::json& value, size_t maxBytes = 80);
std::string jsonExcerpt(const nlohmann::ordered_json& value, size_t maxBytes = 80);

}  // namespace sp
