/*
 * Loads a whole file into memory and lets its first bytes pick the decoder: whatever is not
 * recognised as WebP goes to the PNG side, which then reports the error. The size query decides
 * from a short prefix instead.
 */
#include "render/PictureFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "render/Webp.h"

namespace sp {
namespace {

constexpr long kMaxFileBytes = 64L << 20;  // a 4096-pixel square as RGBA, far above any picture file

bool readFile(const std::string& path, std::vector<uint8_t>& bytes, std::string* error) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        if (error) *error = path + ": file not found or not readable (" + std::strerror(errno) + ")";
        return false;
    }
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    long size = ok ? std::ftell(f) : -1;
    // Checked before the resize, so an oversized file costs no allocation. An empty file passes
    // with zero bytes and is left to the decoder.
    ok = ok && size >= 0 && size <= kMaxFileBytes && std::fseek(f, 0, SEEK_SET) == 0;
    if (ok) {
        bytes.resize(static_cast<size_t>(size));
        ok = std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
    }
    std::fclose(f);
    // A failed seek or tell leaves size at -1, which gives the general message.
    if (!ok && error)
        *error = path + (size > kMaxFileBytes ? ": file too large for a picture" : ": cannot read the file");
    return ok;
}

}  // namespace

bool readPicture(const std::string& path, PngImage& out, std::string* error, PngRows rows) {
    std::vector<uint8_t> bytes;
    if (!readFile(path, bytes, error)) return false;
    if (looksLikeWebp(bytes.data(), bytes.size()))
        return decodeWebp(bytes.data(), bytes.size(), path, out, error, rows);
    return decodePng(bytes.data(), bytes.size(), path, out, error, rows);
}

bool readPictureSize(const std::string& path, int& width, int& height) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    uint8_t head[64];
    // A file under 64 bytes is no error here: n bounds what is examined.
    size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    if (looksLikeWebp(head, n)) return webpSize(head, n, width, height);
    return readPngSize(path, width, height);
}

}  // namespace sp
