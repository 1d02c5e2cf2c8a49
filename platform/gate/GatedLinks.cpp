/*
 * Holds an accepted link in the gate's callback, which uses whichever opener is set when the
 * answer comes.
 */
#include "GatedLinks.h"

#include "core/Log.h"

namespace sp {

bool GatedLinks::open(const std::string& url) {
    if (!gate_.enabled() || classifyUrl(url) == UrlKind::Refused) return opener_->open(url);
    gate_.request("link " + excerpt(url, 200), [this, url] { opener_->open(url); });
    return true;
}

}  // namespace sp
