#include "WebLinks.h"

#include <emscripten/emscripten.h>
#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "core/Trace.h"

namespace sp {

namespace {

// Browsers open a tab only inside a person's gesture: the page runs this at once within one, or
// on the next touch's end (a link let through by the parental gate while the grown-up's finger
// is still down). The new page gets no handle back to the game's.
EM_JS(void, openTab, (const char* address), {
    var url = UTF8ToString(address);
    // `last`: no later gesture to wait for when this one is refused.
    var open = function(last) {
        var tab = window.open(url, '_blank');
        if (tab) {
            try { tab.opener = null; } catch (e) {}
        } else if (!last) {
            return false;
        }
        Module.ccall('sp_web_link_result', null, ['string', 'number'], [url, tab ? 1 : 0]);
        return true;
    };
    if (Module.whenGesture) Module.whenGesture(open); else open(true);
});

WebLinks* current = nullptr;  // the one whose log hears how each request ended

}  // namespace

WebLinks::WebLinks(Log& log, Trace& trace) : log_(log), trace_(trace) { current = this; }
WebLinks::~WebLinks() {
    if (current == this) current = nullptr;
}

void WebLinks::opened(const std::string& address, bool done) {
    if (done) log_.info("Links: opening " + address + " in a new tab");
    else log_.warning("Links: the browser did not open a new tab for " + address);
}

bool WebLinks::open(const std::string& url) {
    bool refused = classifyUrl(url) == UrlKind::Refused;
    std::string address = refused ? url : desktopAddress(url);
    if (trace_.enabled()) {
        nlohmann::json fields{{"url", url}, {"result", refused ? "refused" : "opened"}};
        if (address != url) fields["address"] = address;
        trace_.event("url", std::move(fields));
    }
    if (refused) {
        log_.warning("Links: refused to open \"" + url + "\": only https, http, mailto and market links are opened");
        return false;
    }
    openTab(address.c_str());
    return true;
}

}  // namespace sp

// Called by the page when a requested tab opened (1) or the browser stopped it (0).
extern "C" EMSCRIPTEN_KEEPALIVE void sp_web_link_result(const char* address, int opened) {
    if (sp::current) sp::current->opened(address ? address : "", opened != 0);
}

namespace sp {

}  // namespace sp
