/*
 * Takes clips and materials from the fallback and adds the device's id when there is a device;
 * with a Graphics, sprites are built from its textures alone.
 */
#include "RuntimeAssets.h"

namespace sp {

Sprite RuntimeAssets::sprite(const std::string& name) {
    if (!graphics_) return fallback_.sprite(name);
    Sprite s;
    s.name = name;
    s.texture = graphics_->loadTexture(pictureFile(contentDir_, name));
    s.sizePixels = graphics_->textureSize(s.texture);
    return s;
}

AudioClip RuntimeAssets::clip(const std::string& name) {
    AudioClip c = fallback_.clip(name);
    if (audio_) {
        // Read when it first plays: scenes name more sounds than a visit plays.
        c.id = audio_->declareClip(contentDir_ + "/" + soundFile(name));
    }
    return c;
}

// The fallback is asked first, so a sound it finds empty is never declared to the audio device.
AudioClip RuntimeAssets::optionalClip(const std::string& name) {
    if (fallback_.optionalClip(name).empty()) return {};
    return clip(name);
}

Material RuntimeAssets::material(const std::string& name) {
    Material m = fallback_.material(name);
    if (graphics_) m.id = graphics_->loadMaterial(name);
    return m;
}

}  // namespace sp
