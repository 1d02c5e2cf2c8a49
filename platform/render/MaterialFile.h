// Material description files, content/materials/NAME.json, read into plain values for a
// graphics backend:
//
//   {
//     "passes":   [{"shader": "eraser", "blend": "premultiplied"}],
//     "textures": {"_MainTex": "textures/eraser.webp", "_MaskTex": null},
//     "color":    [1, 1, 1, 1],
//     "readsOnlyAtUv": ["_MainTex", "_MaskTex"]
//   }
//
// "passes" is required (at least one). "shader" names content/shaders/NAME.frag (and NAME.vert,
// else sprite.vert). "blend" is premultiplied (the default: textures are premultiplied at load),
// alpha, additive, multiply or opaque. A texture value is a PNG path below the content root,
// "builtin:white" or "builtin:clear" (transparent black), or null (unset, drawn as white) for a
// property that the game fills in at run time. "color" defaults to opaque white.
// "readsOnlyAtUv" lists the texture properties that every pass's shader reads only at the
// sprite's own texture coordinates (texture2D(NAME, vUv), with vUv = aUv): a pixel then depends on
// such a texture only around its own point of it, so where a render target read that way was
// drawn into, a cached picture of the sprite is drawn again just there. Each must be one of the
// material's "textures"; left out, none is (the cached picture is drawn again whole).
//
// It does NOT load textures or compile shaders; it only checks and translates. Errors: false,
// with one line naming the file and the first problem found.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/Math.h"

namespace sp {

enum class BlendMode { Premultiplied, Alpha, Additive, Multiply, Opaque };

struct MaterialPassDesc {
    std::string shader = "sprite";
    BlendMode blend = BlendMode::Premultiplied;
};

struct MaterialDesc {
    std::vector<MaterialPassDesc> passes;
    std::vector<std::pair<std::string, std::string>> textures;  // property, path ("" = unset)
    Rgba color;
    std::vector<std::string> readsOnlyAtUv;  // texture properties read only at the own UV
};

bool parseMaterial(const std::string& json, const std::string& fileName, MaterialDesc& out, std::string* error);
bool loadMaterialFile(const std::string& path, MaterialDesc& out, std::string* error);

}  // namespace sp
