// The kitten says what her talk bubble says. It sits on the talk bubble's template, so each
// bubble the spa makes starts one: the text of the labels on the bubble's first two children
// names the voice clip, "voice_" and the words in lower case joined by "_" ("Cut My" / "Nails"
// is voice_cut_my_nails; in another language the same name in its folder, es/voice_cut_my_nails,
// see lang/Languages.h), played on the bubble's own AudioSource through the sound manager, so
// it is silent while sound is off and ends when the bubble is removed. A floating bubble whose
// lines are rewritten says the new ones; bubbles rewritten together speak as one. A bubble
// speaks at the end of the frame, and only if it is still there then; with a VoicePacing in
// the scene, only when that lets it (a line when its stage starts, again after a long quiet).
//
// The voice files are rendered at build time, and only where espeak-ng is installed; without
// one the bubble stays silent, and the first such bubble of a run says so in one info line.
#pragma once

#include <string>

#include "core/Behaviour.h"
#include "core/Fields.h"

namespace sp {

class TalkVoice : public Behaviour {
public:
    static constexpr const char* kTypeName = "TalkVoice";
    static void describe(Fields<TalkVoice>& f);
    static void bindMessages(MessageTable<TalkVoice>& t);

    void start() override;
    void update() override;  // a bubble whose text is rewritten says its new lines

    // "voice_cut_my_nails" for "Cut My" / "Nails": letters and digits kept, in lower case, every
    // other run of characters one "_".
    static std::string clipName(const std::string& line1, const std::string& line2);

private:
    const std::string& line(size_t child);
    void speak();
    Sequence SayAtEndOfFrame();
    bool saidByAnother(const std::string& clip) const;

    std::string text1_, text2_;  // the lines said last, as written
    std::string spoken_;         // their clip name
    double spokeAt_ = -1e30;  // game time it was said at
    bool waiting_ = false;    // a saying waits for the end of this frame
};

}  // namespace sp
