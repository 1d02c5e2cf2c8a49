/*
 * Holds the bath's stage changes, which BathManager triggers as tools are used. start() publishes
 * the instance and begins the opening, after which only the soap responds. The Make...On methods
 * unlock the next tool or, at the end, show the curtain parts; the ...FirstTime methods swap the
 * kitten's layers and restart the mask for the tool just picked up. Unlocking and swapping are
 * separate because a tool may lie unlocked for a while before it is first pressed.
 */
#include "GameManager.h"

#include "MaskCamera.h"
#include "ads/Ads.h"
#include "common/ToolLook.h"
#include "core/Animator.h"
#include "core/Engine.h"
#include "core/FieldCodecs.h"

namespace sp {
namespace {

// The cutting point moves this many mask-camera units left while the shower works, so the water
// seems to fall from the shower head rather than from under the finger.
constexpr float kShowerCutShift = 4;

}  // namespace

Ref<GameManager> GameManager::instance = Ref<GameManager>::named("GameManager", "instance");

void GameManager::describe(Fields<GameManager>& f) {
    f.field("BathCleaningToolsParent", &GameManager::BathCleaningToolsParent);
    f.field("BathCleaningAnimTimer", &GameManager::BathCleaningAnimTimer);
    f.field("Soap", &GameManager::Soap);
    f.field("Shower", &GameManager::Shower);
    f.field("Towel", &GameManager::Towel);
    f.field("Dryer", &GameManager::Dryer);
    f.field("KittyClean", &GameManager::KittyClean);
    f.field("KittyBubble", &GameManager::KittyBubble);
    f.field("KittyWater", &GameManager::KittyWater);
    f.field("MaskKittyWater", &GameManager::MaskKittyWater);
    f.field("MaskKittyClean", &GameManager::MaskKittyClean);
    f.field("MaskKittyMud", &GameManager::MaskKittyMud);
    f.field("MaskKittyBubble", &GameManager::MaskKittyBubble);
    f.field("CurtainTassel", &GameManager::CurtainTassel);
    f.field("CurtainTop", &GameManager::CurtainTop);
}

void GameManager::bindMessages(MessageTable<GameManager>& t) {
    t.on("MakeShowerOn", &GameManager::MakeShowerOn);
    t.on("ShowerFirstTime", &GameManager::ShowerFirstTime);
    t.on("MakeTowelOn", &GameManager::MakeTowelOn);
    t.on("TowelFirstTime", &GameManager::TowelFirstTime);
    t.on("MakeDryerOn", &GameManager::MakeDryerOn);
    t.on("MakeNextSceneOn", &GameManager::MakeNextSceneOn);
    t.on("Showinters", &GameManager::Showinters);
}

void GameManager::start() {
    // BathManager dereferences this without a check, so no stage call may come before this start()
    // has run.
    instance = this;
    startSequence(InitialBathAnimAndSoapAvailable());
}

Sequence GameManager::InitialBathAnimAndSoapAvailable() {
    co_await seconds(BathCleaningAnimTimer);
    BathCleaningToolsParent->require<Animator>().setEnabled(false);
    setToolCollider(*Soap, true);
    setToolCollider(*Shower, false);
    setToolCollider(*Towel, false);
    setToolCollider(*Dryer, false);
    setToolTint(*Soap, 1);
    setToolTint(*Shower, kFadedAlpha);
    setToolTint(*Towel, kFadedAlpha);
    setToolTint(*Dryer, kFadedAlpha);
}

// Can run more than once: SoapCollisionEnter calls it on every contact while one spot is left.
void GameManager::MakeShowerOn() {
    ads().showBanner(BannerSize::Smart, BannerPosition::Bottom);
    makeToolUsable(*Shower);
}

void GameManager::ShowerFirstTime() {
    KittyClean->setActive(true);
    MaskKittyBubble->setActive(true);
    KittyBubble->setActive(false);
    MaskKittyClean->setActive(false);
    MaskKittyMud->setActive(false);
    // Makes MaskCamera clear its texture after its next render, before it cuts again, so holes
    // rubbed by the soap do not show up in the shower's layers.
    MaskCamera::instance->firstFrame = true;
    // MaskCamera subtracts this from the touch: at x 0.5 the hole moves from 12/16 of the
    // picture's width to 8/16.
    MaskCamera::instance->OffsetX = kShowerCutShift;
}

void GameManager::MakeTowelOn() { makeToolUsable(*Towel); }

void GameManager::TowelFirstTime() {
    KittyWater->setActive(false);
    MaskKittyBubble->setActive(false);
    MaskKittyWater->setActive(true);
    MaskCamera::instance->firstFrame = true;
    MaskCamera::instance->OffsetX = 0;
}

void GameManager::MakeDryerOn() { makeToolUsable(*Dryer); }

void GameManager::MakeNextSceneOn() {
    CurtainTassel->setActive(true);
    CurtainTop->setActive(true);
    // Must name the same scene as BathManager::LoadNextLevel, or the reading ahead is of no use to
    // that load.
    scenes().readAhead("Velvetnook");  // the spa's pictures are read while the tassel waits
}

void GameManager::Showinters() { ads().showInterstitial(); }

}  // namespace sp
