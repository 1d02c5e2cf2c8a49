/*
 * Runs the bath as a chain of tool stages driven by messages. A press starts the tool's sound or
 * effect and, the first time, switches the picture layers and locks the tool before it; drags
 * spawn particles and use up the stage; a release stops what the press started. Soap ends by spots
 * left, the other tools by CountTimer, which they share and which the towel's and dryer's first
 * press refills. Each finished stage calls GameManager to unlock the next step, up to the curtain
 * that loads the next scene. The static instances of GameManager, MaskCamera and SoundManager must
 * be set before a tool is touched.
 */
#include "BathManager.h"

#include "GameManager.h"
#include "MaskCamera.h"
#include "ads/Ads.h"
#include "common/BubbleWaterTalkMoving.h"
#include "common/ToolLook.h"
#include "core/Animator.h"
#include "core/Engine.h"
#include "core/FieldCodecs.h"
#include "physics/Physics2D.h"
#include "sound/SoundManager.h"

namespace sp {
namespace {

// The stages count steps of 1/60 s of game time while their tool is held: one a frame at 60 Hz,
// two at 30 fps, half of one at 120 Hz, so a stage lasts as long on any screen. The scene gives
// the shower's stage in seconds.
constexpr float kStepsPerSecond = 60;
constexpr float kTowelSeconds = 8;
constexpr float kDryerSeconds = 6;
// Seconds each spawner waits before it creates its object. As one spawn is pending at a time,
// steady dragging gives at most about five bubbles or drops a second, and two stars.
constexpr float kBubbleWait = 0.2f, kDropWait = 0.2f, kStarWait = 0.5f;
constexpr float kStarZ = 4;

SoundManager& sound() { return *SoundManager::instance; }
// The mask cuts holes only while a tool is set here; with null, a touch on the picture just logs a
// warning. That is why releases pass nullptr.
void setActiveTool(Object* tool) { MaskCamera::instance->CurrentCleaningTools = tool; }

}  // namespace

void BathManager::describe(Fields<BathManager>& f) {
    f.field("Soap", &BathManager::Soap);
    f.field("Shower", &BathManager::Shower);
    f.field("Towel", &BathManager::Towel);
    f.field("Dryer", &BathManager::Dryer);
    f.field("Bubble", &BathManager::Bubble);
    f.field("BubbleOnKitty", &BathManager::BubbleOnKitty);
    f.field("WaterDrop", &BathManager::WaterDrop);
    f.field("BigWaterDrop", &BathManager::BigWaterDrop);
    f.field("ShowerEffects", &BathManager::ShowerEffects);
    f.field("Smoke", &BathManager::Smoke);
    f.field("Star", &BathManager::Star);
    f.field("CountTimer", &BathManager::CountTimer);
    f.field("Curtain", &BathManager::Curtain);
    f.field("LocketStar", &BathManager::LocketStar);
    f.field("CurtainTassel", &BathManager::CurtainTassel);
    f.field("BubbleInitiateFlag", &BathManager::BubbleInitiateFlag);
    f.field("WaterDropInitiateFlag", &BathManager::WaterDropInitiateFlag);
    f.field("StarInitiateFlag", &BathManager::StarInitiateFlag);
    f.field("OnShowerFirstTime", &BathManager::OnShowerFirstTime);
    f.field("OnTowelFirstTime", &BathManager::OnTowelFirstTime);
    f.field("OnDryerFirstTime", &BathManager::OnDryerFirstTime);
}

void BathManager::bindMessages(MessageTable<BathManager>& t) {
    t.on("SoapMouseDown", &BathManager::SoapMouseDown);
    t.on("SoapMouseUp", &BathManager::SoapMouseUp);
    t.on("SoapMouseDrag", &BathManager::SoapMouseDrag);
    t.on("SoapCollisionEnter", &BathManager::SoapCollisionEnter);
    t.on("ShowerMouseDown", &BathManager::ShowerMouseDown);
    t.on("ShowerMouseUp", &BathManager::ShowerMouseUp);
    t.on("ShowerMouseDrag", &BathManager::ShowerMouseDrag);
    t.on("TowelMouseDown", &BathManager::TowelMouseDown);
    t.on("TowelMouseUp", &BathManager::TowelMouseUp);
    t.on("TowelMouseDrag", &BathManager::TowelMouseDrag);
    t.on("DryerMouseDown", &BathManager::DryerMouseDown);
    t.on("DryerMouseUp", &BathManager::DryerMouseUp);
    t.on("DryerMouseDrag", &BathManager::DryerMouseDrag);
    t.on("CurtainTasselMouseDown", &BathManager::CurtainTasselMouseDown);
    t.on("BackButtonMouseDown", &BathManager::BackButtonMouseDown);
}

// Converts the scene's seconds once: 5 becomes 300 steps. Only the shower uses this value, since
// the towel and the dryer store theirs already multiplied.
void BathManager::start() { CountTimer *= kStepsPerSecond; }

float BathManager::heldSteps() const { return time().deltaTime * kStepsPerSecond; }

// An empty list ends in MissingReference, so the spawners need no check of their own.
Object& BathManager::pick(const std::vector<Ref<Object>>& templates) {
    int i = random().range(0, static_cast<int>(templates.size()));
    if (templates.empty()) throw MissingReference("MissingReference: BathManager has no templates to pick from");
    return *templates[static_cast<size_t>(i)];
}

// --- Soap ---------------------------------------------------------------------------------------

void BathManager::SoapMouseDown() {
    setActiveTool(&*Soap);
    sound().PlaySoapBubbleSound();
}

void BathManager::SoapMouseUp() {
    setActiveTool(nullptr);
    sound().SoapBubbleSound->stop();
}

void BathManager::SoapMouseDrag() {
    if (BubbleInitiateFlag) startSequence(InitiateBubbles());
}

// A spot touched turns into a bubble; the shower unlocks once one spot is left, which is the
// case in the frame the last spot is touched (its destruction waits for the end of the frame).
void BathManager::SoapCollisionEnter(Object* Coll) {
    if (Coll && Coll->tag() == "BubblesOnKitty") {
        instantiate(pick(Bubble), Coll->position());
        destroy(*Coll);
    }
    if (BubbleOnKitty->childCount() == 1) GameManager::instance->MakeShowerOn();
}

// --- Shower -------------------------------------------------------------------------------------

void BathManager::ShowerMouseDown() {
    // The flag is cleared on the first press, so picking the shower up again neither resets the
    // mask nor locks the soap a second time.
    if (OnShowerFirstTime) {
        FirstTimeOnShower();
        OnShowerFirstTime = false;
        Shower->require<Rigidbody2D>().isKinematic = false;
    }
    sound().PlayShowerSound();
    ShowerEffects->setActive(true);
    setActiveTool(&*Shower);
}

void BathManager::ShowerMouseUp() {
    ShowerEffects->setActive(false);
    setActiveTool(nullptr);
    sound().ShowerSound->stop();
}

void BathManager::ShowerMouseDrag() {
    Vec3 p = Shower->localPosition();
    // Keeps the shower inside its part of the bath: dragged to local x 2, it is put back to 1.5.
    // Depth is left as it was.
    Shower->setLocalPosition({std::clamp(p.x, -0.5f, 1.5f), std::clamp(p.y, -1.2f, 2.5f), p.z});
    if (WaterDropInitiateFlag) startSequence(InitiateWaterDrops());
    auto& drop = BigWaterDrop->require<SpriteRenderer>();
    drop.color.a += 0.05f;  // not clamped: the stored alpha keeps growing
    CountTimer -= heldSteps();
    // The count runs only during drags and goes on below zero, so this call repeats on each
    // further drag; MakeTowelOn has to bear that.
    if (CountTimer <= 0) GameManager::instance->MakeTowelOn();
}

void BathManager::FirstTimeOnShower() {
    GameManager::instance->ShowerFirstTime();
    fadeAndLockTool(*Soap);
    // The bubbles that replaced spots go; the drifting ones in the air stay.
    for (Object* o : world().findAllWithTag("Bubble")) {
        // Both kinds can carry the tag, so the component that InitiateBubbles adds is what tells a
        // drifting bubble from one that replaced a spot.
        if (!o->get<BubbleWaterTalkMoving>()) destroy(*o);
    }
}

// --- Towel --------------------------------------------------------------------------------------

void BathManager::TowelMouseDown() {
    if (OnTowelFirstTime) {
        FirstTimeOnTowel();
        OnTowelFirstTime = false;
        // 8 * 60 = 480 steps, replacing whatever the shower left at or below zero. Set on the
        // first press only, so letting go and grabbing the towel again continues the count.
        CountTimer = kTowelSeconds * kStepsPerSecond;
    }
    setActiveTool(&*Towel);
    sound().PlayTowelSound();
}

void BathManager::TowelMouseUp() {
    setActiveTool(nullptr);
    sound().TowelSound->stop();
}

void BathManager::TowelMouseDrag() {
    if (StarInitiateFlag) startSequence(InitiateStar());
    CountTimer -= heldSteps();
    if (CountTimer <= 0) GameManager::instance->MakeDryerOn();
}

void BathManager::FirstTimeOnTowel() {
    GameManager::instance->TowelFirstTime();
    fadeAndLockTool(*Shower);
}

// --- Dryer --------------------------------------------------------------------------------------

void BathManager::DryerMouseDown() {
    if (OnDryerFirstTime) {
        FirstTimeOnDryer();
        OnDryerFirstTime = false;
        CountTimer = kDryerSeconds * kStepsPerSecond;
        // Takes away the layer that TowelFirstTime switched on; its work is done once drying
        // begins.
        GameManager::instance->MaskKittyWater->setActive(false);
        LocketStar->setActive(true);
    }
    // Unlike the other three tools, the dryer is not passed to setActiveTool, so this press leaves
    // the mask's current tool unchanged.
    sound().PlayDryerSound();
    Smoke->setActive(true);
}

void BathManager::DryerMouseUp() {
    Smoke->setActive(false);
    sound().DryerSound->stop();
}

void BathManager::DryerMouseDrag() {
    CountTimer -= heldSteps();
    if (CountTimer <= 0) GameManager::instance->MakeNextSceneOn();
}

void BathManager::FirstTimeOnDryer() { fadeAndLockTool(*Towel); }

// --- Leaving ------------------------------------------------------------------------------------

void BathManager::CurtainTasselMouseDown() {
    ads().showInterstitial();
    CurtainTassel->require<Animator>().setBool("Down", true);
    Curtain->require<Animator>().setEnabled(true);
    Curtain->setActive(true);
    startSequence(LoadNextLevel());
}

void BathManager::BackButtonMouseDown() {
    // Goes to the scene just before this one in build order, for example from index 2 to 1.
    scenes().loadAsync(scenes().buildIndex() - 1);
    sound().PlayButtonSound();
}

Sequence BathManager::LoadNextLevel() {
    ads().hideBanner();
    // Leaves time for the curtain, set moving by CurtainTasselMouseDown, before the load is asked
    // for.
    co_await seconds(2.5f);
    scenes().loadAsync("Velvetnook");
}

// --- Spawners -----------------------------------------------------------------------------------

Sequence BathManager::InitiateBubbles() {
    // Lowered before the wait and raised after the spawn, so the drags in between start no second
    // sequence. At 60 fps the 0.2 s cover about 12 drag frames, which yield one bubble.
    BubbleInitiateFlag = false;
    co_await seconds(kBubbleWait);
    Object& tmpl = pick(Bubble);
    // Read after the wait, so the bubble appears where the soap is now and not where it was when
    // the sequence began.
    Vec3 at = Soap->position();
    at.x += random().range(-0.87f, 0.87f);
    Object* b = instantiate(tmpl, at);
    b->setTag("Bubble");
    b->add<BubbleWaterTalkMoving>();
    BubbleInitiateFlag = true;
}

Sequence BathManager::InitiateWaterDrops() {
    WaterDropInitiateFlag = false;
    co_await seconds(kDropWait);
    Object& tmpl = pick(WaterDrop);
    Vec3 at = Shower->position();
    // Both limits are negative, so drops appear to the left of the shower's position, the same
    // side to which GameManager shifts the cutting point.
    at.x += random().range(-0.87f, -0.1f);
    at.y += static_cast<float>(random().range(-1, 1));
    Object* d = instantiate(tmpl, at);
    d->setTag("WaterDrop");
    // One factor for all three axes keeps the drop's proportions: 0.5 turns a scale of 2 into 1 on
    // each.
    float s = random().range(0.25f, 1.0f);
    Vec3 scale = d->localScale();
    d->setLocalScale({scale.x * s, scale.y * s, scale.z * s});
    d->add<BubbleWaterTalkMoving>();
    WaterDropInitiateFlag = true;
}

Sequence BathManager::InitiateStar() {
    StarInitiateFlag = false;
    co_await seconds(kStarWait);
    Vec3 centre = Star->position();
    // With the template at x 1, stars land between 0.2 and 1.8; their depth comes from kStarZ, not
    // from the template.
    float x = centre.x + random().range(-0.8f, 0.8f);
    float y = centre.y + random().range(-0.8f, 0.8f);
    instantiate(*Star, {x, y, kStarZ});
    StarInitiateFlag = true;
}

}  // namespace sp
