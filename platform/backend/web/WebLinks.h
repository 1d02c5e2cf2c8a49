// Opening links in the browser: an accepted address (see links/Links.h) opens in a new tab
// ("noopener", so the new page cannot reach back into the game's page); a market link opens the
// store's web page for it, as on the desktop. Each request is noted in the trace as
// {"kind":"url","url":URL,"result":"opened"|"refused"} (with "address" when another address was
// opened) and in the log.
//
//   WebLinks links(engine.log(), engine.trace());
//   engine.setService<Links>(&links);
//
// A tab opens only within a person's gesture: at once when the request comes inside one, or at
// the end of the next touch (see page.js, Module.whenGesture). The log says "Links: opening
// ADDRESS in a new tab" once the tab did open, or warns that the browser did not open it.
//
// Errors: a refused address gives one warning naming it and false.
#pragma once

#include <string>

#include "links/Links.h"

namespace sp {

class Log;
class Trace;

class WebLinks final : public Links {
public:
    WebLinks(Log& log, Trace& trace);
    ~WebLinks() override;
    bool open(const std::string& url) override;
    // How a request ended, told by the page.
    void opened(const std::string& address, bool done);

private:
    Log& log_;
    Trace& trace_;
};

}  // namespace sp
