/*
 * Turns the command line into an Options value and prints its help, both from one table of rows.
 * parseOptions walks the arguments in order, looks each up with findOption and hands its value to
 * the row's apply, which checks it with one of the small parsers and stores it. The first bad
 * argument ends the walk with a one-line error, so Options may then be partly filled. Checks
 * between options wait until all arguments are read. usageText runs over the same rows, so a new
 * row is both parsed and listed.
 */
#include "Options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace sp {
namespace {

// Reads the whole string as a decimal number within lo..hi, both included; out is written only on
// success, so a refused value leaves the default in place.
bool parseLong(const std::string& s, long& out, long lo, long hi) {
    // strtol turns an empty string into 0 with nothing left over, which the test below would take
    // for a real 0.
    if (s.empty()) return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old value would refuse
    // a good number.
    errno = 0;
    long v = std::strtol(s.c_str(), &end, 10);
    // *end is the first character not used: "12x" stops at 'x' and is refused, as is "abc", which
    // stops at its start.
    if (errno || *end || v < lo || v > hi) return false;
    out = v;
    return true;
}

bool parseDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(s.c_str(), &end);
    // Written as !(v > 0) so that NaN, for which every comparison is false, is refused along with
    // zero and negatives. Exactly 1 passes.
    if (errno || *end || !(v > 0) || v > 1.0) return false;
    out = v;
    return true;
}

bool parseSize(const std::string& s, int& w, int& h) {
    // Splits at the first 'x': "1080x1920" gives 1080 and 1920. In "1080x1920x3" the second part
    // is "1920x3", which parseLong refuses; a missing side is an empty string and refused too.
    size_t x = s.find('x');
    long lw = 0, lh = 0;
    if (x == std::string::npos || !parseLong(s.substr(0, x), lw, 16, 8192) || !parseLong(s.substr(x + 1), lh, 16, 8192))
        return false;
    // Both sides are known to be good before either is stored, and the limit of 8192 makes the
    // casts to int lossless.
    w = static_cast<int>(lw);
    h = static_cast<int>(lh);
    return true;
}

bool parseSeed(const std::string& s, uint64_t& out) {
    long v = 0;
    // The upper bound is the largest 32-bit signed value, so it fits a long even where long has 32
    // bits.
    if (!parseLong(s, v, 0, 2147483647L)) return false;
    out = static_cast<uint64_t>(v);
    return true;
}

bool parseScreenshot(const std::string& s, Options& o) {
    // Only the first colon separates, so the file name may hold more: "30:a:b.png" is frame 30 and
    // file "a:b.png". "30:" is refused for want of a name.
    size_t colon = s.find(':');
    long frame = 0;
    if (colon == s.npos || !parseLong(s.substr(0, colon), frame, 0, 1000000000L) || colon + 1 >= s.size()) return false;
    // Appends, so a repeated option adds pictures in command line order instead of replacing the
    // earlier one.
    o.screenshots.emplace_back(frame, s.substr(colon + 1));
    return true;
}

bool notEmpty(const std::string& s, std::string& out) {
    // Stored even when empty; the false answer then makes parseOptions stop with an error.
    out = s;
    return !s.empty();
}

// One option of the command line. `apply` stores the value (an empty string for a flag) and
// answers false when it cannot be used; `expected` then says what was expected instead.
struct OptionRow {
    const char* name;
    const char* argument;  // null for a flag
    const char* help;      // lines after the first are indented under it
    const char* expected;
    // A plain function pointer: the rows' lambdas capture nothing, which lets them convert to it
    // and the table be constexpr.
    bool (*apply)(Options& o, const std::string& value);
};

