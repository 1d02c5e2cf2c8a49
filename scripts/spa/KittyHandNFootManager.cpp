/*
 * Runs the nail care of the spa as a cycle over four paws, driven by touch and collision messages
 * and by sequences that span many frames. A touch enlarges a paw and readies either the cutter or
 * the polish; contact with the cutter plays the cutting, which then readies the polish; a bottle
 * or the close button leads to PrepareForNextNailCut, which shrinks the paw and points at the next
 * one. CurrentHand carries the chosen paw between these steps, and StopTouchOnHand blocks another
 * choice until the cycle ends. Once all four paws have had their turn, the face powder follows.
 */
#include "KittyHandNFootManager.h"

#include "common/BubbleWaterTalkMoving.h"
#include "common/ListItem.h"
#include "common/ToolButton.h"
#include "common/ToolLook.h"
#include "core/Animator.h"
#include "core/Components.h"
#include "core/Engine.h"
#include "core/FieldCodecs.h"
#include "physics/Physics2D.h"
#include "sound/SoundManager.h"

namespace sp {
namespace {

constexpr const char* kOwner = "KittyHandNFootManager";
constexpr float kCurtainTopWait = 2.5f;
constexpr float kTalkDelay = 0.2f, kTalkPeriod = 5.5f;
constexpr float kBodyFadedAlpha = 0.35f;
constexpr float kGrownScale = 0.75f, kGrowSpeed = 2, kGrownCloseEnough = 0.1f;
constexpr float kRightHandPlaceWait = 0.2f, kPlaceWait = 0.25f, kCutWait = 0.75f;
constexpr float kNailCutScale = 0.75f;
constexpr float kGlideSpeed = 5, kHomeCloseEnough = 0.1f;
constexpr float kSparkleWait = 0.55f, kSparkleStep = 0.25f;
constexpr Vec3 kSparkleShift{0.03f, -0.1f, -0.2f};
constexpr float kShrinkSpeed = 5, kShrunkCloseEnough = 0.01f;
constexpr int kNails = 3;

// Looked up at each call instead of being cached, so it follows whichever manager `instance`
// refers to. That manager must have started before the first use.
SoundManager& sound() { return *SoundManager::instance; }

void setLines(Object& bubble, const std::string& line1, const std::string& line2) {
    childItem(bubble, 0, kOwner, "first talk line").require<TextLabel>().text = line1;
    childItem(bubble, 1, kOwner, "second talk line").require<TextLabel>().text = line2;
}

// The path is paw object, its child 0 (the picture), then the picture's child n. The nails must
// therefore be the picture's first three children, in the order they are to be cut.
Object& nailOf(Object& pawObject, int n) {
    Object& picture = childItem(pawObject, 0, kOwner, "paw picture");
    return childItem(picture, static_cast<size_t>(n), kOwner, "nail");
}

Vec3 at(Vec2 p) { return {p.x, p.y, 0}; }

}  // namespace

// What differs between the four paws: the fields that belong to each, and what a touch does.
using K = KittyHandNFootManager;

// The members are pointers to fields of the manager, so one routine can serve all paws by writing
// this->*paw.field.
struct KittyHandNFootManager::Paw {
    const char* name;
    Ref<Object> K::*object;
    // Set at the paw's first touch. It sends later touches straight to the polish and also marks
    // the paw as visited when the next one is looked for.
    bool K::*polishOnly;
    // True while contact with the cutter may still start the cutting of this paw.
    bool K::*collide;
    std::vector<Vec2> K::*cutterPos;
    // Handed to listItem together with the list, to name it in the lookup.
    const char* cutterPosField;
    Vec3 K::*cutterRot;
    bool turnsHandIcon;  // legs leave the hand icon's rotation as it is
    float handIconZ;
    bool rewritesTalk;  // a touch on the right leg leaves the talk lines alone
    bool holdsFirstNail;  // the right hand: placed late, held by the every-frame step
};

// In the order the tap hint looks for the next paw (and HandTapPos lists them).
const KittyHandNFootManager::Paw KittyHandNFootManager::kPaws[kPawCount] = {
    {"LeftHand", &K::LeftHandCollider, &K::LeftHandPolishModeOnly, &K::LeftHandCollide, &K::CutterLeftHandPos,
     "CutterLeftHandPos", &K::CutterLeftHandRot, true, 45, true, false},
    {"RightHand", &K::RightHandCollider, &K::RightHandPolishModeOnly, &K::RightHandCollide, &K::CutterRightHandPos,
     "CutterRightHandPos", &K::CutterRightHandRot, true, -25, true, true},
    {"LeftLeg", &K::LeftLegCollider, &K::LeftLegPolishModeOnly, &K::LeftLegCollide, &K::CutterLeftLegPos,
     "CutterLeftLegPos", &K::CutterLeftLegRot, false, 0, true, false},
    {"RightLeg", &K::RightLegCollider, &K::RightLegPolishModeOnly, &K::RightLegCollide, &K::CutterRightLegPos,
     "CutterRightLegPos", &K::CutterRightLegRot, false, 0, false, false},
};

Ref<KittyHandNFootManager> KittyHandNFootManager::instance =
    Ref<KittyHandNFootManager>::named("KittyHandNFootManager", "instance");

// The registered names are plain strings, so renaming a C++ member does not change the name it is
// registered under.
void KittyHandNFootManager::describe(Fields<KittyHandNFootManager>& f) {
    using K = KittyHandNFootManager;
    f.field("Talk", &K::Talk);
    f.field("Talk_Position", &K::Talk_Position);
    f.field("Colors", &K::Colors);
    f.field("LeftLegCollider", &K::LeftLegCollider);
    f.field("RightLegCollider", &K::RightLegCollider);
    f.field("LeftHandCollider", &K::LeftHandCollider);
    f.field("RightHandCollider", &K::RightHandCollider);
    f.field("NormalKitty", &K::NormalKitty);
    f.field("EyeAnim", &K::EyeAnim);
    f.field("HandIcon", &K::HandIcon);
    f.field("HandIconTap", &K::HandIconTap);
    f.field("NailCutter", &K::NailCutter);
    f.field("NailPolishIcon", &K::NailPolishIcon);
    f.field("FacePowderMirror", &K::FacePowderMirror);
    f.field("FacePowderBrush", &K::FacePowderBrush);
    f.field("Perfume", &K::Perfume);
    f.field("NailPolishPanel", &K::NailPolishPanel);
    f.field("CutterLeftHandPos", &K::CutterLeftHandPos);
    f.field("CutterRightHandPos", &K::CutterRightHandPos);
    f.field("CutterLeftLegPos", &K::CutterLeftLegPos);
    f.field("CutterRightLegPos", &K::CutterRightLegPos);
    f.field("CutterLeftHandRot", &K::CutterLeftHandRot);
    f.field("CutterRightHandRot", &K::CutterRightHandRot);
    f.field("CutterLeftLegRot", &K::CutterLeftLegRot);
    f.field("CutterRightLegRot", &K::CutterRightLegRot);
    f.field("NailPolishObjects", &K::NailPolishObjects);
    f.field("NailPolishColors", &K::NailPolishColors);
    f.field("HandTapPos", &K::HandTapPos);
    f.field("WhiteNails", &K::WhiteNails);
    f.field("FaceGlow", &K::FaceGlow);
    f.field("Star", &K::Star);
    f.field("PerfumeSpray", &K::PerfumeSpray);
    f.field("PowderEffect", &K::PowderEffect);
    f.field("LocketStar", &K::LocketStar);
    f.field("CurtainTassel", &K::CurtainTassel);
    f.field("CurtainClose", &K::CurtainClose);
    f.field("CurtainOpen", &K::CurtainOpen);
    f.field("StylePanel", &K::StylePanel);
    f.field("GameOverPanel", &K::GameOverPanel);
    f.field("FbLikeButton", &K::FbLikeButton);
    f.field("RestartButton", &K::RestartButton);
    f.field("RateButton", &K::RateButton);
    f.field("RatePanel", &K::RatePanel);
    f.field("CurtainTop", &K::CurtainTop);
    f.field("StyleManager", &K::StyleManager);
    f.field("DoneButton", &K::DoneButton);
    f.field("LastPanel", &K::LastPanel);
    f.field("SnapTransparentBG", &K::SnapTransparentBG);
    f.field("GameEndAnim", &K::GameEndAnim);
    // From here on come mostly values that the code itself rewrites during the visit.
    // CutterInitialPos and InitialHandScale, for example, are overwritten as soon as StartSpa
    // runs, whatever was set before.
    f.field("NailPolishType", &K::NailPolishType);
    f.field("LeftHandCollide", &K::LeftHandCollide);
    f.field("RightHandCollide", &K::RightHandCollide);
    f.field("LeftLegCollide", &K::LeftLegCollide);
    f.field("RightLegCollide", &K::RightLegCollide);
    f.field("CutterInitialPos", &K::CutterInitialPos);
    f.field("Talk1", &K::Talk1);
    f.field("Talk2", &K::Talk2);
    f.field("CurrentHand", &K::CurrentHand);
    f.field("InitialHandScale", &K::InitialHandScale);
    f.field("LeftHandPolishModeOnly", &K::LeftHandPolishModeOnly);
    f.field("RightHandPolishModeOnly", &K::RightHandPolishModeOnly);
    f.field("LeftLegPolishModeOnly", &K::LeftLegPolishModeOnly);
    f.field("RightLegPolishModeOnly", &K::RightLegPolishModeOnly);
    f.field("StopTouchOnHand", &K::StopTouchOnHand);
    f.field("ManipulateRightHand1stNail", &K::ManipulateRightHand1stNail);
    f.field("isProcessing", &K::isProcessing);
    f.field("destination", &K::destination);
}

void KittyHandNFootManager::bindMessages(MessageTable<KittyHandNFootManager>& t) {
    using K = KittyHandNFootManager;
    t.on("LeftHandMouseDown", &K::LeftHandMouseDown);
    t.on("RightHandMouseDown", &K::RightHandMouseDown);
    t.on("LeftLegMouseDown", &K::LeftLegMouseDown);
    t.on("RightLegMouseDown", &K::RightLegMouseDown);
    t.on("LeftHandCollisionEnter", &K::LeftHandCollisionEnter);
    t.on("RightHandCollisionEnter", &K::RightHandCollisionEnter);
    t.on("LeftLegCollisionEnter", &K::LeftLegCollisionEnter);
    t.on("RightLegCollisionEnter", &K::RightLegCollisionEnter);
    t.on("NailCutterMouseDown", &K::NailCutterMouseDown);
    t.on("NailPolishIconMouseDown", &K::NailPolishIconMouseDown);
    t.on("NailPolishMouseDown", &K::NailPolishMouseDown);
    t.on("FacePowderBrushMouseDown", &K::FacePowderBrushMouseDown);
    t.on("FacePowderBrushMouseUp", &K::FacePowderBrushMouseUp);
    t.on("FacePowderBrushCollisionStay", &K::FacePowderBrushCollisionStay);
    t.on("PerfumeMouseDown", &K::PerfumeMouseDown);
    t.on("PerfumeMouseUp", &K::PerfumeMouseUp);
    t.on("CurtainTasselMouseDown", &K::CurtainTasselMouseDown);
    t.on("BackButtonMouseDown", &K::BackButtonMouseDown);
    t.on("FbLikeButtonMouseDown", &K::FbLikeButtonMouseDown);
    t.on("FbLikeButtonMouseUp", &K::FbLikeButtonMouseUp);
    t.on("RestartButtonMouseDown", &K::RestartButtonMouseDown);
    t.on("RestartButtonMouseUp", &K::RestartButtonMouseUp);
    t.on("CloseButtonMouseDown", &K::CloseButtonMouseDown);
    t.on("DoneButtonMouseUp", &K::DoneButtonMouseUp);
    t.on("ShareButtonMouseUp", &K::ShareButtonMouseUp);
    t.on("SnapButtonMouseUp", &K::SnapButtonMouseUp);
    // Bound because invokeRepeating and cancelInvoke address it by this name.
    t.on("InitiateTalk", &K::InitiateTalk);
    t.on("SprayPerfume", &K::SprayPerfume);
    t.on("GameEndAnimation", &K::GameEndAnimation);
    // These two are started by name with an object as argument, so the strings must match those in
    // touchPaw and contactPaw. StartSpa and PrepareForNextNailCut are started by a direct call and
    // need no entry.
    t.sequence("MakeBigger", &K::MakeBigger);
    t.sequence("NailCuttingAnim", &K::NailCuttingAnim);
}

// --- Start, every frame, talk -------------------------------------------------------------------

void KittyHandNFootManager::start() {
    instance = this;
    startSequence(StartSpa());
}

Sequence KittyHandNFootManager::StartSpa() {
    // The cutter's place and the picture's scale are read before the first wait, while both are
    // still as the scene placed them. NailCuttingAnim later glides the cutter back to this place.
    Vec3 cutter = NailCutter->position();
    CutterInitialPos = {cutter.x, cutter.y};
    // The left hand's scale is the rest scale for all four paws: PrepareForNextNailCut shrinks
    // whichever picture was enlarged to it.
    Vec3 rest = childItem(*LeftHandCollider, 0, kOwner, "paw picture").localScale();
    InitialHandScale = {rest.x, rest.y};
    co_await seconds(kCurtainTopWait);
    CurtainTop->setActive(false);
    // The first bubble comes 2.5 + 0.2 = 2.7 s after the start and the next at 8.2 s, unless the
    // talk is rescheduled in between.
    invokeRepeating("InitiateTalk", kTalkDelay, kTalkPeriod);
}

void KittyHandNFootManager::update() {
    // While the flag is set, the cutter is put back on the right hand's first spot every frame, so
    // no other move of it lasts. NailCuttingAnim must clear the flag before it goes on to the
    // second nail.
    if (!ManipulateRightHand1stNail) return;
    NailCutter->setLocalPosition(at(listItem(CutterRightHandPos, 0, kOwner, "CutterRightHandPos")));
}

void KittyHandNFootManager::InitiateTalk() {
    Object* bubble = instantiate(*Talk, Talk_Position->position());
    bubble->add<BubbleWaterTalkMoving>();
    // One random index serves both lines, so they share a colour. Colors needs at least one entry.
    int k = random().range(0, static_cast<int>(Colors.size()));
    const Rgba& colour = listItem(Colors, static_cast<size_t>(k), kOwner, "Colors");
    childItem(*bubble, 0, kOwner, "first talk line").require<TextLabel>().color = colour;
    childItem(*bubble, 1, kOwner, "second talk line").require<TextLabel>().color = colour;
    // The words are copied into the bubble now. A later change of Talk1 and Talk2 reaches only
    // bubbles made after it, unless setLines is called on the existing ones, as touchPaw does.
    setLines(*bubble, Talk1, Talk2);
}

// Bubbles start again from now: the first 0.2 s from now, then every 5.5 s.
void KittyHandNFootManager::restartTalk() {
    // Cancelled first so that a schedule still running does not go on beside the new one.
    cancelInvoke("InitiateTalk");
    invokeRepeating("InitiateTalk", kTalkDelay, kTalkPeriod);
}

// --- Choosing a paw -----------------------------------------------------------------------------

void KittyHandNFootManager::LeftHandMouseDown() { touchPaw(kPaws[0]); }
// The indices follow the order of kPaws. Reordering that table means changing these eight handlers
// and HandTapPos with it.
void KittyHandNFootManager::RightHandMouseDown() { touchPaw(kPaws[1]); }
void KittyHandNFootManager::LeftLegMouseDown() { touchPaw(kPaws[2]); }
void KittyHandNFootManager::RightLegMouseDown() { touchPaw(kPaws[3]); }
void KittyHandNFootManager::LeftHandCollisionEnter(Object* coll) { contactPaw(kPaws[0], coll); }
void KittyHandNFootManager::RightHandCollisionEnter(Object* coll) { contactPaw(kPaws[1], coll); }
void KittyHandNFootManager::LeftLegCollisionEnter(Object* coll) { contactPaw(kPaws[2], coll); }
void KittyHandNFootManager::RightLegCollisionEnter(Object* coll) { contactPaw(kPaws[3], coll); }

// Starts the work on one paw: enlarges it, readies the right tool and takes the other paws, the
// eyes and the tap hint out of the way. PrepareForNextNailCut undoes this.
void KittyHandNFootManager::touchPaw(const Paw& paw) {
    // Set by MakeBigger and cleared at the end of PrepareForNextNailCut, so only one paw is worked
    // on at a time.
    if (StopTouchOnHand) return;
    Object& pawObject = *(this->*paw.object);
    CurrentHand = &pawObject;
    sound().PlayButtonSound();
    if (paw.rewritesTalk) {
        Talk1 = "Cut My";
        Talk2 = "Nails";
        // Bubbles already in the air get the new words too, instead of showing the old ones until
        // they are gone.
        for (Object* bubble : world().findAllWithTag("Talk")) setLines(*bubble, Talk1, Talk2);
    }
    startSequence("MakeBigger", &childItem(pawObject, 0, kOwner, "paw picture"));
    // Tested before it is set below. A paw whose flag is still false gets the cutter; touched
    // again after its turn, it finds the flag true and goes straight to the polish, so its nails
    // are not shortened twice.
    if (this->*paw.polishOnly) {
        MakeNailPolishIconReady();
    } else {
        HandIcon->setActive(true);
        if (paw.turnsHandIcon) HandIcon->setLocalEulerAngles({0, 0, paw.handIconZ});
        makeToolUsable(*NailCutter);
        NailCutter->require<ToolButton>().Draggable = true;
    }
    this->*paw.polishOnly = true;
    HandIconTap->setActive(false);
    for (const Paw& other : kPaws) {
        // A paw that is switched off can be neither touched nor hit by the cutter; showPaws brings
        // them all back.
        if (&other != &paw) (this->*other.object)->setActive(false);
    }
    setToolTint(*NormalKitty, kBodyFadedAlpha);
    EyeAnim->setActive(false);
}

void KittyHandNFootManager::contactPaw(const Paw& paw, Object* coll) {
    // Other colliders may touch a paw as well, so only an object tagged as the cutter counts, and
    // only while this paw still waits for its cut.
    if (!coll || coll->tag() != "NailCutter" || !(this->*paw.collide)) return;
    // Cleared before the animation starts, so a second contact cannot start another one for the
    // same paw.
    this->*paw.collide = false;
    startSequence("NailCuttingAnim", &*(this->*paw.object));
}

// The picture grows toward 0.75 whatever its rest scale; there is no final snap.
Sequence KittyHandNFootManager::MakeBigger(Object* picture) {
    Ref<Object> pic = picture;
    // Meows stay off, with the mouth hidden, until PrepareForNextNailCut allows them again.
    sound().CanPlayMeow = false;
    sound().OpenMouth->setActive(false);
    StopTouchOnHand = true;
    const Vec3 target{kGrownScale, kGrownScale, 0};
    for (;;) {
        Vec3 s = pic->localScale();
        Vec3 flat{s.x, s.y, 0};
        // The distance spans x and y together, so a picture growing evenly from 0.5 stops at about
        // 0.68: there each axis is 0.07 short, and 0.07 times the square root of 2 is about 0.1.
        if (distance(flat, target) < kGrownCloseEnough) break;
        // Each frame covers a share of the remaining way: 2 x 0.02 s = 4% at 50 frames per second.
        // The clamp keeps a very long frame from overshooting. The z scale becomes 0 with the
        // first step.
        pic->setLocalScale(lerp(flat, target, clamp01(kGrowSpeed * time().smoothDeltaTime)));
        co_await nextFrame();
    }
}

// --- Cutting ------------------------------------------------------------------------------------

void KittyHandNFootManager::NailCutterMouseDown() { HandIcon->setActive(false); }

// Finds the table row by object identity. For an object that is none of the paws it returns null,
// and NailCuttingAnim then skips the cuts but still brings the cutter home and readies the polish.
const KittyHandNFootManager::Paw* KittyHandNFootManager::pawOf(const Object& pawObject) const {
    for (const Paw& paw : kPaws) {
        if ((this->*paw.object).tryGet() == &pawObject) return &paw;
    }
    return nullptr;
}

// Takes the cutter out of the player's hand, visits the three nails, glides it home and hands over
// to the polish. The cuts take 3 x (0.25 + 0.75) = 3 s, and 0.2 s more on the right hand.
Sequence KittyHandNFootManager::NailCuttingAnim(Object* pawObject) {
    Ref<Object> obj = pawObject;
    // Keeps the paw from reacting to further contact during the cuts. PrepareForNextNailCut
    // switches the collider on again.
    obj->require<BoxCollider2D>().setEnabled(false);
    // From here on the sequence alone moves the cutter, so dragging has to stop first.
    NailCutter->require<ToolButton>().Draggable = false;
    // No new bubbles appear during the cutting; MakeNailPolishIconReady starts them again.
    cancelInvoke("InitiateTalk");
    CurrentHand = obj;
    if (const Paw* paw = pawOf(*obj)) {
        // This reference to the manager's own list is held across the waits below, so the list
        // must not be replaced or resized meanwhile. It needs one spot for each of the three
        // nails.
        const std::vector<Vec2>& spots = this->*paw->cutterPos;
        auto spot = [&](int n) { return at(listItem(spots, static_cast<size_t>(n), kOwner, paw->cutterPosField)); };
        if (paw->holdsFirstNail) co_await seconds(kRightHandPlaceWait);
        NailCutter->setLocalEulerAngles(this->*paw->cutterRot);
        // From now until the second nail, update keeps the cutter on this spot.
        if (paw->holdsFirstNail) ManipulateRightHand1stNail = true;
        NailCutter->setLocalPosition(spot(0));
        co_await seconds(kPlaceWait);
        for (int n = 0; n < kNails; ++n) {
            sound().PlayNailCutterSound();
            Object& nail = nailOf(*obj, n);
            // The scale is relative to the nail's own: 1 becomes 0.75 and 0.8 becomes 0.6.
            nail.setLocalScale(nail.localScale() * kNailCutScale);
            co_await seconds(kCutWait);
            // After the last nail there is no further spot to go to, so the highest index looked
            // up is 2.
            if (n + 1 < kNails) {
                // Without this, update would pull the cutter back to the first spot in the next
                // frame.
                if (paw->holdsFirstNail && n == 0) ManipulateRightHand1stNail = false;
                NailCutter->setLocalPosition(spot(n + 1));
                co_await seconds(kPlaceWait);
            }
        }
    }
    HandIcon->setActive(false);
    const Vec3 home = at(CutterInitialPos);
    // Ends on position alone, without a final snap. From 2 units away at 0.02 s a frame, each step
    // covers 10% of the rest, so 29 steps leave 0.094 units and about 5% of each starting angle.
    while (distance(NailCutter->localPosition(), home) >= kHomeCloseEnough) {
        float t = clamp01(kGlideSpeed * time().smoothDeltaTime);
        NailCutter->setLocalPosition(lerp(NailCutter->localPosition(), home, t));
        NailCutter->setLocalEulerAngles(lerp(NailCutter->localEulerAngles(), Vec3{0, 0, 0}, t));
        co_await nextFrame();
    }
    // Comes only after the glide, so the cutter is back in its place before the polish is offered.
    MakeNailPolishIconReady();
    fadeAndLockTool(*NailCutter, kFadedAlpha);
}

// --- Next paw -----------------------------------------------------------------------------------

void KittyHandNFootManager::showPaws(bool shown) {
    for (const Paw& paw : kPaws) (this->*paw.object)->setActive(shown);
}

// The common end of a paw's turn, reached from a bottle, from a bottle the lists do not cover and
// from the close button. It relies on CurrentHand still being the paw that was enlarged.
Sequence KittyHandNFootManager::PrepareForNextNailCut() {
    // The sparkles appear 0.55, 0.8 and 1.05 s after the call, and the shrinking begins at 1.3 s.
    co_await seconds(kSparkleWait);
    for (int n = 0; n < kNails; ++n) {
        Object* sparkle = instantiate(*Star, nailOf(*CurrentHand, n).position());
        // A nail at (1, 2, 0) gets its sparkle at (1.03, 1.9, -0.2).
        sparkle->setPosition(sparkle->position() + kSparkleShift);
        co_await seconds(kSparkleStep);
    }
    Ref<Object> picture = &childItem(*CurrentHand, 0, kOwner, "paw picture");
    const Vec3 rest{InitialHandScale.x, InitialHandScale.y, 0};
    // The limit is ten times finer than the one for growing, so the picture ends within 0.01 of
    // its rest scale although it is not snapped to it.
    while (distance(picture->localScale(), rest) >= kShrunkCloseEnough) {
        picture->setLocalScale(lerp(picture->localScale(), rest, clamp01(kShrinkSpeed * time().smoothDeltaTime)));
        co_await nextFrame();
    }
    // Released only after the shrinking. A touch accepted earlier would change CurrentHand and
    // enlarge a second paw while this one was still being finished.
    StopTouchOnHand = false;
    HandIconTap->setActive(true);
    sound().CanPlayMeow = true;
    showPaws(true);
    setToolTint(*NormalKitty, 1);
    EyeAnim->setActive(true);
    setToolTint(*NailPolishIcon, kSpaFadedAlpha);
    Talk1 = "Tap my";
    Talk2 = "Nails";
    // The picture's parent is the paw object, whose collider NailCuttingAnim switched off. For a
    // paw that went straight to the polish it was on already.
    picture->parent()->require<BoxCollider2D>().setEnabled(true);
    // Finds the first paw in table order that has not been touched yet. With the left hand and the
    // left leg done, the search stops at 1, the right hand, and the hint moves to HandTapPos[1].
    size_t next = 0;
    while (next < kPawCount && this->*kPaws[next].polishOnly) ++next;
    if (next < kPawCount) {
        HandIconTap->setLocalPosition(listItem(HandTapPos, next, kOwner, "HandTapPos"));
    } else {
        // Reached when all four flags are set. A paw touched again after that ends its turn here
        // once more.
        MakeFacePowderOn();
    }
    restartTalk();
}

// --- Polish -------------------------------------------------------------------------------------

void KittyHandNFootManager::MakeNailPolishIconReady() {
    sound().CanPlayMeow = false;
    sound().OpenMouth->setActive(false);
    makeToolUsable(*NailPolishIcon);
    Talk1 = "Color My";
    Talk2 = "Lights";
    cancelInvoke("InitiateTalk");
    // Bubbles with the earlier words are removed rather than rewritten, and the first with the new
    // words follows 0.2 s later.
    for (Object* bubble : world().findAllWithTag("Talk")) destroy(*bubble);
    invokeRepeating("InitiateTalk", kTalkDelay, kTalkPeriod);
}

void KittyHandNFootManager::NailPolishIconMouseDown() {
    // The last bottle or close press left "Exit" true. It is reset before the panel is shown, so
    // that the panel does not leave again at once.
    NailPolishPanel->require<Animator>().setBool("Exit", false);
    NailPolishPanel->setActive(true);
    // The talk rests while the panel is open; PrepareForNextNailCut restarts it whichever way the
    // panel is closed.
    cancelInvoke("InitiateTalk");
    fadeAndLockTool(*NailCutter, kSpaFadedAlpha);
    sound().PlayButtonSound();
}

void KittyHandNFootManager::NailPolishMouseDown(Object* bottle) {
    // A press without an object keeps the bottle chosen before.
    if (bottle) NailPolishType = bottle;
    NailPolishPanel->require<Animator>().setBool("Exit", true);
    // Keeps the icon from opening the panel again while this paw is being finished.
    setToolCollider(*NailPolishIcon, false);
    ColorNails();
    sound().PlayButtonSound();
}

// The colour of the first listed entry that is the bottle pressed. Everything is looked up before
// a nail changes. A bottle the lists do not cover (faulty content) is said once, as an error, and
// the visit goes on as after the panel's close button: nothing painted, the next-paw step runs.
void KittyHandNFootManager::ColorNails() {
    Object& bottle = *NailPolishType;
    size_t k = 0;
    while (k < NailPolishObjects.size() && NailPolishObjects[k].tryGet() != &bottle) ++k;
    // The two lists are matched by index, and the colours may be the shorter one. With three
    // bottles and two colours, the third bottle gives k = 2, which is in the first list but past
    // the end of the second.
    if (k == NailPolishObjects.size() || k >= NailPolishColors.size()) {
        log().error(k == NailPolishObjects.size()
                        ? "MissingReference: KittyHandNFootManager.NailPolishObjects does not list " + bottle.path() +
                              ": the nails stay as they were"
                        : "MissingReference: KittyHandNFootManager.NailPolishColors has no item " + std::to_string(k) +
                              " for " + bottle.path() + ": the nails stay as they were");
        startSequence(PrepareForNextNailCut());
        return;
    }
    const Rgba colour = NailPolishColors[k];
    SpriteRenderer* nails[kNails];
    for (int n = 0; n < kNails; ++n) {
        // Called for its check alone, the result being dropped: the sprites are read by plain
        // index further down.
        listItem(WhiteNails, static_cast<size_t>(n), kOwner, "WhiteNails");
        nails[n] = &nailOf(*CurrentHand, n).require<SpriteRenderer>();
    }
    for (int n = 0; n < kNails; ++n) nails[n]->sprite = WhiteNails[static_cast<size_t>(n)];
    for (int n = 0; n < kNails; ++n) nails[n]->color = colour;
    startSequence(PrepareForNextNailCut());
}

// The close button: as a bottle, but nothing is painted and no sound plays.
void KittyHandNFootManager::CloseButtonMouseDown() {
    NailPolishPanel->require<Animator>().setBool("Exit", true);
    setToolCollider(*NailPolishIcon, false);
    // The paw was marked as visited when it was touched, so closing the panel without painting
    // still moves the hint on to the next paw.
    startSequence(PrepareForNextNailCut());
}

// The face powder, the perfume, the ending, the spa's buttons and the snapshots are in
// KittyHandNFootManagerFinale.cpp.

}  // namespace sp
