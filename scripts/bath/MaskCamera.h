// The cleaning mask. It sits on the bath's second camera, which draws into an off-screen target,
// the mask. While a cleaning tool is active and the finger is held over the kitten's picture, it
// stamps the eraser brush into the mask under the finger once a frame, joined to the stamp before
// it so that fast strokes leave no gaps. The kitten's erasable layers read the mask as "_MaskTex"
// and hide their picture wherever the brush has been.
//
// Mask units: the mask is a virtual picture 480 x 800 units (x right, y up from its bottom-left
// corner), whatever the target's size in pixels; the brush is stamped at its texture's own pixel
// size counted in these units. The target itself is the screen's height x width in pixels.
//
// Without a Graphics (a run that draws nothing) it still follows the finger, keeps the stamp
// rectangles and logs its warnings, once a frame after its per-frame step, but draws nothing.
#pragma once

#include <optional>
#include <vector>

#include "core/Assets.h"
#include "core/Behaviour.h"
#include "core/Fields.h"
#include "render/Graphics.h"

namespace sp {

class Camera;

class MaskCamera : public Behaviour {
public:
    static constexpr const char* kTypeName = "MaskCamera";
    static void describe(Fields<MaskCamera>& f);

    static constexpr float kMaskWidth = 480, kMaskHeight = 800;

    Material EraserMaterial;           // its "_MainTex" is the brush; every pass is drawn
    Ref<Object> CurrentCleaningTools;  // the active tool, or none: only its presence matters
    static Ref<MaskCamera> instance;
    bool firstFrame = false;                 // clear the mask after the next render
    std::optional<Vec2> newHolePosition;     // where to cut this frame, in mask units
    TextureId rnd = 0;                       // the mask
    std::vector<Material> Dust;              // the erasable layers' materials
    RectF ImageRect;                         // the picture area, in this camera's world units
    RectF PreviousRect;                      // the last stamp, in the mask's 0..1 space
    float OffsetX = 0;                       // shifts of the cutting point, world units
    float OffsetY = 0;

    void start() override;
    void update() override;
    void onPostRender() override;
    void detaching() override;

private:
    Camera& maskCamera() const;
    void afterRender(Graphics* g);
    void CutHole(Vec2 imageSize, Vec2 imageLocalPosition);
    void quad(Graphics& g, Vec2 topLeft, Vec2 topRight, Vec2 bottomRight, Vec2 bottomLeft);
};

}  // namespace sp
