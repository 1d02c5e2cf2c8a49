// The share layer the game calls when sharing passes through the parental gate
// (ParentalGate.h): a request waits for the gate, then goes to the share layer behind it. With
// the gate off, or in the development editor, every call goes straight through.
//
//   GatedShare share(desktopShare, gate);
//   engine.setService<Share>(&share);
#pragma once

#include "ParentalGate.h"
#include "photos/Share.h"

namespace sp {

class GatedShare final : public Share {
public:
    GatedShare(Share& share, ParentalGate& gate) : share_(&share), gate_(gate) {}
    void setShare(Share& share) { share_ = &share; }
    bool inEditor() const override { return share_->inEditor(); }
    // True when the picture is there to share: shared now, or held by the gate.
    bool shareImage(const std::string& path) override;

private:
    Share* share_;
    ParentalGate& gate_;
};

}  // namespace sp
