/*
 * Draws a bubble's two lines in the current language by setting shownText and leaving text alone,
 * so text can still serve as the key for the next lookup. Both start and update go through
 * translate, which can run each frame.
 */
#include "TalkWords.h"

#include "core/Components.h"
#include "core/Engine.h"
#include "core/FieldCodecs.h"
#include "lang/Languages.h"

namespace sp {
namespace {

TextLabel* labelOf(Object& bubble, size_t child) {
    Object* o = child < bubble.childCount() ? bubble.child(child) : nullptr;
    return o ? o->get<TextLabel>() : nullptr;
}

}  // namespace

void TalkWords::describe(Fields<TalkWords>&) {}
void TalkWords::bindMessages(MessageTable<TalkWords>&) {}

void TalkWords::start() { translate(); }

void TalkWords::update() { translate(); }

// Looks up again only when the lines or the language changed since the last time.
void TalkWords::translate() {
    const Languages& languages = service<Languages>();
    TextLabel* first = labelOf(object(), 0);
    TextLabel* second = labelOf(object(), 1);
    // Nothing is remembered on this return, so the next update tries again.
    if (!first || !second) return;
    const std::string& language = languages.current().code;
    if (first->text == line1_ && second->text == line2_ && language == language_) return;
    line1_ = first->text;
    line2_ = second->text;
    language_ = language;
    auto words = languages.bubbleWords(line1_, line2_);
    // Both lines must come back unchanged; if one differs, both labels get the looked-up words.
    bool own = words[0] == line1_ && words[1] == line2_;
    first->shownText = own ? "" : words[0];
    second->shownText = own ? "" : words[1];
}

}  // namespace sp
