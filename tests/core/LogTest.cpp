// The console folds a repeated line (shown once, then at most one count a second) while the
// listeners, and through them the trace, still get every line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Log.h"

namespace sp {
namespace {

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        log_ = std::make_unique<Log>();
        log_->setClock([this] { return now_; });
        log_->setConsole([this](LogLevel l, const std::string& s) { console_.push_back(logLevelName(l) + (": " + s)); });
        log_->addListener([this](LogLevel, const std::string&) { ++heard_; });
    }
    std::unique_ptr<Log> log_;
    double now_ = 100;
    std::vector<std::string> console_;
    int heard_ = 0;
};

TEST_F(LogTest, AWarningEveryFrameShowsOnceThenOneCountASecond) {
    // 3 s of a warning written every frame at 64 Hz (exact in binary), one other line between.
    for (int frame = 0; frame < 192; ++frame) {
        log_->warning("no tool");
        if (frame == 90) log_->info("scene loaded");
        now_ += 1.0 / 64;
        log_->flushRepeats();
    }
    EXPECT_EQ(heard_, 193);
    std::vector<std::string> expected = {"warning: no tool", "warning: no tool (repeated 63 times)",
                                         "info: scene loaded", "warning: no tool (repeated 64 times)",
                                         "warning: no tool (repeated 64 times)"};
    EXPECT_EQ(console_, expected);
    log_->warning("no tool");
    log_.reset();  // a count still pending shows at the end
    EXPECT_EQ(console_.back(), "warning: no tool (repeated 1 time)");
}

TEST_F(LogTest, LinesThatDifferOrComeRarelyAreAllShown) {
    log_->error("a");
    log_->warning("a");  // same text, another level
    log_->error("b");
    now_ += 1.5;
    log_->error("a");  // a second later: shown again in full, nothing was folded
    log_->error("a");
    now_ += 1.0;
    log_->flushRepeats();
    std::vector<std::string> expected = {"error: a", "warning: a", "error: b", "error: a", "error: a (repeated 1 time)"};
    EXPECT_EQ(console_, expected);
    log_->setEcho(false);
    log_->error("quiet");
    EXPECT_EQ(console_.size(), expected.size());
    EXPECT_EQ(heard_, 6);
}

// What a file says reaches the terminal as text: a newline cannot forge a second line, an escape
// sequence cannot recolour the terminal, U+202E cannot reverse what follows and a NUL cuts
// nothing. The listeners (the trace) get the line as written.
TEST_F(LogTest, ControlAndBidirectionalCharactersReachTheConsoleEscaped) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain text, caf\xC3\xA9, \xE2\x9C\x93 and \\n stay", "plain text, caf\xC3\xA9, \xE2\x9C\x93 and \\n stay"},
        {"a\nb\r\tc", "a\\nb\\r\\tc"},
        {"\x1b[31mred\x7f", "\\x1b[31mred\\x7f"},
        {std::string("cut\0here", 8), "cut\\x00here"},
        {"\xE2\x80\xAE" "evil\xE2\x81\xA6\xE2\x80\x8F\xE2\x80\xA8", "\\u202eevil\\u2066\\u200f\\u2028"},
        {"\xC2\x9B" "2J", "\\u009b2J"},                                // a C1 control: CSI
        {"\xff\xC3(\xE2\x80", "\\xff\\xc3(\\xe2\\x80"},            // not UTF-8
        {"\xC0\xAF\xED\xA0\x80", "\\xc0\\xaf\\xed\\xa0\\x80"},  // overlong, a surrogate
    };
    for (const auto& [raw, shown] : cases) EXPECT_EQ(terminalSafe(raw), shown) << raw;

    std::vector<std::string> heard;
    log_->addListener([&](LogLevel, const std::string& s) { heard.push_back(s); });
    const std::string line = std::string("scene \"A\nB\x1b[2J\xE2\x80\xAE") + '\0' + "\" broken";
    log_->error(line);
    log_->error(line);
    now_ += 1.5;
    log_->flushRepeats();
    EXPECT_EQ(console_, (std::vector<std::string>{"error: scene \"A\\nB\\x1b[2J\\u202e\\x00\" broken",
                                                  "error: scene \"A\\nB\\x1b[2J\\u202e\\x00\" broken (repeated 1 time)"}));
    EXPECT_EQ(heard, (std::vector<std::string>{line, line}));
}

}  // namespace
}  // namespace sp
