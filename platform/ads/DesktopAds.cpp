/*
 * The four requests all end in record(), which lists the name, logs it and, with tracing on, emits
 * an event; the two banner requests first set the flag bannerShown() returns.
 */
#include "DesktopAds.h"

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "core/Trace.h"

namespace sp {

void DesktopAds::initialize() { record("initialize"); }

void DesktopAds::showInterstitial() { record("showInterstitial"); }

// The stand-in knows only the one kind of banner the game asks for.
void DesktopAds::showBanner(BannerSize, BannerPosition) {
    bannerShown_ = true;
    record("showBanner", true);
}

void DesktopAds::hideBanner() {
    bannerShown_ = false;
    record("hideBanner");
}

void DesktopAds::record(const char* call, bool banner) {
    calls_.emplace_back(call);
    log_.info(std::string("Ads: ") + call + (banner ? " (smart, bottom)" : "") + ": no advertising package here");
    // The list and the log are written by now, so a disabled trace skips only the JSON.
    if (!trace_.enabled()) return;
    nlohmann::json fields{{"call", call}};
    if (banner) {
        fields["size"] = "smart";
        fields["position"] = "bottom";
    }
    trace_.event("ad", std::move(fields));
}

}  // namespace sp
