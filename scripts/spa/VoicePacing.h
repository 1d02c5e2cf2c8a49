// Keeps the kitten's voice from nagging. The talk bubbles repeat every few seconds and each one
// would say its lines (TalkVoice); with a VoicePacing in the scene a line is said when its stage
// starts (a bubble's line differs from the line asked about before it) and again only once
// RepeatAfter seconds have passed both since it was last said and since the last touch. The
// bubbles themselves stay as they are; this only decides whether they speak.
//
//   { "name": "VoicePacing", "components": [ { "type": "VoicePacing" } ] }
//
// TalkVoice asks through `instance` (missing: every bubble speaks, as without pacing).
#pragma once

#include <string>

#include "core/Behaviour.h"
#include "core/Fields.h"

namespace sp {

class VoicePacing : public Behaviour {
public:
    static constexpr const char* kTypeName = "VoicePacing";
    static void describe(Fields<VoicePacing>& f);

    static Ref<VoicePacing> instance;

    float RepeatAfter = 15;  // seconds without a touch before a line is said again

    void start() override;
    void update() override;  // notes the touch

    // Whether a bubble that now reads the line named `clip` says it; a yes counts as said.
    bool maySay(const std::string& clip);

private:
    std::string line_;          // the line asked about last
    double saidAt_ = -1e30;     // game time it was last said at
    double touchedAt_ = -1e30;  // game time of the last frame a touch was held
};

}  // namespace sp
