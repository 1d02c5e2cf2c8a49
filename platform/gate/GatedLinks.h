// The link opener the game calls when links pass through the parental gate (ParentalGate.h):
// an accepted address waits for the gate, then goes to the opener behind it; a refused one goes
// there at once, to be refused as usual. With the gate off every call goes straight through.
//
//   GatedLinks links(desktopLinks, gate);
//   engine.setService<Links>(&links);
//   links.setOpener(webLinks);     // another opener behind the gate (the browser's)
#pragma once

#include "ParentalGate.h"
#include "links/Links.h"

namespace sp {

class GatedLinks final : public Links {
public:
    GatedLinks(Links& opener, ParentalGate& gate) : opener_(&opener), gate_(gate) {}
    void setOpener(Links& opener) { opener_ = &opener; }
    // True for an address that is accepted: opened now, or held by the gate.
    bool open(const std::string& url) override;

private:
    Links* opener_;
    ParentalGate& gate_;
};

}  // namespace sp