// The command line, in the order --help lists it.
constexpr OptionRow kOptions[] = {
    {"--headless", nullptr, "no window: draw offscreen (the default with no display)", "",
     [](Options& o, const std::string&) { return o.headless = true; }},
    {"--size", "WxH", "screen size in pixels (default 1080x1920 headless, the window's size otherwise)",
     "WxH like 1080x1920",
     [](Options& o, const std::string& v) { return o.sizeGiven = parseSize(v, o.width, o.height); }},
    {"--scene", "NAME|INDEX", "first scene (default 0, the home screen)", "a scene name or build index",
     [](Options& o, const std::string& v) { return notEmpty(v, o.scene); }},
    {"--frames", "N", "quit after N frames", "a whole number >= 0",
     [](Options& o, const std::string& v) { return parseLong(v, o.frames, 0, 1000000000L); }},
    {"--fixed-dt", "S", "a fixed frame time in seconds (default 1/60 headless)", "seconds in (0, 1]",
     [](Options& o, const std::string& v) { return parseDouble(v, o.fixedDt); }},
    {"--seed", "N", "seed of the random generator", "a whole number >= 0",
     [](Options& o, const std::string& v) { return o.seedGiven = parseSeed(v, o.seed); }},
    {"--data-dir", "DIR", "persistent data folder (default ~/.local/share/sudsypaws)", "a folder",
     [](Options& o, const std::string& v) { return notEmpty(v, o.dataDir); }},
    {"--content", "DIR", "content folder (default the one the build made)", "a folder",
     [](Options& o, const std::string& v) { return notEmpty(v, o.contentDir); }},
    {"--input", "FILE", "scripted touches, one event a line (see README)", "a file",
     [](Options& o, const std::string& v) { return notEmpty(v, o.inputFile); }},
    {"--trace", "FILE", "write what happens as JSON Lines", "a file",
     [](Options& o, const std::string& v) { return notEmpty(v, o.traceFile); }},
    {"--profile", nullptr, "with --trace: each frame's phase durations in microseconds", "",
     [](Options& o, const std::string&) { return o.profile = true; }},
    {"--screenshot", "F:FILE", "save frame F as a PNG (repeatable)", "FRAME:FILE like 30:shot.png",
     [](Options& o, const std::string& v) { return parseScreenshot(v, o); }},
    {"--autoplay", nullptr,
     "a built-in player plays the game through the touch input (headless\n"
     "and without --frames it ends when the visit is back home)",
     "", [](Options& o, const std::string&) { return o.autoplay = true; }},
    {"--monkey", "SEED",
     "soak: random taps, drags and holds through every scene, with\n"
     "a report each minute of game time; exit 1 on an unexpected error",
     "a seed, a whole number >= 0",
     [](Options& o, const std::string& v) { return o.monkey = parseSeed(v, o.monkeySeed); }},
    {"--gallery", "DIR", "with --autoplay: save a screenshot at each stage into DIR", "a folder",
     [](Options& o, const std::string& v) { return notEmpty(v, o.galleryDir); }},
    {"--hint-pauses", nullptr,
     "with --autoplay: before the first press of each action the idle\n"
     "hint shows, wait 5 s untouched; the gallery is then of the hints",
     "", [](Options& o, const std::string&) { return o.hintPauses = true; }},
    {"--no-open-links", nullptr, "record links instead of opening them", "",
     [](Options& o, const std::string&) { return o.noOpenLinks = true; }},
    {"--ad-strip", nullptr, "show a placeholder strip where the banner advert would stand", "",
     [](Options& o, const std::string&) { return o.adStrip = true; }},
    {"--editor", nullptr, "run as in the development editor: the share button only saves", "",
     [](Options& o, const std::string&) { return o.editor = true; }},
    {"--parental-gate", "on|off", "a grown-up's question before links and shares (default: settings/gate.json)",
     "on or off",
     [](Options& o, const std::string& v) {
         // Any word but "on" stores 0 here; the line below is what refuses words other than the
         // two.
         o.parentalGate = v == "on" ? 1 : 0;
         return v == "on" || v == "off";
     }},
    {"--battery-saver", "on|off|auto",
     "30 frames a second after 10 s without a touch (default: the parents'\n"
     "choice, else on when running on battery; auto: on battery only)",
     "on, off or auto",
     [](Options& o, const std::string& v) {
         // An unknown word lands on Auto but is refused below. Setting is not stored here, so it
         // stays the mark of an option that was not given.
         o.batterySaver = v == "on" ? SaverChoice::On : v == "off" ? SaverChoice::Off : SaverChoice::Auto;
         return v == "on" || v == "off" || v == "auto";
     }},
    {"--language", "CODE", "the kitten's language: en, es, fr, de, pt, it (default: LC_ALL, LC_MESSAGES, LANG)",
     "a language code such as es", [](Options& o, const std::string& v) { return notEmpty(v, o.language); }},
    {"--no-vsync", nullptr, "run the window uncapped: no vsync, no 60 Hz pacing (benchmarks)", "",
     [](Options& o, const std::string&) {
         // The assignment cannot be returned as in the flags that set true: its value is false,
         // which would count as a refusal.
         o.vsync = false;
         return true;
     }},
    {"--draw-every-frame", nullptr, "headless: draw the screen every frame, not only for pictures of it", "",
     [](Options& o, const std::string&) { return o.drawEveryFrame = true; }},
    {"--no-draw-caches", nullptr, "draw every picture every frame (no cached layers, nothing left out)", "",
     [](Options& o, const std::string&) {
         o.drawCaches = false;
         return true;
     }},
    {"--full-size-pictures", nullptr, "load every picture at its own size, even where the screen shows it smaller", "",
     [](Options& o, const std::string&) {
         o.fullSizePictures = true;
         return true;
     }},
};

