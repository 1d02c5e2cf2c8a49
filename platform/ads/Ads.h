// The advertising layer: the four things the game asks of an advertising package. A phone build
// fills this interface with the real package; on the desktop DesktopAds stands in for it.
//
// It does NOT load, show or count adverts itself, gives the game no result and no callback (an
// interstitial that closes says nothing), and never blocks: every call returns at once.
//
//   ads().showInterstitial();                                   // in a behaviour
//   ads().showBanner(BannerSize::Smart, BannerPosition::Bottom);   // the bath's banner
//   ads().hideBanner();
//
// A run that attaches none gets a RecordingAds (RecordingAds.h), which only notes the calls.
//
// Errors: none reach the game. A call before initialize() is passed on all the same (a real
// package queues or drops it; the stand-in records it).
#pragma once

#include "core/NullService.h"

namespace sp {

// A smart banner spans the screen's width at a height that suits the device.
enum class BannerSize { Smart };
enum class BannerPosition { Bottom };

class Ads {
public:
    virtual ~Ads() = default;
    virtual void initialize() = 0;
    virtual void showInterstitial() = 0;
    virtual void showBanner(BannerSize size = BannerSize::Smart, BannerPosition position = BannerPosition::Bottom) = 0;
    virtual void hideBanner() = 0;
    // Whether a banner was asked for and not hidden since (for a placeholder where it would stand).
    virtual bool bannerShown() const = 0;
};

class RecordingAds;
template <>
struct NullService<Ads> {
    using Type = RecordingAds;
    static std::unique_ptr<Ads> make(Engine& engine);
};

}  // namespace sp
