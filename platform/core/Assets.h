// Asset values that scene files assign to fields: sprites, audio clips and materials, named by
// their file in the content folder ("soap" is textures/soap.webp, "pop" is sounds/pop.ogg,
// "masked" is materials/masked.json). The engine resolves names to loaded resources; a missing
// file is reported once and gives a placeholder (a visible picture, silence), never a failure.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Math.h"

namespace sp {

struct OpaqueMask;

// A picture, or a region of one, drawn at pixelsPerUnit pixels per world unit around its pivot
// (0..1 within the region, (0.5, 0.5) = centre).
struct Sprite {
    std::string name;
    uint32_t texture = 0;
    RectF uv{0, 0, 1, 1};
    Vec2 sizePixels{0, 0};
    Vec2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 192.0f;

    bool empty() const { return name.empty(); }
    // The sprite's quad in the object's local units, relative to the pivot.
    RectF localRect() const {
        float w = sizePixels.x / pixelsPerUnit, h = sizePixels.y / pixelsPerUnit;
        return {-pivot.x * w, -pivot.y * h, w, h};
    }
};

// The file of the sound named `name`, relative to the content folder: Ogg Vorbis, as the
// content build writes every sound.
inline std::string soundFile(const std::string& name) { return "sounds/" + name + ".ogg"; }

struct AudioClip {
    std::string name;
    uint32_t id = 0;
    float seconds = 0;
    bool empty() const { return name.empty(); }
};

struct Material {
    std::string name;
    uint32_t id = 0;
    bool empty() const { return name.empty(); }
};

// Where loaded asset values come from: the engine supplies one per run.
class AssetSource {
public:
    virtual ~AssetSource() = default;
    virtual Sprite sprite(const std::string& name) = 0;
    virtual AudioClip clip(const std::string& name) = 0;
    // A sound the content may lack on purpose (one made only where its tool was installed):
    // its clip when sounds/NAME.ogg exists, an empty clip, without a word, when it does not.
    // By default every sound counts as there.
    virtual AudioClip optionalClip(const std::string& name) { return clip(name); }
    virtual Material material(const std::string& name) = 0;
    // Where the picture NAME is opaque (OpaqueMask.h), shared and kept; null when this source
    // has none for it (then a caller counts the whole picture as opaque).
    virtual std::shared_ptr<const OpaqueMask> opaqueMask(const std::string&) { return nullptr; }
};

}  // namespace sp
