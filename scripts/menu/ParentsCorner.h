// The parents' corner: a small gear on the home screen opens, behind the parental gate, a panel
// of the sound levels (music, effects, the kitten's voice: three steps each), the voice on or
// off, the language (one button a phrase book, in its own name), the gate itself on or off and
// the battery saver (core/BatterySaver.h) on or off. Every button is a CornerButton; the chosen
// one of each row is shown whole, the others faded. A choice is stored at once
// (CornerSettings.h) and applied to the sound manager, the languages, the gate and the battery
// saver; the stored levels are applied when the home screen starts. The panel also shows the
// home mute button's state, which it does not change. While it is open, a dim full-screen
// picture under it takes every touch meant for the home screen, and the child's idle hint is
// switched off.
#pragma once

#include <vector>

#include "core/Behaviour.h"
#include "core/Components.h"
#include "core/Fields.h"

namespace sp {

class CornerButton;

class ParentsCorner : public Behaviour {
public:
    static constexpr const char* kTypeName = "ParentsCorner";
    static void describe(Fields<ParentsCorner>& f);
    static void bindMessages(MessageTable<ParentsCorner>& t);

    Ref<Object> Panel;          // shown while the corner is open
    Ref<Object> SoundState;     // a SpriteRenderer showing SoundOn or SoundOff
    Sprite SoundOn;
    Sprite SoundOff;
    Ref<Object> LanguageButton;  // the template of a language's button (a TextLabel on its first child)
    Ref<Object> Languages;       // where the language buttons are made, in rows of three
    Vec2 LanguageSpacing{1.6f, 0.75f};
    Ref<Object> Hint;            // the child's idle hint, switched off while the panel is open

    void start() override;
    void CornerButtonDown(Object* button);
    bool isOpen() const;

private:
    void askToOpen();
    void open();
    void close();
    void choose(const CornerButton& button);
    void applyLevels();
    void makeLanguageButtons();
    void refresh();
    int current(const std::string& setting);
};

}  // namespace sp
