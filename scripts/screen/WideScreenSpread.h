// On a screen wider than the layout (a 4:3 tablet, where the main camera shows more at the sides),
// spreads pieces that frame the layout out toward the screen's sides, so the stage between them
// grows with the screen instead of staying a strip between wide frames. Once, at start: each
// object in Spread has its x scale multiplied by s = the view's width / LayoutWidth, which moves
// its children (and their animated positions) apart; each object in Keep has its x scale divided
// by s, so the pictures keep their own width. On 9:16 and taller screens s is 1 and nothing changes.
//
//   { "type": "WideScreenSpread", "Spread": ["CurtainOpen"], "Keep": ["CurtainOpen/Left", "CurtainOpen/Right"] }
#pragma once

#include <vector>

#include "core/Behaviour.h"
#include "core/Fields.h"

namespace sp {

class WideScreenSpread : public Behaviour {
public:
    static constexpr const char* kTypeName = "WideScreenSpread";
    static void describe(Fields<WideScreenSpread>& f);

    float LayoutWidth = 5.625f;  // world units of the layout's width
    std::vector<Ref<Object>> Spread;
    std::vector<Ref<Object>> Keep;

    void start() override;
    // How much wider than the layout the main camera's view is (1 when it is not wider).
    float spread() const;
};

}  // namespace sp
