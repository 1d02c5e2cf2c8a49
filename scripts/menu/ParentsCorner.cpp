/*
 * Runs a settings panel whose buttons all report through one message. At start the panel is
 * hidden, the language buttons are built and the stored levels applied; after that each press
 * opens, closes or makes a choice. A choice is written to the store first, because the levels are
 * then read back from there, and the buttons are redrawn last from the values in force.
 */
#include "ParentsCorner.h"

#include "CornerButton.h"
#include "CornerSettings.h"
#include "core/BatterySaver.h"
#include "core/Engine.h"
#include "core/FieldCodecs.h"
#include "core/Store.h"
#include "gate/ParentalGate.h"
#include "lang/Languages.h"
#include "sound/SoundManager.h"

namespace sp {
namespace {

constexpr float kFaded = 0.35f;  // the alpha of a choice not taken

// Goes down through every level, so a button nested inside a row object is found as well as a
// direct child.
void collectButtons(Object& o, std::vector<CornerButton*>& out) {
    if (auto* b = o.get<CornerButton>()) out.push_back(b);
    for (size_t i = 0; i < o.childCount(); ++i) collectButtons(*o.child(i), out);
}

}  // namespace

void ParentsCorner::describe(Fields<ParentsCorner>& f) {
    f.field("Panel", &ParentsCorner::Panel);
    f.field("SoundState", &ParentsCorner::SoundState);
    f.field("SoundOn", &ParentsCorner::SoundOn);
    f.field("SoundOff", &ParentsCorner::SoundOff);
    f.field("LanguageButton", &ParentsCorner::LanguageButton);
    f.field("Languages", &ParentsCorner::Languages);
    f.field("LanguageSpacing", &ParentsCorner::LanguageSpacing);
    f.field("Hint", &ParentsCorner::Hint);
}

void ParentsCorner::bindMessages(MessageTable<ParentsCorner>& t) { t.on("CornerButtonDown", &ParentsCorner::CornerButtonDown); }

void ParentsCorner::start() {
    Panel->setActive(false);
    makeLanguageButtons();
    applyLevels();
}

bool ParentsCorner::isOpen() const { return Panel && Panel->activeSelf(); }

void ParentsCorner::makeLanguageButtons() {
    if (!LanguageButton || !Languages) return;
    const auto& books = service<sp::Languages>().books();
    for (size_t i = 0; i < books.size(); ++i) {
        // Columns run -1, 0, 1 and rows go downwards: with the default spacing, i = 5 gives column
        // 1, row 1 and the offset (1.6, -0.75). The cast comes before the subtraction because i %
        // 3 is unsigned and 0 - 1 would wrap.
        float column = static_cast<float>(i % 3) - 1, row = static_cast<float>(i / 3);
        // Made at its offset and then put under the row's object, whose local place it keeps.
        Object* button = instantiate(*LanguageButton, {column * LanguageSpacing.x, -row * LanguageSpacing.y, 0});
        button->setParent(&*Languages);
        button->setActive(true);
        button->require<CornerButton>().Value = books[i].id;
        if (button->childCount() > 0) button->child(0)->require<TextLabel>().text = books[i].name;
    }
}

void ParentsCorner::CornerButtonDown(Object* pressed) {
    CornerButton* button = pressed ? pressed->get<CornerButton>() : nullptr;
    if (!button) return;
    if (button->Setting == "Open") return askToOpen();
    if (button->Setting == "Close") return close();
    // Any other Setting is taken as a store key without a check, so a misspelt one in the scene is
    // stored under that name.
    choose(*button);
}

void ParentsCorner::askToOpen() {
    // The callback holds a Ref and tests it instead of capturing this, so an answer that comes
    // after the corner is gone does nothing.
    Ref<ParentsCorner> self(this);
    auto openIt = [self]() mutable {
        if (self) self->open();
    };
    service<ParentalGate>().request("parents' corner", openIt);
}

void ParentsCorner::open() {
    Panel->setActive(true);
    if (Hint) Hint->setActive(false);
    // Redrawn at each opening, so a mute touch made while the panel was closed shows now.
    refresh();
}

void ParentsCorner::close() {
    Panel->setActive(false);
    if (Hint) Hint->setActive(true);
}

// The volumes and the voice have no branch of their own: they take effect through applyLevels,
// which reads the value just stored.
void ParentsCorner::choose(const CornerButton& button) {
    const std::string& s = button.Setting;
    store().setInt(s, button.Value);
    if (s == CornerSettings::kLanguage) {
        sp::Languages& languages = service<sp::Languages>();
        // An id without a phrase book leaves the current language as it is, though the id is
        // already stored.
        if (const PhraseBook* book = languages.findById(button.Value)) languages.setCurrent(book->code);
    } else if (s == CornerSettings::kGate) {
        service<ParentalGate>().setEnabled(button.Value == CornerSettings::kGateOn);
    } else if (s == CornerSettings::kBatterySaver) {
        service<BatterySaver>().setOn(button.Value == CornerSettings::kSaverOn);
    }
    applyLevels();
    refresh();
}

void ParentsCorner::applyLevels() {
    SoundManager* sound = SoundManager::instance.tryGet();
    // Without a sound manager the choices stay in the store and nothing is applied.
    if (!sound) return;
    sound->MusicLevel = CornerSettings::gain(CornerSettings::step(store(), log(), CornerSettings::kMusic));
    sound->EffectsLevel = CornerSettings::gain(CornerSettings::step(store(), log(), CornerSettings::kEffects));
    sound->VoiceLevel = CornerSettings::gain(CornerSettings::step(store(), log(), CornerSettings::kVoice));
    sound->VoiceOn = CornerSettings::voiceOn(store(), log());
    // Comes after the assignments so that it works with the new MusicLevel.
    sound->applyMusicLevel();
}

// The value in force for a setting, as the panel shows it.
int ParentsCorner::current(const std::string& setting) {
    // The sense is inverted: 1 means the voice is off. With no sound manager the voice shows as
    // on.
    if (setting == CornerSettings::kVoiceOff) return SoundManager::instance && !SoundManager::instance->VoiceOn ? 1 : 0;
    // Asks the service, not the store, so a language is marked even when none was ever chosen.
    if (setting == CornerSettings::kLanguage) return service<sp::Languages>().current().id;
    if (setting == CornerSettings::kGate) {
        return service<ParentalGate>().enabled() ? CornerSettings::kGateOn : CornerSettings::kGateOff;
    }
    if (setting == CornerSettings::kBatterySaver) {
        return service<BatterySaver>().on() ? CornerSettings::kSaverOn : CornerSettings::kSaverOff;
    }
    // A volume never chosen shows as step 3, the same step that CornerSettings::step gives for a
    // missing key.
    return store().hasKey(setting) ? store().getInt(setting) : CornerSettings::kSteps;
}

void ParentsCorner::refresh() {
    std::vector<CornerButton*> buttons;
    collectButtons(*Panel, buttons);
    for (CornerButton* b : buttons) {
        // Close stands for no value, so it is left out of the comparison and keeps its own alpha.
        if (b->Setting == "Close") continue;
        // With the effects at step 2, the button of Value 2 gets alpha 1 and those of 1 and 3 get
        // 0.35.
        float alpha = b->Value == current(b->Setting) ? 1 : kFaded;
        if (auto* sr = b->object().get<SpriteRenderer>()) sr->color.a = alpha;
        for (size_t i = 0; i < b->object().childCount(); ++i) {
            if (auto* label = b->object().child(i)->get<TextLabel>()) label->color.a = alpha;
        }
    }
    if (SoundState) SoundState->require<SpriteRenderer>().sprite = store().getInt("Sound") == 1 ? SoundOff : SoundOn;
}

}  // namespace sp
