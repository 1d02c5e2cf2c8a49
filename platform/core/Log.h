// The engine's log: info, warning and error lines. Every line goes to the listeners (the trace,
// tests); the console (info to stdout, warnings and errors to stderr) shows a line that repeats
// only once, followed by at most one "(repeated N times)" summary a second while it goes on.
//
//   log().error("scene file broken");      // from a behaviour: through its engine
//   Log log; log.addListener([](LogLevel l, const std::string& s) { ... });
//
// Folding: a line already shown within the last second is counted instead of shown. When a second
// has passed, the next line written (or flushRepeats(), which the engine calls every frame) shows
// "<line> (repeated N times)" for the repeats counted; a line that stops repeating drops out.
// Destruction shows the counts still pending.
//
// It never throws and never fails: a listener that throws is the listener's bug.
// Values echoed into a line (names, addresses, paths read from files) go through excerpt(), so a
// 10 MB name in a broken file still gives a line a person can read. What reaches the console is
// escaped by terminalSafe(): a newline, an escape sequence or a right-to-left override read
// from a file cannot forge a line, recolour the terminal or reorder what follows, and a NUL
// does not cut the line. Listeners (the trace, tests) get the text as it was written.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace sp {

enum class LogLevel { Info, Warning, Error };
const char* logLevelName(LogLevel level);

// `value` itself when it is at most `maxBytes` long; otherwise its start (never cut inside a
// UTF-8 character) followed by "... (N bytes)".
std::string excerpt(const std::string& value, size_t maxBytes = 80);

// `text` with control characters written as escapes ("\n", "\t", "\x1b", "\x00", C1 controls as
// "\u0085"), and the same for the characters that reorder or break a line on a terminal (the
// bidirectional controls such as U+202E, "\u202e", and U+2028/U+2029) and for bytes that are not
// UTF-8 ("\xff"). Everything else, non-ASCII letters included, is kept.
std::string terminalSafe(const std::string& text);

class Log {
public:
    using Listener = std::function<void(LogLevel, const std::string&)>;
    using Console = std::function<void(LogLevel, const std::string&)>;  // one finished line
    using Clock = std::function<double()>;                              // seconds, steady

    Log();
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    void info(const std::string& text) { write(LogLevel::Info, text); }
    void warning(const std::string& text) { write(LogLevel::Warning, text); }
    void error(const std::string& text) { write(LogLevel::Error, text); }
    void write(LogLevel level, const std::string& text);
    // Shows the repeat counts of lines last shown a second or more ago.
    void flushRepeats();

    int addListener(Listener listener);
    void removeListener(int id);
    void setEchoInfo(bool on) { echoInfo_ = on; }
    void setEcho(bool on) { echo_ = on; }
    // Where console lines go and what time it is (tests); the defaults print and read the clock.
    void setConsole(Console console) { console_ = std::move(console); }
    void setClock(Clock clock) { clock_ = std::move(clock); }

private:
    struct Shown {
        double at = 0;     // when the line or its last summary was shown
        long repeats = 0;  // written since then, not shown
    };
    void echo(LogLevel level, const std::string& text);
    void sweep(double now);

    std::vector<std::pair<int, Listener>> listeners_;
    std::map<std::pair<LogLevel, std::string>, Shown> shown_;
    Console console_;
    Clock clock_;
    int nextId_ = 1;
    bool echo_ = true;
    bool echoInfo_ = true;
};

}  // namespace sp
