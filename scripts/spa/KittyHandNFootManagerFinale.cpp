// KittyHandNFootManager, the later stages of the visit: face powder and perfume, the curtain and
// the style panel, Done with the end animation, the spa's back, like and restart buttons, and
// snapshots with sharing. Nail care is in KittyHandNFootManager.cpp.
#include "KittyHandNFootManager.h"

#include "ads/Ads.h"
#include "common/ListItem.h"
#include "common/ToolLook.h"
#include "core/Animator.h"
#include "core/Components.h"
#include "core/Engine.h"
#include "links/LinkSettings.h"
#include "links/Links.h"
#include "photos/Share.h"
#include "photos/SnapshotTaker.h"
#include "physics/Physics2D.h"
#include "sound/SoundManager.h"

namespace sp {
namespace {

constexpr const char* kOwner = "KittyHandNFootManager";
constexpr float kGlowDone = 0.95f;  // FaceGlow[1]'s alpha that opens the perfume
constexpr float kSprayDelay = 0.5f, kSprayPeriod = 1, kSprayLife = 2.5f;
constexpr float kCurtainClosed = 4, kStylePanelWait = 2.5f;
constexpr float kEndAnimDelay = 0.2f, kEndAnimPeriod = 1.5f, kEndAnimDepth = 4.5f;
constexpr float kPressScale = 0.75f;
constexpr float kReleaseScale = 1.4f;  // not 1 / 0.75: each press and release grows the button by 5%
constexpr float kReleaseWait = 0.5f;
constexpr float kSnapFlash = 0.1f, kSnapFlashLength = 0.125f, kShareFlashLength = 0.2f;

SoundManager& sound() { return *SoundManager::instance; }

void scaleBy(Object& o, float factor) { o.setLocalScale(o.localScale() * factor); }

}  // namespace

// --- Face powder and perfume --------------------------------------------------------------------

// The powder stage begins: mirror and brush light up, the paws can no longer be chosen, the
// bubble asks for the brush and the glows can be rubbed. The hand icon gets its powder mode but
// stays hidden: the mirror's hint shows where to start.
void KittyHandNFootManager::MakeFacePowderOn() {
    childItem(*FacePowderMirror, 0, kOwner, "mirror hint").setActive(true);
    setToolTint(*FacePowderMirror, 1);
    setToolTint(*FacePowderBrush, 1);
    HandIconTap->setActive(false);
    Talk1 = "Brush my";
    Talk2 = "Mouth";
    for (Ref<Object>* paw : {&LeftHandCollider, &RightHandCollider, &LeftLegCollider, &RightLegCollider}) {
        (*paw)->require<BoxCollider2D>().setEnabled(false);
    }
    Animator& hint = HandIcon->require<Animator>();
    hint.setBool("PowderMode", true);
    hint.setEnabled(true);
    setToolCollider(*FacePowderBrush, true);
    for (Ref<Object>& glow : FaceGlow) glow->require<BoxCollider2D>().setEnabled(true);
}

void KittyHandNFootManager::FacePowderBrushMouseDown() {
    brushHeld_ = true;
    childItem(*FacePowderMirror, 0, kOwner, "mirror hint").setActive(false);
    cancelInvoke("InitiateTalk");  // no more bubbles in this scene
}

void KittyHandNFootManager::FacePowderBrushMouseUp() {
    brushHeld_ = false;
    if (PowderEffect->activeSelf()) PowderEffect->setActive(false);
}

// Each physics step of contact adds one smoothed frame time to the glow's alpha, unclamped. The
// powder shows only while the brush is held: its glide home after a release still touches the
// glows, and leaves the powder hidden.
void KittyHandNFootManager::FacePowderBrushCollisionStay(Object* coll) {
    Object& first = *listItem(FaceGlow, 0, kOwner, "FaceGlow");
    Object& second = *listItem(FaceGlow, 1, kOwner, "FaceGlow");
    if (coll && (coll == &first || coll == &second)) {
        coll->require<SpriteRenderer>().color.a += time().smoothDeltaTime;
        if (brushHeld_ && !PowderEffect->activeSelf()) PowderEffect->setActive(true);
    }
    if (second.require<SpriteRenderer>().color.a >= kGlowDone) MakePerfumeOpen();
}

void KittyHandNFootManager::MakePerfumeOpen() {
    makeToolUsable(*Perfume);
    LocketStar->setActive(true);
}

void KittyHandNFootManager::PerfumeMouseDown() {
    setToolCollider(*FacePowderBrush, false);
    setToolTint(*FacePowderBrush, kSpaFadedAlpha);
    setToolTint(*FacePowderMirror, kSpaFadedAlpha);
    invokeRepeating("SprayPerfume", kSprayDelay, kSprayPeriod);
}

// The nozzle is read at each spray, so the clouds follow the bottle when it is dragged.
void KittyHandNFootManager::SprayPerfume() {
    Object& nozzle = childItem(*Perfume, 0, kOwner, "perfume nozzle");
    Object* spray = instantiate(*PerfumeSpray, nozzle.position());
    spray->setLocalEulerAngles(nozzle.localEulerAngles());
    sound().PlayPerfumeSound();
    startSequence(DeleteSpray(spray));
}

Sequence KittyHandNFootManager::DeleteSpray(Object* spray) {
    Ref<Object> cloud = spray;
    co_await seconds(kSprayLife);
    if (cloud) destroy(*cloud);
}

void KittyHandNFootManager::PerfumeMouseUp() {
    cancelInvoke("SprayPerfume");
    CurtainTassel->setActive(true);
    CurtainTop->setActive(true);
    sound().PerfumeSound->stop();
}

// --- The curtain, the style panel and Done ------------------------------------------------------

void KittyHandNFootManager::CurtainTasselMouseDown() {
    CurtainTassel->require<Animator>().setBool("Down", true);
    CurtainClose->require<Animator>().setEnabled(true);
    CurtainClose->setActive(true);
    CurtainOpen->setActive(false);
    startSequence(LoadNextLevel());
}

// Loads no scene: the curtain reopens on the same one, with the tools gone.
Sequence KittyHandNFootManager::LoadNextLevel() {
    co_await seconds(kCurtainClosed);
    CurtainOpen->setActive(true);
    CurtainTassel->setActive(false);
    CurtainClose->setActive(false);
    startSequence(MakeStylePanelOpen());
}

Sequence KittyHandNFootManager::MakeStylePanelOpen() {
    NailCutter->setActive(false);
    Perfume->setActive(false);
    NailPolishIcon->setActive(false);
    FacePowderBrush->setActive(false);
    FacePowderMirror->setActive(false);
    co_await seconds(kStylePanelWait);
    CurtainTop->setActive(false);
    StylePanel->setActive(true);
    StyleManager->setActive(true);
}

void KittyHandNFootManager::DoneButtonMouseUp() {
    ads().showInterstitial();
    LastPanel->setActive(true);
    DoneButton->setActive(false);
    StylePanel->setActive(false);
    sound().PlayLastSound();
    invokeRepeating("GameEndAnimation", kEndAnimDelay, kEndAnimPeriod);  // until the scene goes
}

// x and y each -1 or 0; the template removes itself.
void KittyHandNFootManager::GameEndAnimation() {
    float x = static_cast<float>(random().range(-1, 1));
    float y = static_cast<float>(random().range(-1, 1));
    instantiate(*GameEndAnim, {x, y, kEndAnimDepth});
}

// --- Back, like and restart ---------------------------------------------------------------------

// During dress-up the spa starts over; otherwise back to the scene before it.
void KittyHandNFootManager::BackButtonMouseDown() {
    bool dressing = StylePanel->activeSelf();
    int here = scenes().buildIndex();
    scenes().loadAsync(dressing ? here : here - 1);
    sound().PlayButtonSound();
}

void KittyHandNFootManager::FbLikeButtonMouseDown() {
    scaleBy(*FbLikeButton, kPressScale);
    sound().PlayButtonSound();
}

void KittyHandNFootManager::FbLikeButtonMouseUp() { startSequence(FbLikeButtonUp()); }

Sequence KittyHandNFootManager::FbLikeButtonUp() {
    scaleBy(*FbLikeButton, kReleaseScale);
    co_await seconds(kReleaseWait);
    openLink(&LinkSettings::socialPage);
}

void KittyHandNFootManager::RestartButtonMouseDown() {
    scaleBy(*RestartButton, kPressScale);
    sound().PlayButtonSound();
}

// Opens the rating link at once; releasing it loads no scene.
void KittyHandNFootManager::RestartButtonMouseUp() {
    openLink(nullptr);
    startSequence(RestartButtonUp());
}

Sequence KittyHandNFootManager::RestartButtonUp() {
    scaleBy(*RestartButton, kReleaseScale);
    co_await seconds(kReleaseWait);
}

// A link of the run's settings (null: the rating link).
void KittyHandNFootManager::openLink(std::string LinkSettings::*which) {
    const LinkSettings& settings = linkSettings();
    links().open(which ? settings.*which : settings.ratingLink());
}

// --- Snapshots and sharing ----------------------------------------------------------------------

void KittyHandNFootManager::SnapButtonMouseUp() { startSequence(TakeSnap()); }
void KittyHandNFootManager::ShareButtonMouseUp() { startSequence(ShareScreenshot()); }

// A flash and a click like a camera; the flash is hidden again before the frame is read.
Sequence KittyHandNFootManager::TakeSnap() {
    co_await seconds(kSnapFlash);
    SnapTransparentBG->setActive(true);
    sound().PlayClickSound();
    co_await seconds(kSnapFlashLength);
    SnapTransparentBG->setActive(false);
    co_await endOfFrame();
    saveSnapshot();
}

Sequence KittyHandNFootManager::ShareScreenshot() {
    isProcessing = true;
    co_await seconds(kSnapFlash);
    SnapTransparentBG->setActive(true);
    sound().PlayClickSound();
    co_await seconds(kShareFlashLength);
    SnapTransparentBG->setActive(false);
    co_await endOfFrame();
    if (saveSnapshot() && !share().inEditor()) share().shareImage(destination);
    isProcessing = false;
}

// The frame as drawn, into the data folder; false when nothing was saved (the snapshots said why).
bool KittyHandNFootManager::saveSnapshot() {
    std::string path = snapshots().capture();
    if (path.empty()) return false;
    destination = path;
    return true;
}

}  // namespace sp
