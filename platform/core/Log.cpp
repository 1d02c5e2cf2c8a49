#include "Log.h"

#include <chrono>
#include <cstdio>

namespace sp {

namespace {

constexpr double kFoldSeconds = 1.0;

void printLine(LogLevel level, const std::string& text) {
    // Info is ordinary output; warnings and errors are diagnostics.
    std::fprintf(level == LogLevel::Info ? stdout : stderr, "[%s] %s\n", logLevelName(level), text.c_str());
}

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

std::string excerpt(const std::string& value, size_t maxBytes) {
    if (value.size() <= maxBytes) return value;
    size_t cut = maxBytes;
    while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80) --cut;  // a continuation byte
    return value.substr(0, cut) + "... (" + std::to_string(value.size()) + " bytes)";
}

Log::Log() : console_(printLine), clock_(steadySeconds) {}

Log::~Log() {
    for (auto& [key, shown] : shown_)
        if (shown.repeats > 0) console_(key.first, summary(key.second, shown.repeats));
}

void Log::write(LogLevel level, const std::string& text) {
    if (echo_ && (level != LogLevel::Info || echoInfo_)) echo(level, text);
    for (auto& [id, listener] : listeners_) listener(level, text);
}

void Log::echo(LogLevel level, const std::string& text) {
    double now = clock_();
    sweep(now);
    auto [it, first] = shown_.try_emplace({level, text});
    if (!first) {
        ++it->second.repeats;
        return;
    }
    it->second.at = now;
    console_(level, text);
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
            console_(it->first.first, summary(it->first.second, shown.repeats));
            shown = {now, 0};
            ++it;
        } else {
            it = shown_.erase(it);
        }
    }
}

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
