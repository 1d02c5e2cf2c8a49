// The engine's log: info, warning and error lines. Info goes to stdout, warnings and errors to
// stderr, and every line to any listeners (the trace, tests).
//
//   log().error("scene file broken");      // from a behaviour: through its engine
//   Log log; log.addListener([](LogLevel l, const std::string& s) { ... });
//
// It never throws and never fails: a listener that throws is the listener's bug.
// Values echoed into a line (names, addresses, paths read from files) go through excerpt(), so a
// 10 MB name in a broken file still gives a line a person can read.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace sp {

enum class LogLevel { Info, Warning, Error };
const char* logLevelName(LogLevel level);

// `value` itself when it is at most `maxBytes` long; otherwise its start (never cut inside a
// UTF-8 character) followed by "... (N bytes)".
std::string excerpt(const std::string& value, size_t maxBytes = 80);

class Log {
public:
    using Listener = std::function<void(LogLevel, const std::string&)>;

    void info(const std::string& text) { write(LogLevel::Info, text); }
    void warning(const std::string& text) { write(LogLevel::Warning, text); }
    void error(const std::string& text) { write(LogLevel::Error, text); }
    void write(LogLevel level, const std::string& text);

    int addListener(Listener listener);
    void removeListener(int id);
    void setEchoInfo(bool on) { echoInfo_ = on; }
    void setEcho(bool on) { echo_ = on; }

private:
    std::vector<std::pair<int, Listener>> listeners_;
    int nextId_ = 1;
    bool echo_ = true;
    bool echoInfo_ = true;
};

}  // namespace sp
