// The command line of sudsypaws: one table of options (Options.cpp) gives the parser and --help.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace sp {

// --battery-saver: Auto follows the power source (on battery: on), ignoring the parents' choice.
enum class SaverChoice { Setting, Auto, On, Off };

struct Options {
    bool headless = false;
    int width = 1080, height = 1920;
    bool sizeGiven = false;
    std::string scene = "0";
    long frames = -1;          // -1: run until quit
    double fixedDt = -1;       // -1: 1/60 headless, real time in a window
    uint64_t seed = 0;
    bool seedGiven = false;
    std::string dataDir;       // empty: the user's data folder for the app
    std::string contentDir;    // empty: the folder the build made
    std::string inputFile;
    std::string traceFile;
    bool profile = false;  // needs traceFile
    std::vector<std::pair<long, std::string>> screenshots;  // frame, file
    bool autoplay = false;
    bool monkey = false;       // --monkey SEED: the soak player
    uint64_t monkeySeed = 0;
    std::string galleryDir;  // with --autoplay: a screenshot at each milestone
    bool hintPauses = false;  // with --autoplay: wait for the idle hint before each new action
    bool noOpenLinks = false;
    bool adStrip = false;
    bool editor = false;  // count as running in the development editor: snapshots, no sharing
    bool vsync = true;
    bool drawEveryFrame = false;  // headless: draw the screen each frame, not only for pictures
    bool drawCaches = true;       // leave out hidden pictures, cache unchanging ones (same pixels)
    bool fullSizePictures = false;  // pictures at their own size on a smaller screen too
    int parentalGate = -1;        // --parental-gate on|off: 1 or 0; -1: as the setting says
    std::string language;         // --language CODE; empty: the parents' choice, else the system's locale
    SaverChoice batterySaver = SaverChoice::Setting;  // --battery-saver; Setting: the parents' choice, else Auto
};

enum class ParseResult { Run, Help, Error };

// Fills `options`; on Error, `error` is one line naming the option and the problem.
ParseResult parseOptions(int argc, char** argv, Options& options, std::string& error);
// What --help prints: every option with its argument and help, from the one table of options.
std::string usageText();

}  // namespace sp
