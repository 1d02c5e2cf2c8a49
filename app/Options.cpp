#include "Options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace sp {
namespace {

bool parseLong(const std::string& s, long& out, long lo, long hi) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(s.c_str(), &end, 10);
    if (errno || *end || v < lo || v > hi) return false;
    out = v;
    return true;
}

bool parseDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(s.c_str(), &end);
    if (errno || *end || !(v > 0) || v > 1.0) return false;
    out = v;
    return true;
}

bool parseSize(const std::string& s, int& w, int& h) {
    size_t x = s.find('x');
    long lw = 0, lh = 0;
    if (x == std::string::npos || !parseLong(s.substr(0, x), lw, 16, 8192) || !parseLong(s.substr(x + 1), lh, 16, 8192))
        return false;
    w = static_cast<int>(lw);
    h = static_cast<int>(lh);
    return true;
}

}  // namespace

const char* usageText() {
    return "usage: sudsypaws [options]\n"
           "  --headless            no window: draw offscreen (the default with no display)\n"
           "  --size WxH            screen size in pixels (default 1080x1920 headless, the window's size otherwise)\n"
           "  --scene NAME|INDEX    first scene (default 0, the home screen)\n"
           "  --frames N            quit after N frames\n"
           "  --fixed-dt S          a fixed frame time in seconds (default 1/60 headless)\n"
           "  --seed N              seed of the random generator\n"
           "  --data-dir DIR        persistent data folder (default ~/.local/share/sudsypaws)\n"
           "  --content DIR         content folder (default the one the build made)\n"
           "  --input FILE          scripted touches, one event a line (see README)\n"
           "  --trace FILE          write what happens as JSON Lines\n"
           "  --profile             with --trace: each frame's phase durations in microseconds\n"
           "  --screenshot F:FILE   save frame F as a PNG (repeatable)\n"
           "  --autoplay            a built-in player plays the game through the touch input (headless\n"
           "                        and without --frames it ends when the visit is back home)\n"
           "  --monkey SEED         soak: random taps, drags and holds through every scene, with\n"
           "                        a report each minute of game time; exit 1 on an unexpected error\n"
           "  --gallery DIR         with --autoplay: save a screenshot at each stage into DIR\n"
           "  --hint-pauses         with --autoplay: before the first press of each action the idle\n"
           "                        hint shows, wait 5 s untouched; the gallery is then of the hints\n"
           "  --no-open-links       record links instead of opening them\n"
           "  --ad-strip            show a placeholder strip where the banner advert would stand\n"
           "  --editor              run as in the development editor: the share button only saves\n"
           "  --parental-gate on|off  a grown-up's question before links and shares (default: settings/gate.json)\n"
           "  --language CODE       the kitten's language: en, es, fr, de, pt, it (default: LC_ALL, LC_MESSAGES, LANG)\n"
           "  --no-vsync            run the window uncapped: no vsync, no 60 Hz pacing (benchmarks)\n"
           "  --draw-every-frame    headless: draw the screen every frame, not only for pictures of it\n"
           "  --no-draw-caches      draw every picture every frame (no cached layers, nothing left out)\n"
           "  --help                this text\n";
}

ParseResult parseOptions(int argc, char** argv, Options& o, std::string& error) {
    auto fail = [&](const std::string& what) {
        error = "sudsypaws: " + what + " (see --help)";
        return ParseResult::Error;
    };
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--help" || arg == "-h") return ParseResult::Help;
        if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--autoplay") {
            o.autoplay = true;
        } else if (arg == "--hint-pauses") {
            o.hintPauses = true;
        } else if (arg == "--no-open-links") {
            o.noOpenLinks = true;
        } else if (arg == "--ad-strip") {
            o.adStrip = true;
        } else if (arg == "--editor") {
            o.editor = true;
        } else if (arg == "--profile") {
            o.profile = true;
        } else if (arg == "--no-vsync") {
            o.vsync = false;
        } else if (arg == "--draw-every-frame") {
            o.drawEveryFrame = true;
        } else if (arg == "--no-draw-caches") {
            o.drawCaches = false;
        } else if (arg == "--language") {
            if (!value(v) || v.empty()) return fail("--language: expected a language code such as es, got '" + v + "'");
            o.language = v;
        } else if (arg == "--parental-gate") {
            if (!value(v) || (v != "on" && v != "off")) return fail("--parental-gate: expected on or off, got '" + v + "'");
            o.parentalGate = v == "on" ? 1 : 0;
        } else if (arg == "--size") {
            if (!value(v) || !parseSize(v, o.width, o.height)) return fail("--size: expected WxH like 1080x1920, got '" + v + "'");
            o.sizeGiven = true;
        } else if (arg == "--scene") {
            if (!value(v) || v.empty()) return fail("--scene: expected a scene name or build index");
            o.scene = v;
        } else if (arg == "--frames") {
            if (!value(v) || !parseLong(v, o.frames, 0, 1000000000L)) return fail("--frames: expected a whole number >= 0, got '" + v + "'");
        } else if (arg == "--fixed-dt") {
            if (!value(v) || !parseDouble(v, o.fixedDt)) return fail("--fixed-dt: expected seconds in (0, 1], got '" + v + "'");
        } else if (arg == "--seed") {
            long s = 0;
            if (!value(v) || !parseLong(v, s, 0, 2147483647L)) return fail("--seed: expected a whole number >= 0, got '" + v + "'");
            o.seed = static_cast<uint64_t>(s);
            o.seedGiven = true;
        } else if (arg == "--monkey") {
            long s = 0;
            if (!value(v) || !parseLong(v, s, 0, 2147483647L)) return fail("--monkey: expected a seed, a whole number >= 0, got '" + v + "'");
            o.monkey = true;
            o.monkeySeed = static_cast<uint64_t>(s);
        } else if (arg == "--data-dir") {
            if (!value(v) || v.empty()) return fail("--data-dir: expected a folder");
            o.dataDir = v;
        } else if (arg == "--content") {
            if (!value(v) || v.empty()) return fail("--content: expected a folder");
            o.contentDir = v;
        } else if (arg == "--gallery") {
            if (!value(v) || v.empty()) return fail("--gallery: expected a folder");
            o.galleryDir = v;
        } else if (arg == "--input") {
            if (!value(v) || v.empty()) return fail("--input: expected a file");
            o.inputFile = v;
        } else if (arg == "--trace") {
            if (!value(v) || v.empty()) return fail("--trace: expected a file");
            o.traceFile = v;
        } else if (arg == "--screenshot") {
            size_t colon = v.npos;
            long f = 0;
            if (value(v)) colon = v.find(':');
            if (colon == v.npos || !parseLong(v.substr(0, colon), f, 0, 1000000000L) || colon + 1 >= v.size())
                return fail("--screenshot: expected FRAME:FILE like 30:shot.png, got '" + v + "'");
            o.screenshots.emplace_back(f, v.substr(colon + 1));
        } else {
            return fail("unknown option '" + arg + "'");
        }
    }
    if (o.profile && o.traceFile.empty()) return fail("--profile: needs --trace FILE to write to");
    if (o.hintPauses && !o.autoplay) return fail("--hint-pauses: needs --autoplay");
    return ParseResult::Run;
}

}  // namespace sp
