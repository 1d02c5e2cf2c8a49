#include "VoicePacing.h"

#include "core/Engine.h"
#include "core/FieldCodecs.h"

namespace sp {

Ref<VoicePacing> VoicePacing::instance = Ref<VoicePacing>::named("VoicePacing", "instance");

void VoicePacing::describe(Fields<VoicePacing>& f) { f.field("RepeatAfter", &VoicePacing::RepeatAfter); }

void VoicePacing::start() { instance = this; }

// The input phase comes before the bubbles decide (at the end of the frame), so a touch in this
// frame already counts.
void VoicePacing::update() {
    if (input().touch().held) touchedAt_ = time().time;
}

bool VoicePacing::maySay(const std::string& clip) {
    const double now = time().time;
    if (input().touch().held) touchedAt_ = now;
    if (clip != line_) {
        line_ = clip;
        saidAt_ = now;
        return true;
    }
    if (now - saidAt_ < RepeatAfter || now - touchedAt_ < RepeatAfter) return false;
    saidAt_ = now;
    return true;
}

}  // namespace sp
