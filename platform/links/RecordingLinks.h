// The link opener and link settings of a run that attached none (a test, a tool). Every address
// asked for is recorded, in order, accepted or not, and nothing is opened or logged; open()
// answers as an opener would (false for a refused address, Links.h). The settings are empty,
// so their links go nowhere.
//
//   engine.nullService<Links>().asked();   // {"https://example.org/", ...}
#pragma once

#include <string>
#include <vector>

#include "LinkSettings.h"
#include "Links.h"

namespace sp {

class RecordingLinks final : public Links {
public:
    bool open(const std::string& url) override {
        asked_.push_back(url);
        return classifyUrl(url) != UrlKind::Refused;
    }
    const std::vector<std::string>& asked() const { return asked_; }

private:
    std::vector<std::string> asked_;
};

}  // namespace sp
