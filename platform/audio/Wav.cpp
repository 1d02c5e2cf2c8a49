/*
 * Turns RIFF/WAVE bytes into float samples and float samples into 16-bit files. Reading goes from
 * readFileBytes to findWavSamples, which walks the chunks, has parseFormat check the format, and
 * returns a pointer into the same bytes; decodeWav then converts sample by sample through
 * decodeSample. Writing builds the whole file in memory with encodeWav16, then writeWav16File puts
 * it in a temporary file and renames it. The functions share no state, but the byte buffer must
 * outlive any WavSamples found in it.
 */
#include "Wav.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace sp {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;
constexpr int kMinRate = 1000;
constexpr int kMaxRate = 384000;

// Built byte by byte as little-endian, so neither the pointer's alignment nor the host's byte
// order matters.
uint16_t readU16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t readU32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

struct WavFormat {
    uint16_t tag = 0;
    int channels = 0;
    int sampleRate = 0;
    int bits = 0;
    int blockAlign = 0;
};

// Fills `f` and accepts only what decodeSample can convert. On failure `f` may be partly filled,
// so callers must not use it.
bool parseFormat(const uint8_t* p, uint32_t size, WavFormat& f, std::string& error) {
    if (size < 16) {
        error = "format chunk is too short";
        return false;
    }
    f.tag = readU16(p);
    f.channels = readU16(p + 2);
    // A rate too large for int turns negative here and is refused by the range check below.
    f.sampleRate = int(readU32(p + 4));
    f.blockAlign = readU16(p + 12);
    f.bits = readU16(p + 14);
    // The extensible header names the real format in the first two bytes of its subformat GUID.
    if (f.tag == kFormatExtensible) {
        if (size < 40) {
            error = "extensible format chunk is too short";
            return false;
        }
        f.tag = readU16(p + 24);
    }
    if (f.tag != kFormatPcm && f.tag != kFormatFloat) {
        error = "unsupported encoding (format tag " + std::to_string(f.tag) + "), only PCM and float";
        return false;
    }
    bool bitsOk = f.tag == kFormatPcm ? (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32)
                                      : f.bits == 32;
    if (!bitsOk) {
        error = "unsupported sample size of " + std::to_string(f.bits) + " bits";
        return false;
    }
    if (f.channels < 1 || f.channels > 2) {
        error = "unsupported channel count " + std::to_string(f.channels) + " (1 or 2)";
        return false;
    }
    if (f.sampleRate < kMinRate || f.sampleRate > kMaxRate) {
        error = "unsupported sample rate " + std::to_string(f.sampleRate);
        return false;
    }
    // Later code relies on this equality: it keeps the frame division away from zero and the
    // sample offsets inside the chunk. Stereo 24-bit needs 2 * 24 / 8 = 6; samples padded to 4
    // bytes would give 8 and are refused.
    if (f.blockAlign != f.channels * f.bits / 8) {
        error = "inconsistent block size " + std::to_string(f.blockAlign);
        return false;
    }
    return true;
}

float decodeSample(const uint8_t* p, const WavFormat& f) {
    switch (f.bits) {
        // 8-bit samples are unsigned with silence at 128: 0 becomes -1 and 255 becomes about
        // 0.992.
        case 8: return (float(p[0]) - 128.0f) / 128.0f;
        case 16: return float(int16_t(readU16(p))) / 32768.0f;
        case 24: {
            // The three bytes go into the top of the word so that shifting back down extends the
            // sign: 00 00 80 becomes 0x80000000, then -8388608, which is -1.0.
            int32_t v = int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8;
            return float(v) / 8388608.0f;
        }
        // parseFormat lets only 32 bits reach this case, as float or as integer.
        default: {
            uint32_t bits = readU32(p);
            if (f.tag == kFormatFloat) {
                float v;
                std::memcpy(&v, &bits, sizeof v);
                // NaN and infinity become silence, so they cannot spread through later sums.
                return std::isfinite(v) ? v : 0.0f;
            }
            return float(double(int32_t(bits)) / 2147483648.0);
        }
    }
}

void putU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v & 0xFF));
    out.push_back(uint8_t(v >> 8));
}
void putU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t((v >> (8 * i)) & 0xFF));
}
void putTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(tag[i]));
}

}  // namespace

