// The spa scene's controller. It receives the messages of every spa tool (the four paws, the nail
// cutter, the polish icon and bottles, the polish panel's close button, and the later stages'
// tools and buttons), holds the whole state of the visit and drives the kitten's talk bubble.
//
// Nail care: a touched paw grows and the others hide; the nail cutter dragged onto it snips its
// three nails and glides home; the polish icon opens the panel of bottles; a bottle paints the
// nails (or the close button closes the panel unpainted); then the next-paw step brings the
// kitten back and points the tap hint at the next paw not yet chosen. After the fourth paw the
// face powder stage is announced.
//
// Then (KittyHandNFootManagerFinale.cpp): the brush rubs the face glows until the second one is
// nearly opaque and the perfume opens; holding the perfume sprays a cloud every second; the
// tassel closes the curtain, which reopens on the style panel; Done shows the last panel with an
// end animation every 1.5 s. The snapshot and share buttons save the screen as a PNG file in the
// data folder (and share it, outside the editor).
//
// An index outside one of the scene's lists (a bottle not in NailPolishObjects, too few colours,
// cutter positions, HandTapPos entries or nails) is reported like a missing reference: one error
// naming the field and the index, and the rest of that callback or sequence step is skipped.
#pragma once

#include <string>
#include <vector>

#include "core/Assets.h"
#include "core/Behaviour.h"
#include "core/Fields.h"

namespace sp {

struct LinkSettings;

class KittyHandNFootManager : public Behaviour {
public:
    static constexpr const char* kTypeName = "KittyHandNFootManager";
    static void describe(Fields<KittyHandNFootManager>& f);
    static void bindMessages(MessageTable<KittyHandNFootManager>& t);

    // --- Assigned by the scene --------------------------------------------------------------
    Ref<Object> Talk;           // template tagged "Talk"; its first two children carry the lines
    Ref<Object> Talk_Position;  // where bubbles are cloned
    std::vector<Rgba> Colors;   // bubble text colours
    Ref<Object> LeftLegCollider, RightLegCollider, LeftHandCollider, RightHandCollider;  // paw objects
    Ref<Object> NormalKitty;  // the body picture
    Ref<Object> EyeAnim;
    Ref<Object> HandIcon;     // drag hint beside the cutter; animator bool "PowderMode"
    Ref<Object> HandIconTap;  // tap hint over the next paw
    Ref<Object> NailCutter;
    Ref<Object> NailPolishIcon;
    Ref<Object> FacePowderMirror;
    Ref<Object> FacePowderBrush;
    Ref<Object> Perfume;
    Ref<Object> NailPolishPanel;  // animator bool "Exit"
    std::vector<Vec2> CutterLeftHandPos, CutterRightHandPos, CutterLeftLegPos, CutterRightLegPos;
    Vec3 CutterLeftHandRot{0, 0, 0}, CutterRightHandRot{0, 0, 0}, CutterLeftLegRot{0, 0, 0},
        CutterRightLegRot{0, 0, 0};
    std::vector<Ref<Object>> NailPolishObjects;  // the bottles
    std::vector<Rgba> NailPolishColors;          // one per bottle, same index
    std::vector<Vec3> HandTapPos;                // tap hint over left hand, right hand, left leg, right leg
    std::vector<Sprite> WhiteNails;              // nails 0..2 ready for tinting
    std::vector<Ref<Object>> FaceGlow;
    Ref<Object> Star;          // sparkle template for finished nails
    Ref<Object> PerfumeSpray;  // template
    Ref<Object> PowderEffect;
    Ref<Object> LocketStar;
    Ref<Object> CurtainTassel;
    Ref<Object> CurtainClose;
    Ref<Object> CurtainOpen;
    Ref<Object> StylePanel;
    Ref<Object> GameOverPanel;  // assigned, never read
    Ref<Object> FbLikeButton;
    Ref<Object> RestartButton;
    Ref<Object> RateButton;  // assigned, never read
    Ref<Object> RatePanel;   // assigned, never read
    Ref<Object> CurtainTop;
    Ref<Object> StyleManager;
    Ref<Object> DoneButton;
    Ref<Object> LastPanel;
    Ref<Object> SnapTransparentBG;
    Ref<Object> GameEndAnim;     // template
    Ref<Object> NailPolishType;  // the bottle last pressed (the one its MouseDown message carries)

    static Ref<KittyHandNFootManager> instance;

    // --- State of the visit -----------------------------------------------------------------
    bool LeftHandCollide = true, RightHandCollide = true, LeftLegCollide = true, RightLegCollide = true;
    Vec2 CutterInitialPos{0, 0};
    std::string Talk1 = "Click My";
    std::string Talk2 = "Lights";
    Ref<Object> CurrentHand;
    Vec2 InitialHandScale{0, 0};
    bool LeftHandPolishModeOnly = false, RightHandPolishModeOnly = false, LeftLegPolishModeOnly = false,
         RightLegPolishModeOnly = false;
    bool StopTouchOnHand = false;
    bool ManipulateRightHand1stNail = false;
    bool isProcessing = false;
    std::string destination;

    void start() override;
    void update() override;

    // Choosing a paw and the cutter's contact with it.
    void LeftHandMouseDown();
    void RightHandMouseDown();
    void LeftLegMouseDown();
    void RightLegMouseDown();
    void LeftHandCollisionEnter(Object* coll);
    void RightHandCollisionEnter(Object* coll);
    void LeftLegCollisionEnter(Object* coll);
    void RightLegCollisionEnter(Object* coll);
    void NailCutterMouseDown();
    // Polish.
    void NailPolishIconMouseDown();
    void NailPolishMouseDown(Object* bottle);  // a message without a bottle keeps the last one
    // Later stages: face powder and perfume.
    void FacePowderBrushMouseDown();
    void FacePowderBrushMouseUp();
    void FacePowderBrushCollisionStay(Object* coll);
    void PerfumeMouseDown();
    void PerfumeMouseUp();
    // Later stages: the ending and the spa's buttons.
    void CurtainTasselMouseDown();
    void BackButtonMouseDown();
    void FbLikeButtonMouseDown();
    void FbLikeButtonMouseUp();
    void RestartButtonMouseDown();
    void RestartButtonMouseUp();
    void CloseButtonMouseDown();
    void DoneButtonMouseUp();
    // Later stages: snapshots.
    void ShareButtonMouseUp();
    void SnapButtonMouseUp();
    Sequence ShareScreenshot();

private:
    struct Paw;
    static constexpr size_t kPawCount = 4;
    static const Paw kPaws[kPawCount];
    Sequence StartSpa();
    void InitiateTalk();
    void restartTalk();
    void touchPaw(const Paw& paw);
    void contactPaw(const Paw& paw, Object* coll);
    Sequence MakeBigger(Object* picture);
    Sequence NailCuttingAnim(Object* pawObject);
    Sequence PrepareForNextNailCut();
    void MakeNailPolishIconReady();
    void ColorNails();
    void MakeFacePowderOn();
    void MakePerfumeOpen();
    void SprayPerfume();
    Sequence DeleteSpray(Object* spray);
    Sequence LoadNextLevel();
    Sequence MakeStylePanelOpen();
    Sequence FbLikeButtonUp();
    Sequence RestartButtonUp();
    void GameEndAnimation();
    Sequence TakeSnap();
    bool saveSnapshot();
    void openLink(std::string LinkSettings::*which);
    void showPaws(bool shown);
    const Paw* pawOf(const Object& pawObject) const;

    bool brushHeld_ = false;  // the powder brush is held (between its touch and its release)
};

}  // namespace sp
