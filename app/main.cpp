// sudsypaws: the game, and the harness that drives it without a screen (see --help).
#include <cstdio>

#include "Harness.h"
#include "Options.h"
#include "core/Log.h"

int main(int argc, char** argv) {
    sp::Options options;
    std::string error;
    switch (sp::parseOptions(argc, argv, options, error)) {
        case sp::ParseResult::Help:
            std::fputs(sp::usageText().c_str(), stdout);
            return 0;
        case sp::ParseResult::Error: std::fprintf(stderr, "%s\n", sp::terminalSafe(error).c_str()); return 2;
        case sp::ParseResult::Run: break;
    }
    return sp::runGame(options);
}
