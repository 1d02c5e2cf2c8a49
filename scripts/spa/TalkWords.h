// The talk bubble's words in the player's language. It sits on the talk bubble's template beside
// TalkVoice: the labels on the bubble's first two children keep the game's own lines ("Cut My" /
// "Nails"), which the spa and the voice read, and are drawn with the words of the current
// language in their place (TextLabel::shownText, from the Languages service). A rewrite of the
// lines, or a change of language, is shown from the next frame. Without the service, or in
// English, the game's own lines are drawn.
#pragma once

#include <string>

#include "core/Behaviour.h"
#include "core/Fields.h"

namespace sp {

class TalkWords : public Behaviour {
public:
    static constexpr const char* kTypeName = "TalkWords";
    static void describe(Fields<TalkWords>& f);
    static void bindMessages(MessageTable<TalkWords>& t);

    void start() override;
    void update() override;

private:
    void translate();
    std::string line1_, line2_, language_;  // what the words were last looked up for
};

}  // namespace sp
