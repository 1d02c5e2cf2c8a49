// The dress-up stage: three buttons (hat, goggles, pendant), each a ToolButton whose OnClick is
// this object or an ancestor. Every touch puts the next item of its kind on the kitten (the
// holder's sprite) and shows on the button's icon the item the following touch will bring:
// with n items the kitten wears 0, 1, ..., n - 1, 0, ... and the icon always shows the next.
// The three kinds are independent. The object stays inactive until the style panel opens; 5 s
// after it starts, GameOverPanel is shown.
//
// An empty list of items gives one error line naming it, and its button does nothing.
#pragma once

#include <vector>

#include "core/Behaviour.h"
#include "core/Fields.h"

namespace sp {

class StyleManager : public Behaviour {
public:
    static constexpr const char* kTypeName = "StyleManager";
    static void describe(Fields<StyleManager>& f);
    static void bindMessages(MessageTable<StyleManager>& t);

    Ref<Object> HatHolder;  // a SpriteRenderer: the hat being worn
    std::vector<Sprite> HatObjs;
    Ref<Object> GogglesHolder;
    std::vector<Sprite> GogglesObjs;
    Ref<Object> PendantHolder;
    std::vector<Sprite> PendantObjs;
    Ref<Object> HatIcon;  // a SpriteRenderer on the button: the next hat
    Ref<Object> GogglesIcon;
    Ref<Object> PendantIcon;
    Ref<Object> GameOverPanel;

    void start() override;
    void HatButtonMouseDown();
    void GogglesButtonMouseDown();
    void PendantButtonMouseDown();

private:
    Sequence ShowGameOverPanel();
    void putOnNext(const char* kind, Object& holder, const std::vector<Sprite>& items, int& index, Object& icon);

    int CurrentHatIndex = 0;  // the item the next touch puts on
    int CurrentGogglesIndex = 0;
    int CurrentPendantIndex = 0;
};

}  // namespace sp
