/*
 * Screens each requested address, then records it or hands it to the opener program, depending on
 * the mode. The result reaches the log and the trace, while the caller learns only whether the
 * address was accepted.
 */
#include "DesktopLinks.h"

#include <nlohmann/json.hpp>

#include "SystemOpener.h"
#include "core/Log.h"
#include "core/Trace.h"

namespace sp {

bool DesktopLinks::open(const std::string& url) {
    if (classifyUrl(url) == UrlKind::Refused) {
        log_.warning("Links: refused to open \"" + excerpt(url) +
                     "\": only https, http, mailto and market links with a host and no blanks are opened");
        note(url, url, "refused");
        return false;
    }
    // Kept before the launch and in the game's own form, so a market link stays a market link here
    // and a failed launch is still listed.
    requested_.push_back(url);
    std::string address = desktopAddress(url);
    if (mode_ == LinkMode::Record) {
        log_.info("Links: " + excerpt(url, 200) + " (recorded, not opened)");
        note(url, address, "recorded");
        return true;
    }
    std::string error;
    if (!launchDetached(opener_, address, &error)) {
        log_.warning("Links: could not open " + excerpt(address, 200) + ": " + error);
        note(url, address, "failed");
        // Still true: the address was accepted, and only starting the opener failed.
        return true;
    }
    log_.info("Links: opening " + excerpt(address, 200));
    note(url, address, "opened");
    return true;
}

void DesktopLinks::note(const std::string& url, const std::string& address, const char* result) {
    if (!trace_.enabled()) return;
    nlohmann::json fields{{"url", url}, {"result", result}};
    if (address != url) fields["address"] = address;
    trace_.event("url", std::move(fields));
}

}  // namespace sp
