// Opening links on the desktop. An accepted address (see Links.h) is either handed to the
// system's opener (xdg-open: the default browser or mail program) or, headless and with
// --no-open-links, only recorded. Every request is noted in the trace as
// {"kind":"url","url":URL,"result":"opened"|"recorded"|"refused"|"failed"} (with "address" when
// the desktop opens another address, as for market links), and in the log.
//
//   DesktopLinks links(engine.log(), engine.trace(), headless ? LinkMode::Record : LinkMode::Open);
//   engine.setService<Links>(&links);
//   links.open("market://details?id=com.x");   // opens https://play.google.com/store/apps/details?id=com.x
//   links.requested();                          // every accepted URL, in order, as the game gave it
//
// Errors: a refused address gives one warning naming it; an opener that cannot be started gives
// one warning with the reason. Neither reaches the game, which only ever gets true or false.
#pragma once

#include <string>
#include <vector>

#include "Links.h"

namespace sp {

class Log;
class Trace;

enum class LinkMode { Record, Open };

class DesktopLinks : public Links {
public:
    DesktopLinks(Log& log, Trace& trace, LinkMode mode, std::string opener = "xdg-open")
        : log_(log), trace_(trace), mode_(mode), opener_(std::move(opener)) {}

    bool open(const std::string& url) override;
    const std::vector<std::string>& requested() const { return requested_; }

private:
    void note(const std::string& url, const std::string& address, const char* result);

    Log& log_;
    Trace& trace_;
    LinkMode mode_;
    std::string opener_;
    std::vector<std::string> requested_;
};

}  // namespace sp
