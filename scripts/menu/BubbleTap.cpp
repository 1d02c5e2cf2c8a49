#include "BubbleTap.h"

#include "core/Engine.h"
#include "core/FieldCodecs.h"
#include "sound/SoundManager.h"

namespace sp {
namespace {

constexpr float kPopTime = 0.2f;  // seconds from the tap until the bubble is destroyed

}  // namespace

void BubbleTap::describe(Fields<BubbleTap>& f) { f.field("Star", &BubbleTap::Star); }

void BubbleTap::onTouchDown() {
    SoundManager::instance->PlayBubbleBlastSound();
    object().require<SpriteRenderer>().sprite = Sprite{};
    instantiate(*Star, object().position());
    startSequence(WaitForDestroy());
}

Sequence BubbleTap::WaitForDestroy() {
    co_await seconds(kPopTime);
    destroy(object());
}

}  // namespace sp
