#include "TalkVoice.h"

#include <cctype>

#include "core/Components.h"
#include "core/Engine.h"
#include "core/FieldCodecs.h"
#include "VoicePacing.h"
#include "lang/Languages.h"
#include "sound/SoundManager.h"

namespace sp {
namespace {

bool saidSilent = false;  // the info line about missing voice files, once a run
constexpr double kOneVoice = 1.0;  // seconds within which the same line is said once

}  // namespace

void TalkVoice::describe(Fields<TalkVoice>&) {}
void TalkVoice::bindMessages(MessageTable<TalkVoice>&) {}

std::string TalkVoice::clipName(const std::string& line1, const std::string& line2) {
    std::string name = "voice";
    bool gap = true;
    for (char c : line1 + " " + line2) {
        auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u)) {
            if (gap) name += '_';
            name += static_cast<char>(std::tolower(u));
            gap = false;
        } else {
            gap = true;
        }
    }
    return name;
}

const std::string& TalkVoice::line(size_t child) {
    static const std::string kNone;
    Object* o = child < object().childCount() ? object().child(child) : nullptr;
    TextLabel* label = o ? o->get<TextLabel>() : nullptr;
    return label ? label->text : kNone;
}

// The bubble's text is set in the call that made it, before it starts.
void TalkVoice::start() { speak(); }

// Compares the text as written, so a frame without a rewrite builds no name.
void TalkVoice::update() {
    if (line(0) != text1_ || line(1) != text2_) speak();
}

// Another bubble that has just said the same line (a rewrite reaches every floating bubble).
bool TalkVoice::saidByAnother(const std::string& clip) const {
    for (Object* o : world().findAllWithTag("Talk")) {
        auto* other = o == &object() ? nullptr : o->get<TalkVoice>();
        if (other && other->spoken_ == clip && time().time - other->spokeAt_ < kOneVoice) return true;
    }
    return false;
}

void TalkVoice::speak() {
    text1_ = line(0);
    text2_ = line(1);
    std::string name = clipName(text1_, text2_);
    if (name == spoken_) return;  // rewritten to words that name the same clip
    spoken_ = name;
    if (!waiting_) startSequence(SayAtEndOfFrame());
}

// A bubble destroyed in the frame that made or rewrote it (touching a finished paw clears every
// floating bubble right after rewriting it) says nothing: only those still there at the end of
// the frame speak, and the voice pacing hears only of those.
Sequence TalkVoice::SayAtEndOfFrame() {
    waiting_ = true;
    co_await endOfFrame();
    waiting_ = false;
    if (object().destroyPending()) co_return;
    const std::string name = spoken_;
    if (saidByAnother(name)) co_return;
    if (VoicePacing::instance && !VoicePacing::instance->maySay(name)) co_return;
    spokeAt_ = time().time;
    AudioClip clip = engine().assets().optionalClip(service<Languages>().voiceClip(name));
    if (clip.empty()) {
        if (!saidSilent) log().info("The kitten's voice was not built (no espeak-ng): her talk bubbles stay silent");
        saidSilent = true;
        co_return;
    }
    AudioSource& voice = object().require<AudioSource>();
    voice.clip = clip;
    if (SoundManager::instance) SoundManager::instance->PlayVoiceIfOn(voice);
}

}  // namespace sp