// Stops at the first data chunk, which must follow the format chunk because the frame count needs
// its block size. The size field in the RIFF header is not consulted; the real buffer size sets
// the limit.
bool findWavSamples(const uint8_t* data, size_t size, WavSamples& out, std::string& error) {
    out = WavSamples{};
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
        error = "not a RIFF/WAVE file";
        return false;
    }
    WavFormat format;
    bool haveFormat = false;
    size_t pos = 12;
    while (pos + 8 <= size) {
        const uint8_t* chunk = data + pos;
        uint32_t chunkSize = readU32(chunk + 4);
        size_t body = pos + 8;
        size_t available = size - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (chunkSize > available) {
                error = "format chunk runs past the end of the file";
                return false;
            }
            if (!parseFormat(data + body, chunkSize, format, error)) return false;
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) {
                error = "sample data comes before the format chunk";
                return false;
            }
            // Streaming writers leave the size open (0xFFFFFFFF); take what the file holds.
            size_t bytes = chunkSize < available ? chunkSize : available;
            // A cut-off last frame is dropped: 10 bytes of 4-byte frames give 2 frames.
            size_t frames = bytes / size_t(format.blockAlign);
            if (frames == 0) {
                error = "no samples";
                return false;
            }
            out = {format.sampleRate, format.channels, format.bits, format.tag == kFormatFloat, data + body, frames};
            return true;
        }
        // For a 5-byte chunk at position 12 the body starts at 20 and the next chunk at 20 + 5 + 1
        // = 26.
        pos = body + size_t(chunkSize) + (chunkSize & 1u);  // chunks are padded to even sizes
    }
    error = haveFormat ? "no sample data chunk" : "no format chunk";
    return false;
}

bool decodeWav(const uint8_t* data, size_t size, PcmSound& out, std::string& error) {
    out = PcmSound{};
    WavSamples stored;
    if (!findWavSamples(data, size, stored, error)) return false;
    // Only the tag and the bit count are restored, being the two fields decodeSample reads.
    WavFormat format;
    format.tag = stored.isFloat ? kFormatFloat : kFormatPcm;
    format.bits = stored.bits;
    size_t bytesPerSample = size_t(stored.bits / 8);
    out.sampleRate = stored.sampleRate;
    out.channels = stored.channels;
    out.samples.resize(stored.frames * size_t(stored.channels));
    for (size_t i = 0; i < out.samples.size(); ++i) out.samples[i] = decodeSample(stored.data + i * bytesPerSample, format);
    return true;
}

// Leaves `bytes` empty on failure. An empty file counts as success with no bytes, and it is left
// to the decoders to refuse it.
bool readFileBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
    bytes.clear();
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = "cannot open the file";
        return false;
    }
    // A folder opens too, and its "size" is no size at all.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        std::fclose(f);
        error = "not a regular file";
        return false;
    }
    // One read of the whole file: the size first, then the bytes straight into place.
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    // A failed seek is folded into the same negative size that ftell gives on error, so one test
    // covers both.
    long size = ok ? std::ftell(f) : -1;
    ok = size >= 0 && std::fseek(f, 0, SEEK_SET) == 0;
    if (ok) {
        bytes.resize(size_t(size));
        ok = std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
    }
    std::fclose(f);
    if (!ok) {
        bytes.clear();
        error = "read error";
    }
    return ok;
}

bool readWavFile(const std::string& path, PcmSound& out, std::string& error) {
    // Cleared here because a failed read never reaches decodeWav, which would otherwise do it.
    out = PcmSound{};
    std::vector<uint8_t> bytes;
    return readFileBytes(path, bytes, error) && decodeWav(bytes.data(), bytes.size(), out, error);
}

std::vector<uint8_t> encodeWav16(const PcmSound& sound) {
    uint32_t dataBytes = uint32_t(sound.samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    putTag(out, "RIFF");
    // Counts everything after the first 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for the
    // data header. One second of mono at 44100 Hz has 88200 data bytes, so this is 88236 and the
    // file is 88244 bytes long.
    putU32(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    putU32(out, 16);
    putU16(out, kFormatPcm);
    putU16(out, uint16_t(sound.channels));
    putU32(out, uint32_t(sound.sampleRate));
    putU32(out, uint32_t(sound.sampleRate * sound.channels * 2));
    putU16(out, uint16_t(sound.channels * 2));
    putU16(out, 16);
    putTag(out, "data");
    putU32(out, dataBytes);
    // The same scale as the reader (32768 per unit), so values round-trip to within half a step.
    for (float s : sound.samples) {
        long v = std::isfinite(s) ? std::lround(double(s) * 32768.0) : 0;
        // Full scale is one step out of range on the positive side: 1.0 gives 32768 and is stored
        // as 32767, while -1.0 fits exactly as -32768.
        v = v < -32768 ? -32768 : (v > 32767 ? 32767 : v);
        putU16(out, uint16_t(int16_t(v)));
    }
    return out;
}

bool writeWav16File(const std::string& path, const PcmSound& sound, std::string& error) {
    // The same channel and rate limits as parseFormat, checked before any file is touched.
    if (sound.channels < 1 || sound.channels > 2 || sound.sampleRate < kMinRate || sound.sampleRate > kMaxRate) {
        error = "bad sound format (" + std::to_string(sound.channels) + " channels, " +
                std::to_string(sound.sampleRate) + " Hz)";
        return false;
    }
    std::vector<uint8_t> bytes = encodeWav16(sound);
    // Beside the target, so the rename stays within one folder.
    std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // Closing flushes the last bytes, so the test must come after it; the stream's state then
        // covers a failed open, write or close alike.
        out.close();
        if (!out) {
            std::remove(temp.c_str());
            error = "cannot write " + temp;
            return false;
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        error = "cannot rename " + temp + " into place";
        return false;
    }
    return true;
}

}  // namespace sp
