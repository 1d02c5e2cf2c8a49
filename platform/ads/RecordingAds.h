// The advertising layer of a run that attached none (a test, a tool): each call is only
// recorded, by name, in the order asked; nothing is logged, traced or shown.
//
//   engine.nullService<Ads>().calls();   // {"initialize", "showInterstitial", ...}
#pragma once

#include <string>
#include <vector>

#include "Ads.h"

namespace sp {

class RecordingAds final : public Ads {
public:
    void initialize() override { calls_.emplace_back("initialize"); }
    void showInterstitial() override { calls_.emplace_back("showInterstitial"); }
    void showBanner(BannerSize, BannerPosition) override {
        bannerShown_ = true;
        calls_.emplace_back("showBanner");
    }
    void hideBanner() override {
        bannerShown_ = false;
        calls_.emplace_back("hideBanner");
    }
    bool bannerShown() const override { return bannerShown_; }

    const std::vector<std::string>& calls() const { return calls_; }

private:
    std::vector<std::string> calls_;
    bool bannerShown_ = false;
};

}  // namespace sp
