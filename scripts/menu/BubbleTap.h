// A home-screen bubble that pops when touched: the pop sound (silent with sound off), the
// bubble's picture gone at once, a Star clone left where it was, and the bubble destroyed 0.2 s
// later. Its collider stays on meanwhile, so a second tap pops it again. The star template ends
// itself (a DestroyOrDeactivateAtFixedTime on it).
#pragma once

#include "core/Behaviour.h"
#include "core/Fields.h"

namespace sp {

class BubbleTap : public Behaviour {
public:
    static constexpr const char* kTypeName = "BubbleTap";
    static void describe(Fields<BubbleTap>& f);

    Ref<Object> Star;

    void onTouchDown() override;

private:
    Sequence WaitForDestroy();
};

}  // namespace sp
