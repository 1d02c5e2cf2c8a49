/*
 * Makes the fallback for Ads and gives behaviours their ads() accessor.
 */
#include "RecordingAds.h"

#include "core/Engine.h"

namespace sp {

std::unique_ptr<Ads> NullService<Ads>::make(Engine&) { return std::make_unique<RecordingAds>(); }

Ads& Behaviour::ads() const { return service<Ads>(); }

}  // namespace sp
