// A thin advert hook a scene can call (a control, an animation event): Showinters asks the
// advertising layer for an interstitial advert, with no callback for its closing. Nothing in
// the game calls it; it is spelled as the scenes name it.
#pragma once

#include "core/Behaviour.h"

namespace sp {

class adsmanger : public Behaviour {
public:
    static constexpr const char* kTypeName = "adsmanger";
    static void bindMessages(MessageTable<adsmanger>& t);

    void Showinters();
};

}  // namespace sp
