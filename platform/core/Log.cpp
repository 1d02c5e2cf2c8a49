#include "Log.h"

#include <cstdio>

namespace sp {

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

void Log::write(LogLevel level, const std::string& text) {
    if (echo_ && (level != LogLevel::Info || echoInfo_)) {
        // Info is ordinary output; warnings and errors are diagnostics.
        std::fprintf(level == LogLevel::Info ? stdout : stderr, "[%s] %s\n", logLevelName(level), text.c_str());
    }
    for (auto& [id, listener] : listeners_) listener(level, text);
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
