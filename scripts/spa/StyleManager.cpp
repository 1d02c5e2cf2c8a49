/*
 * Steps three sprite lists, one item for each button message. The message handlers differ only in
 * the list, holder, icon and index they hand to putOnNext, which advances the caller's own index
 * through a reference, so the kinds never share a position. The panel's delay runs in a separate
 * sequence begun by start, and no touch restarts or shortens it.
 */
#include "StyleManager.h"

#include "core/Components.h"
#include "core/FieldCodecs.h"
#include "core/Log.h"
#include "sound/SoundManager.h"

namespace sp {
namespace {

constexpr float kGameOverDelay = 5.0f;  // seconds from the start of the stage to the game-over panel

}  // namespace

void StyleManager::describe(Fields<StyleManager>& f) {
    f.field("HatHolder", &StyleManager::HatHolder);
    f.field("HatObjs", &StyleManager::HatObjs);
    f.field("GogglesHolder", &StyleManager::GogglesHolder);
    f.field("GogglesObjs", &StyleManager::GogglesObjs);
    f.field("PendantHolder", &StyleManager::PendantHolder);
    f.field("PendantObjs", &StyleManager::PendantObjs);
    f.field("HatIcon", &StyleManager::HatIcon);
    f.field("GogglesIcon", &StyleManager::GogglesIcon);
    f.field("PendantIcon", &StyleManager::PendantIcon);
    f.field("GameOverPanel", &StyleManager::GameOverPanel);
}

void StyleManager::bindMessages(MessageTable<StyleManager>& t) {
    t.on("HatButtonMouseDown", &StyleManager::HatButtonMouseDown);
    t.on("GogglesButtonMouseDown", &StyleManager::GogglesButtonMouseDown);
    t.on("PendantButtonMouseDown", &StyleManager::PendantButtonMouseDown);
}

void StyleManager::start() { startSequence(ShowGameOverPanel()); }

Sequence StyleManager::ShowGameOverPanel() {
    co_await seconds(kGameOverDelay);
    GameOverPanel->setActive(true);
}

void StyleManager::HatButtonMouseDown() { putOnNext("HatObjs", *HatHolder, HatObjs, CurrentHatIndex, *HatIcon); }

void StyleManager::GogglesButtonMouseDown() {
    putOnNext("GogglesObjs", *GogglesHolder, GogglesObjs, CurrentGogglesIndex, *GogglesIcon);
}

void StyleManager::PendantButtonMouseDown() {
    putOnNext("PendantObjs", *PendantHolder, PendantObjs, CurrentPendantIndex, *PendantIcon);
}

void StyleManager::putOnNext(const char* kind, Object& holder, const std::vector<Sprite>& items, int& index,
                             Object& icon) {
    // Must come before the indexing below, since even index 0 needs one item; the early return
    // also skips the button sound.
    if (items.empty()) {
        log().error(std::string("StyleManager: ") + kind + " is empty: nothing to put on");
        return;
    }
    // An index outside the list falls back to the first item, which keeps the subscript below in
    // range.
    if (index < 0 || index >= static_cast<int>(items.size())) index = 0;
    holder.require<SpriteRenderer>().sprite = items[static_cast<size_t>(index)];
    // With 3 items and index 2, the holder gets item 2, the index wraps to 0 and the icon shows
    // item 0. With a single item both show the same sprite.
    if (++index >= static_cast<int>(items.size())) index = 0;
    icon.require<SpriteRenderer>().sprite = items[static_cast<size_t>(index)];
    SoundManager::instance->PlayButtonSound();
}

}  // namespace sp
