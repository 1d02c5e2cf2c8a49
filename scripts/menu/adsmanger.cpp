/*
 * Forwards one bound message to the advertising layer and keeps no state.
 */
#include "adsmanger.h"

#include "ads/Ads.h"
#include "core/Engine.h"

namespace sp {

void adsmanger::bindMessages(MessageTable<adsmanger>& t) { t.on("Showinters", &adsmanger::Showinters); }

void adsmanger::Showinters() { ads().showInterstitial(); }

}  // namespace sp
