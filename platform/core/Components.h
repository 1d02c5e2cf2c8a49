// The engine's own components: what scene files attach besides behaviours.
//   SpriteRenderer  a picture with a tint, a sorting order and an optional material
//   TextLabel       a line of text with a colour, a size in world units and an alignment
//   Camera          an orthographic view, drawn in depth order, onto the screen or a target
//   AudioSource     plays a clip, once or looping, at a volume
// Animators are in Animator.h. Colliders and rigid bodies come with the physics library, which
// registers them beside these (see Physics.h).
#pragma once

#include <cstdint>
#include <string>

#include "Assets.h"
#include "Behaviour.h"
#include "Component.h"
#include "Fields.h"
#include "Math.h"

namespace sp {

class SpriteRenderer : public Component {
public:
    static constexpr const char* kTypeName = "SpriteRenderer";
    static void describe(Fields<SpriteRenderer>& f);

    Sprite sprite;
    Rgba color;
    int sortingOrder = 0;
    Material material;  // empty: the plain sprite shader
    bool flipX = false;
};

enum class TextAlignment { Left, Center, Right };
template <>
struct EnumNames<TextAlignment> {
    static std::vector<const char*> names() { return {"Left", "Center", "Right"}; }
};

class TextLabel : public Component {
public:
    static constexpr const char* kTypeName = "TextLabel";
    static void describe(Fields<TextLabel>& f);

    std::string text;
    // Drawn in place of `text` when not empty: the text in the player's language, while `text`
    // keeps the game's own words for everything that reads it.
    std::string shownText;
    Rgba color{0, 0, 0, 1};
    float fontSize = 0.5f;  // world units, the height of a line
    TextAlignment alignment = TextAlignment::Center;
    int sortingOrder = 0;
};

enum class CameraClear { SolidColor, DepthOnly, Nothing };
template <>
struct EnumNames<CameraClear> {
    static std::vector<const char*> names() { return {"SolidColor", "DepthOnly", "Nothing"}; }
};

class Camera : public Component {
public:
    static constexpr const char* kTypeName = "Camera";
    static void describe(Fields<Camera>& f);

    float orthographicSize = 5;  // half the view's height, in world units
    // The narrowest view to show, in world units (0: none). On a screen narrower than
    // minWidth / (2 * orthographicSize) the view grows taller instead of cutting the sides, so a
    // layout made for one shape stays whole, undistorted, on every taller one.
    float minWidth = 0;
    float depth = 0;             // cameras draw in ascending depth
    CameraClear clearFlags = CameraClear::SolidColor;
    Rgba backgroundColor{0.2f, 0.3f, 0.5f, 1};
    int cullingMask = -1;  // bit i set: objects on layer i are drawn
    RectF viewport{0, 0, 1, 1};

    // A render target (a texture of the graphics layer) drawn into instead of the screen;
    // 0 = the screen. Set by code, e.g. the cleaning mask.
    uint32_t targetTexture = 0;
    int targetWidth = 0, targetHeight = 0;

    // Width over height of what the camera draws into.
    float aspect(int screenWidth, int screenHeight) const;
    // Half the view's height on a view of that aspect: orthographicSize, or more for minWidth.
    float halfHeight(float aspect) const;
};

// Where sounds go: the engine gives each run one (a real device, or a silent one). Three audio
// layers, one name each: AudioOut is what the engine plays through, AudioDevice the sound card
// and its mixer, AudioDeviceOut the AudioOut that plays through an AudioDevice.
class AudioOut {
public:
    virtual ~AudioOut() = default;
    virtual uint32_t play(const AudioClip& clip, float volume, bool loop) = 0;
    virtual void stop(uint32_t voice) = 0;
    virtual bool isPlaying(uint32_t voice) const = 0;
    virtual void setVolume(uint32_t voice, float volume) = 0;
};

class AudioSource : public Component {
public:
    static constexpr const char* kTypeName = "AudioSource";
    static void describe(Fields<AudioSource>& f);

    AudioClip clip;
    bool loop = false;
    float volume = 1;
    bool playOnAwake = false;

    void play();
    // A gain over `volume` (the listener's level for this kind of sound, 0 to 1), applied at
    // once to a voice still playing.
    void setLevel(float level);
    float level() const { return level_; }
    void stop();
    bool isPlaying() const;
    void detaching() override;

private:
    uint32_t voice_ = 0;
    float level_ = 1;
};

}  // namespace sp
