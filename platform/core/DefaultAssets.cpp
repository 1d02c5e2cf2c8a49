/*
 * Makes asset values from names and the content folder alone, with no graphics or audio device. A
 * sprite gets its size from the first bytes of its picture file, tried as WebP and then as PNG,
 * and a placeholder size if neither fits. Opaque masks are read from their own files and kept by
 * name, while clips and materials carry only the name. Missing files never stop the caller: they
 * are logged or give an empty value.
 */
#include "DefaultAssets.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "Log.h"
#include "OpaqueMask.h"

namespace sp {

namespace {

// The last byte is the most significant: 0x34, 0x12 gives 0x1234. At most 4 bytes fit the result.
unsigned littleEndian(const unsigned char* p, int bytes) {
    unsigned v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

// The canvas size of a still WebP file: the first chunk is VP8L (lossless), VP8X (extended) or
// VP8 (lossy); each keeps the size at its own place.
bool webpSize(const unsigned char* h, size_t n, int& width, int& height) {
    // The furthest byte read below is h[29], the end of the height in both the VP8X and the VP8
    // layout, hence the minimum of 30.
    if (n < 30 || std::memcmp(h, "RIFF", 4) != 0 || std::memcmp(h + 8, "WEBP", 4) != 0) return false;
    const unsigned char* c = h + 20;  // after the chunk's tag and length
    if (std::memcmp(h + 12, "VP8L", 4) == 0 && c[0] == 0x2f) {
        unsigned bits = littleEndian(c + 1, 4);
        // VP8L packs both sizes into 14 bits each, stored less one: a width of 1080 is stored as
        // 1079.
        width = static_cast<int>(bits & 0x3fff) + 1;
        height = static_cast<int>((bits >> 14) & 0x3fff) + 1;
    } else if (std::memcmp(h + 12, "VP8X", 4) == 0) {
        width = static_cast<int>(littleEndian(c + 4, 3)) + 1;
        height = static_cast<int>(littleEndian(c + 7, 3)) + 1;
    } else if (std::memcmp(h + 12, "VP8 ", 4) == 0 && c[3] == 0x9d && c[4] == 0x01 && c[5] == 0x2a) {
        // Here the size is stored as it is, without the less-one rule. The mask drops the two top
        // bits, which hold a scaling hint, and a stored 0 is refused by the check at the end.
        width = static_cast<int>(littleEndian(c + 6, 2) & 0x3fff);
        height = static_cast<int>(littleEndian(c + 8, 2) & 0x3fff);
    } else {
        return false;
    }
    return width > 0 && height > 0;
}

bool pngSize(const unsigned char* h, size_t n, int& width, int& height) {
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (n < 24 || std::memcmp(h, sig, 8) != 0 || std::memcmp(h + 12, "IHDR", 4) != 0) return false;
    // PNG numbers are big-endian: the bytes 0, 0, 1, 0 give 256.
    width = (h[16] << 24) | (h[17] << 16) | (h[18] << 8) | h[19];
    height = (h[20] << 24) | (h[21] << 16) | (h[22] << 8) | h[23];
    return width > 0 && height > 0;
}

}  // namespace

// WebP wins when both files exist. The error_code overload makes a failed lookup count as no file
// instead of throwing.
std::string pictureFile(const std::string& contentDir, const std::string& name) {
    std::string webp = "textures/" + name + ".webp";
    std::error_code ec;
    if (std::filesystem::is_regular_file(contentDir + "/" + webp, ec)) return webp;
    std::string png = "textures/" + name + ".png";
    if (std::filesystem::is_regular_file(contentDir + "/" + png, ec)) return png;
    return webp;  // missing: named as the content build names pictures
}

// A file shorter than the buffer is no error here: n says how much was read, and each parser
// checks it against its own minimum.
bool DefaultAssets::pictureSize(const std::string& path, int& width, int& height) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    unsigned char h[32];
    size_t n = std::fread(h, 1, sizeof h, f);
    std::fclose(f);
    return webpSize(h, n, width, height) || pngSize(h, n, width, height);
}

Sprite DefaultAssets::sprite(const std::string& name) {
    Sprite s;
    s.name = name;
    int w = 0, h = 0;
    std::string path = contentDir_ + "/" + pictureFile(contentDir_, name);
    if (pictureSize(path, w, h)) {
        s.sizePixels = {static_cast<float>(w), static_cast<float>(h)};
    } else {
        s.sizePixels = {64, 64};  // the placeholder's size
        // insert() reports true only for a name not yet in the set, which keeps repeated requests
        // from filling the log.
        if (reported_.insert(name).second) log_.error("Missing or unreadable picture " + path + ": drawing a placeholder");
    }
    return s;
}

AudioClip DefaultAssets::clip(const std::string& name) {
    AudioClip c;
    c.name = name;
    return c;
}

// An absent file gives an empty clip, which AudioSource::play() turns into no voice.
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
    // A null result is stored too, so a missing mask is neither read nor logged again.
    masks_[name] = result;
    return result;
}

Material DefaultAssets::material(const std::string& name) {
    Material m;
    m.name = name;
    return m;
}

}  // namespace sp
