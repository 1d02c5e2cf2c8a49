// Opening links in the browser: an accepted address (see links/Links.h) opens in a new tab
// ("noopener", so the new page cannot reach back into the game's page); a market link opens the
// store's web page for it, as on the desktop. Each request is noted in the trace as
// {"kind":"url","url":URL,"result":"opened"|"refused"} (with "address" when another address was
// opened) and in the log.
//
//   WebLinks links(engine.log(), engine.trace());
//   engine.setService<Links>(&links);
//
// Errors: a refused address gives one warning naming it and false. A tab the browser's pop-up
// blocker stops is not known to the game (the request counts as made).
#pragma once

#include <string>

#include "links/Links.h"

namespace sp {

class Log;
class Trace;

class WebLinks final : public Links {
public:
    WebLinks(Log& log, Trace& trace) : log_(log), trace_(trace) {}
    bool open(const std::string& url) override;

private:
    Log& log_;
    Trace& trace_;
};

}  // namespace sp