constexpr size_t kHelpColumn = 24;  // where each option's help text starts

// Names must match exactly, so "--size=540x960" finds nothing. The pointer is into the constant
// table and stays valid.
const OptionRow* findOption(const std::string& name) {
    for (const OptionRow& row : kOptions) {
        if (name == row.name) return &row;
    }
    return nullptr;
}

// Adds one entry with its help aligned at kHelpColumn. "  --size WxH" is 12 characters and gets 12
// spaces; "  --parental-gate on|off" is exactly 24, which would leave no gap, so its help starts
// on the next line.
void appendHelp(std::string& text, const std::string& head, const char* help) {
    text += head;
    // A long head puts its help on the next line.
    text +=
        head.size() < kHelpColumn ? std::string(kHelpColumn - head.size(), ' ') : "\n" + std::string(kHelpColumn, ' ');
    for (const char* c = help; *c; ++c) {
        text += *c;
        if (*c == '\n') text += std::string(kHelpColumn, ' ');
    }
    text += '\n';
}

}  // namespace

std::string usageText() {
    std::string text = "usage: sudsypaws [options]\n";
    for (const OptionRow& row : kOptions)
        appendHelp(text, std::string("  ") + row.name + (row.argument ? std::string(" ") + row.argument : ""),
                   row.help);
    // --help has no row, because parseOptions answers it before the lookup; it is listed by hand.
    appendHelp(text, "  --help", "this text");
    return text;
}

// Later values overwrite earlier ones when an option is repeated, screenshots excepted.
ParseResult parseOptions(int argc, char** argv, Options& o, std::string& error) {
    auto fail = [&](const std::string& what) {
        error = "sudsypaws: " + what + " (see --help)";
        return ParseResult::Error;
    };
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Ends the walk at once: later arguments are not checked, though a bad one before it has
        // already given an error.
        if (arg == "--help" || arg == "-h") return ParseResult::Help;
        const OptionRow* row = findOption(arg);
        if (!row) return fail("unknown option '" + arg + "'");
        std::string value;
        // A flag needs no value and counts as given; otherwise another argument must follow.
        bool given = !row->argument || i + 1 < argc;
        // Takes the next argument whatever it looks like, and steps past it. So "--frames -5"
        // reaches parseLong and is refused for its range, not as an unknown option.
        if (row->argument && given) value = argv[++i];
        // apply is not called without its value. "--size 5" ends as "sudsypaws: --size: expected
        // WxH like 1080x1920, got '5' (see --help)".
        if (!given || !row->apply(o, value))
            return fail(arg + ": expected " + row->expected + ", got " + (given ? "'" + value + "'" : "nothing"));
    }
    // Tested after the loop so that --profile may come before --trace.
    if (o.profile && o.traceFile.empty()) return fail("--profile: needs --trace FILE to write to");
    if (o.hintPauses && !o.autoplay) return fail("--hint-pauses: needs --autoplay");
    return ParseResult::Run;
}

}  // namespace sp
