/*
 * Decodes a complete Ogg Vorbis sound held in memory into interleaved floats. readVorbisFile loads
 * the bytes and hands them to decodeVorbis, which lets vorbisfile pull them through a Reader and
 * three callbacks as if from an open file. Samples gather in a local PcmSound that is moved to the
 * caller only once the whole stream has decoded.
 */
#include "Vorbis.h"

#include <vorbis/vorbisfile.h>

#include <cstring>
#include <vector>

namespace sp {

namespace {

// Decoded sounds longer than five minutes at 48 kHz are refused (the game's longest is about
// one): a damaged length must not make it reserve gigabytes.
constexpr int64_t kMaxFrames = int64_t(48000) * 60 * 5;

// Borrows the caller's bytes. readBytes and seekTo keep `at` within 0..size, so size - at cannot
// wrap below zero.
struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
};

size_t readBytes(void* into, size_t size, size_t count, void* source) {
    auto* r = static_cast<Reader*>(source);
    size_t wanted = size * count, left = r->size - r->at, n = wanted < left ? wanted : left;
    std::memcpy(into, r->data + r->at, n);
    r->at += n;
    return size ? n / size : 0;
}

// The end itself is a valid target; a refused seek leaves the position where it was.
int seekTo(void* source, ogg_int64_t offset, int whence) {
    auto* r = static_cast<Reader*>(source);
    ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? ogg_int64_t(r->at) : ogg_int64_t(r->size);
    ogg_int64_t to = base + offset;
    if (to < 0 || to > ogg_int64_t(r->size)) return -1;
    r->at = size_t(to);
    return 0;
}

long tellAt(void* source) { return long(static_cast<Reader*>(source)->at); }

}  // namespace

bool looksLikeOgg(const uint8_t* data, size_t size) { return size >= 4 && std::memcmp(data, "OggS", 4) == 0; }

bool decodeVorbis(const uint8_t* data, size_t size, PcmSound& out, std::string& error) {
    out = PcmSound{};
    if (!data || !looksLikeOgg(data, size)) {
        error = "not an Ogg Vorbis stream";
        return false;
    }
    Reader reader{data, size};
    OggVorbis_File file;
    // There is no close callback because the bytes belong to the caller; ov_clear frees only the
    // library's own state.
    ov_callbacks callbacks{readBytes, seekTo, nullptr, tellAt};
    if (ov_open_callbacks(&reader, &file, nullptr, 0, callbacks) != 0) {
        error = "not an Ogg Vorbis stream";
        return false;
    }
    const vorbis_info* info = ov_info(&file, 0);
    bool ok = info && info->channels >= 1 && info->channels <= 2 && info->rate >= 1000 && info->rate <= 384000;
    error = ok ? "" : info && info->channels > 2 ? "more than two channels" : "unusable sample rate";
    PcmSound sound;
    if (ok) {
        sound.sampleRate = int(info->rate);
        sound.channels = info->channels;
        ogg_int64_t total = ov_pcm_total(&file, 0);
        // The total only sizes the reservation: a negative error code or a huge claim skips it,
        // and the loop still limits what is really decoded.
        if (total > 0 && total < kMaxFrames) sound.samples.reserve(size_t(total) * size_t(info->channels));
        int section = 0;
        for (;;) {
            float** pcm = nullptr;
            long frames = ov_read_float(&file, &pcm, 4096, &section);
            if (frames == 0) break;
            // Tested before appending, so a sound holds at most 14,400,000 frames. A gap in the
            // data comes back as a negative count and fails the whole decode.
            if (frames < 0 || section != 0 || int64_t(sound.frames()) + frames > kMaxFrames) {
                ok = false;
                error = frames < 0 ? "damaged Ogg Vorbis data" : section != 0 ? "more than one stream" : "too long";
                break;
            }
            for (long i = 0; i < frames; ++i)
                for (int c = 0; c < sound.channels; ++c) sound.samples.push_back(pcm[c][i]);
        }
        if (ok && sound.samples.empty()) {
            ok = false;
            error = "no samples";
        }
    }
    ov_clear(&file);
    if (ok) out = std::move(sound);
    return ok;
}

bool readVorbisFile(const std::string& path, PcmSound& out, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!readFileBytes(path, bytes, error)) return false;
    return decodeVorbis(bytes.data(), bytes.size(), out, error);
}

}  // namespace sp
