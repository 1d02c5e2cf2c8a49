#include "DefaultAssets.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "Log.h"
#include "OpaqueMask.h"

namespace sp {

bool DefaultAssets::pngSize(const std::string& path, int& width, int& height) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    unsigned char h[24];
    size_t n = std::fread(h, 1, sizeof h, f);
    std::fclose(f);
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (n != sizeof h || std::memcmp(h, sig, 8) != 0 || std::memcmp(h + 12, "IHDR", 4) != 0) return false;
    width = (h[16] << 24) | (h[17] << 16) | (h[18] << 8) | h[19];
    height = (h[20] << 24) | (h[21] << 16) | (h[22] << 8) | h[23];
    return width > 0 && height > 0;
}

Sprite DefaultAssets::sprite(const std::string& name) {
    Sprite s;
    s.name = name;
    int w = 0, h = 0;
    std::string path = contentDir_ + "/textures/" + name + ".png";
    if (pngSize(path, w, h)) {
        s.sizePixels = {static_cast<float>(w), static_cast<float>(h)};
    } else {
        s.sizePixels = {64, 64};  // the placeholder's size
        if (reported_.insert(name).second) log_.error("Missing or unreadable picture " + path + ": drawing a placeholder");
    }
    return s;
}

AudioClip DefaultAssets::clip(const std::string& name) {
    AudioClip c;
    c.name = name;
    return c;
}

AudioClip DefaultAssets::optionalClip(const std::string& name) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(contentDir_ + "/" + soundFile(name), ec)) return {};
    return clip(name);
}

std::shared_ptr<const OpaqueMask> DefaultAssets::opaqueMask(const std::string& name) {
    auto known = masks_.find(name);
    if (known != masks_.end()) return known->second;
    auto mask = std::make_shared<OpaqueMask>();
    std::string error;
    std::shared_ptr<const OpaqueMask> result;
    if (readOpaqueMask(contentDir_ + "/textures/" + name + ".mask", *mask, &error)) {
        result = std::move(mask);
    } else {
        log_.warning(error + ": the whole picture counts as opaque");
    }
    masks_[name] = result;
    return result;
}

Material DefaultAssets::material(const std::string& name) {
    Material m;
    m.name = name;
    return m;
}

}  // namespace sp
