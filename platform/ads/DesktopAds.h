// The advertising layer on a machine without an advertising package: every call is recorded, in
// the log (one info line) and in the trace as {"kind":"ad","call":NAME} (with "size" and
// "position" for a banner), and otherwise nothing happens.
//
//   DesktopAds ads(engine.log(), engine.trace());
//   engine.setService<Ads>(&ads);
//   ...
//   ads.calls();   // {"initialize", "showInterstitial", ...} in the order asked
//
// Call names: "initialize", "showInterstitial", "showBanner", "hideBanner".
// Errors: none; an unopened trace simply records nothing.
#pragma once

#include <string>
#include <vector>

#include "Ads.h"

namespace sp {

class Log;
class Trace;

class DesktopAds : public Ads {
public:
    DesktopAds(Log& log, Trace& trace) : log_(log), trace_(trace) {}

    void initialize() override;
    void showInterstitial() override;
    void showBanner(BannerSize size = BannerSize::Smart, BannerPosition position = BannerPosition::Bottom) override;
    void hideBanner() override;
    bool bannerShown() const override { return bannerShown_; }

    const std::vector<std::string>& calls() const { return calls_; }

private:
    void record(const char* call, bool banner = false);

    Log& log_;
    Trace& trace_;
    std::vector<std::string> calls_;
    bool bannerShown_ = false;
};

}  // namespace sp
