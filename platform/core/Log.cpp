/*
 * Passes a written line to the console, if echo allows it, and then to the listeners. The console
 * side folds repeats through a map keyed by level and text: a line without an entry is printed and
 * gets one, a line with an entry only raises its count. Entries past their second are settled
 * before a new line is looked up, so a pending summary comes out ahead of it. Escaping happens at
 * the console call, which leaves the map and the listeners with the raw text.
 */
#include "Log.h"

#include <chrono>
#include <cstdint>
#include <cstdio>

namespace sp {

namespace {

constexpr double kFoldSeconds = 1.0;

void printLine(LogLevel level, const std::string& text) {
    // Info is ordinary output; warnings and errors are diagnostics.
    std::fprintf(level == LogLevel::Info ? stdout : stderr, "[%s] %s\n", logLevelName(level), text.c_str());
}

// A steady clock, so that setting the system time neither stretches nor shortens a fold.
double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string summary(const std::string& text, long repeats) {
    return text + " (repeated " + std::to_string(repeats) + (repeats == 1 ? " time)" : " times)");
}

}  // namespace

const char* logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

namespace {

// The length of the well-formed UTF-8 character at `at` and its code point; 0 when there is none.
size_t utf8At(const std::string& s, size_t at, uint32_t& code) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char lead = byte(at);
    // Continuation bytes, 0xC0, 0xC1 and anything above 0xF4 cannot start a character and give
    // length 0.
    size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xC2 && lead <= 0xDF ? 2 : 0;
    if (length == 0 || at + length > s.size()) return 0;
    // Keeps the payload bits of the lead byte: five for length 2, four for 3, three for 4. For E2
    // 80 AE the code goes 0x2, 0x80, 0x202E as the loop adds six bits a byte.
    code = lead & (0xFF >> (length + 1));
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    // Indexed by length: the smallest code that needs that many bytes. E0 80 80 decodes to 0,
    // below 0x800, and is refused.
    static const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;  // overlong, surrogate
    return length;
}

bool reordersOrBreaks(uint32_t code) {
    return (code >= 0x80 && code <= 0x9F) || code == 0x061C || code == 0x200E || code == 0x200F ||
           (code >= 0x2028 && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
}

}  // namespace

std::string terminalSafe(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    char escape[12];
    for (size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
            ++i;
        } else if (c == '\n' || c == '\r' || c == '\t') {
            out += c == '\n' ? "\\n" : c == '\r' ? "\\r" : "\\t";
            ++i;
        } else if (c < 0x80) {  // the other C0 controls and DEL
            std::snprintf(escape, sizeof escape, "\\x%02x", c);
            out += escape;
            ++i;
        } else {
            uint32_t code = 0;
            size_t length = utf8At(text, i, code);
            // Only one byte is skipped, so a good character right after a broken one is still
            // read: C3 41 gives \xc3A.
            if (length == 0) {
                std::snprintf(escape, sizeof escape, "\\x%02x", c);
                out += escape;
                ++i;
            } else if (reordersOrBreaks(code)) {
                std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(code));
                out += escape;
                i += length;
            } else {
                out.append(text, i, length);
                i += length;
            }
        }
    }
    return out;
}

std::string excerpt(const std::string& value, size_t maxBytes) {
    if (value.size() <= maxBytes) return value;
    size_t cut = maxBytes;
    while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80) --cut;  // a continuation byte
    return value.substr(0, cut) + "... (" + std::to_string(value.size()) + " bytes)";
}

Log::Log() : console_(printLine), clock_(steadySeconds) {}

// Calls console_ for pending counts, so whatever a replaced console refers to must outlive the
// log.
Log::~Log() {
    for (auto& [key, shown] : shown_)
        if (shown.repeats > 0) console_(key.first, terminalSafe(summary(key.second, shown.repeats)));
}

// Turning echo off silences the console alone. Listeners are called while the list is being
// walked, so they must not add or remove listeners from inside the call.
void Log::write(LogLevel level, const std::string& text) {
    if (echo_ && (level != LogLevel::Info || echoInfo_)) echo(level, text);
    for (auto& [id, listener] : listeners_) listener(level, text);
}

void Log::echo(LogLevel level, const std::string& text) {
    double now = clock_();
    // Must come before the lookup, or an expired entry would swallow this line. A line written at
    // 0, 0.3, 0.6 and 1.2 seconds prints at 0 and counts two; at 1.2 the sweep prints "(repeated 2
    // times)" and the new one is counted as 1.
    sweep(now);
    auto [it, first] = shown_.try_emplace({level, text});
    if (!first) {
        ++it->second.repeats;
        return;
    }
    it->second.at = now;
    console_(level, terminalSafe(text));
}

void Log::flushRepeats() {
    if (!shown_.empty()) sweep(clock_());
}

// Lines shown a second or more ago: their pending count is shown, or, with none pending, they
// are forgotten so that the next one shows in full.
void Log::sweep(double now) {
    for (auto it = shown_.begin(); it != shown_.end();) {
        Shown& shown = it->second;
        if (now - shown.at < kFoldSeconds) {
            ++it;
        } else if (shown.repeats > 0) {
            console_(it->first.first, terminalSafe(summary(it->first.second, shown.repeats)));
            // The entry stays and its second starts again, so a line that keeps coming gives
            // summaries and is not printed in full.
            shown = {now, 0};
            ++it;
        } else {
            it = shown_.erase(it);
        }
    }
}

// Ids start at 1 and rise, so removing a listener does not free its id for another;
// removeListener() ignores an id it does not find.
int Log::addListener(Listener listener) {
    listeners_.emplace_back(nextId_, std::move(listener));
    return nextId_++;
}

void Log::removeListener(int id) {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
        if (it->first == id) {
            listeners_.erase(it);
            return;
        }
    }
}

}  // namespace sp
