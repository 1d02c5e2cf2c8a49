#include "RuntimeAssets.h"

namespace sp {

Sprite RuntimeAssets::sprite(const std::string& name) {
    if (!graphics_) return fallback_.sprite(name);
    Sprite s;
    s.name = name;
    s.texture = graphics_->loadTexture("textures/" + name + ".png");
    s.sizePixels = graphics_->textureSize(s.texture);
    return s;
}

AudioClip RuntimeAssets::clip(const std::string& name) {
    AudioClip c = fallback_.clip(name);
    if (audio_) {
        c.id = audio_->loadClip(contentDir_ + "/sounds/" + name + ".wav");
        c.seconds = audio_->clipSeconds(c.id);
    }
    return c;
}

Material RuntimeAssets::material(const std::string& name) {
    Material m = fallback_.material(name);
    if (graphics_) m.id = graphics_->loadMaterial(name);
    return m;
}

}  // namespace sp
