#include "WebLinks.h"

#include <emscripten/emscripten.h>

#include "core/Log.h"
#include "core/Trace.h"

namespace sp {

namespace {

EM_JS(void, openTab, (const char* address), {
    window.open(UTF8ToString(address), '_blank', 'noopener');
});

}  // namespace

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
    log_.info("Links: opening " + address + " in a new tab");
    openTab(address.c_str());
    return true;
}

}  // namespace sp
