/*
 * Reads and writes WebP through libwebp, straight into and out of the caller's vectors. Decoding
 * checks the signature, the header, the size and for animation, in that order, before it makes
 * room for pixels. Encoding hands libwebp a writer that appends its output to the vector. Both
 * return false with a message on failure, and the message pointer may be null.
 */
#include "render/Webp.h"

#include <webp/decode.h>
#include <webp/encode.h>

#include <cstring>

namespace sp {
namespace {

constexpr int kMaxReadSide = 4096;  // as PNG files: a small file's header can ask for gigabytes

void setError(std::string* error, const std::string& name, const std::string& problem) {
    if (error) *error = name + ": " + problem;
}

const char* statusText(VP8StatusCode status) {
    switch (status) {
        case VP8_STATUS_OUT_OF_MEMORY:
            return "out of memory";
        case VP8_STATUS_INVALID_PARAM:
            return "invalid parameter";
        case VP8_STATUS_BITSTREAM_ERROR:
            return "corrupt WebP data";
        case VP8_STATUS_UNSUPPORTED_FEATURE:
            return "unsupported WebP feature";
        case VP8_STATUS_NOT_ENOUGH_DATA:
            return "truncated WebP data";
        default:
            return "cannot decode WebP data";
    }
}

// libwebp calls this as output becomes ready, possibly many times, so it appends. Returning 0
// would abort the encoding.
int writeToVector(const uint8_t* data, size_t size, const WebPPicture* picture) {
    auto* out = static_cast<std::vector<uint8_t>*>(picture->custom_ptr);
    out->insert(out->end(), data, data + size);
    return 1;
}

}  // namespace

// The size test comes first so that the comparisons stay within the data. Bytes 4 to 7, the length
// field, are not checked.
bool looksLikeWebp(const uint8_t* data, size_t size) {
    return size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WEBP", 4) == 0;
}

// Reads only the header and does not apply kMaxReadSide, so decodeWebp() can still refuse a
// picture whose size this returns.
bool webpSize(const uint8_t* data, size_t size, int& width, int& height) {
    return looksLikeWebp(data, size) && WebPGetInfo(data, size, &width, &height) && width > 0 && height > 0;
}

bool decodeWebp(const uint8_t* data, size_t size, const std::string& name, PngImage& out, std::string* error,
                PngRows rows) {
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) {
        setError(error, name, "libwebp does not match its headers");
        return false;
    }
    if (!looksLikeWebp(data, size)) {
        setError(error, name, "not a WebP file");
        return false;
    }
    // Parses the header only, so the limits below are checked before memory is taken for pixels.
    VP8StatusCode status = WebPGetFeatures(data, size, &config.input);
    if (status != VP8_STATUS_OK) {
        setError(error, name, statusText(status));
        return false;
    }
    int width = config.input.width, height = config.input.height;
    // Must come before the resize: at the limit the pixels take 4096 x 4096 x 4 bytes, 64 MiB.
    if (width <= 0 || height <= 0 || width > kMaxReadSide || height > kMaxReadSide) {
        setError(error, name,
                 "picture too large: " + std::to_string(width) + "x" + std::to_string(height) + " pixels (at most " +
                     std::to_string(kMaxReadSide) + " a side)");
        return false;
    }
    if (config.input.has_animation) {
        setError(error, name, "an animated WebP, not a picture");
        return false;
    }
    out.width = width;
    out.height = height;
    out.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    config.output.colorspace = MODE_RGBA;
    // libwebp writes directly into out.rgba, so the vector must not be resized until WebPDecode()
    // returns.
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = out.rgba.data();
    config.output.u.RGBA.stride = width * 4;
    config.output.u.RGBA.size = out.rgba.size();
    config.options.flip = rows == PngRows::BottomFirst;
    status = WebPDecode(data, size, &config);
    // Frees only what libwebp allocated itself; the external pixels stay with out.rgba.
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK) {
        setError(error, name, statusText(status));
        // The buffer may be partly filled by now, so it is emptied. The earlier failures return
        // before `out` is touched.
        out = PngImage{};
        return false;
    }
    return true;
}

bool encodeWebpLossless(int width, int height, const uint8_t* rgba, std::vector<uint8_t>& out, std::string* problem) {
    // Returns false so that a caller can report and leave in one statement.
    auto fail = [problem](const std::string& why) {
        if (problem) *problem = why;
        return false;
    };
    if (width <= 0 || height <= 0 || width > WEBP_MAX_DIMENSION || height > WEBP_MAX_DIMENSION || !rgba)
        return fail("bad picture size " + std::to_string(width) + "x" + std::to_string(height));
    WebPConfig config;
    // Level 9 is the top of the lossless presets, 0 to 9: the smallest files for the most time.
    if (!WebPConfigInit(&config) || !WebPConfigLosslessPreset(&config, 9)) return fail("libwebp refused its settings");
    config.exact = 1;  // keep the colour of transparent pixels: the pixels stay exactly as given
    WebPPicture picture;
    if (!WebPPictureInit(&picture)) return fail("libwebp does not match its headers");
    // Lossless coding works on ARGB. Without this the import would convert to YUV and lose exact
    // colours. It and the size must be set before the import.
    picture.use_argb = 1;
    picture.width = width;
    picture.height = height;
    // The writer only appends, so old contents would end up in front of the new file.
    out.clear();
    picture.writer = writeToVector;
    picture.custom_ptr = &out;
    bool ok = WebPPictureImportRGBA(&picture, rgba, width * 4) && WebPEncode(&config, &picture);
    // Read from the picture before it is freed below.
    std::string why = ok ? "" : "cannot encode as WebP (libwebp error " + std::to_string(picture.error_code) + ")";
    WebPPictureFree(&picture);
    // A failed encoding may already have written some bytes.
    if (!ok) out.clear();
    return ok || fail(why);
}

}  // namespace sp
