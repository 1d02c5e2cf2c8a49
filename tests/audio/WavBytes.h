// Builds WAV files byte by byte, including broken ones, for the reader's tests.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace sp::test {

// Appends little-endian fields to a growing byte vector; the appending calls return the same
// object, so a file is written as one chain. A chain starts empty or from withFormat(), adds its
// chunks, and ends with finish(), which must come last because it takes the size from the length
// reached so far. Broken files come from skipping steps or stating sizes that the contents do not
// match.
struct WavBytes {
    std::vector<uint8_t> bytes;

    WavBytes& tag(const char* t) {
        for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(t[i]));
        return *this;
    }
    WavBytes& u16(uint32_t v) {
        for (int i = 0; i < 2; ++i) bytes.push_back(uint8_t(v >> (8 * i)));
        return *this;
    }
    WavBytes& u32(uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(v >> (8 * i)));
        return *this;
    }
    WavBytes& raw(const std::vector<uint8_t>& b) {
        bytes.insert(bytes.end(), b.begin(), b.end());
        return *this;
    }
    // RIFF header (size filled by finish()), then a plain 16-byte format chunk.
    static WavBytes withFormat(uint16_t formatTag, uint16_t channels, uint32_t rate, uint16_t bits) {
        WavBytes w;
        w.tag("RIFF").u32(0).tag("WAVE").tag("fmt ").u32(16).u16(formatTag).u16(channels).u32(rate);
        w.u32(rate * channels * bits / 8).u16(channels * bits / 8).u16(bits);
        return w;
    }
    WavBytes& data(const std::vector<uint8_t>& samples) { return tag("data").u32(uint32_t(samples.size())).raw(samples); }
    WavBytes& finish() {
        // The RIFF size leaves out its own tag and size field, hence the 8; at least those eight
        // bytes must already be there.
        uint32_t size = uint32_t(bytes.size() - 8);
        for (int i = 0; i < 4; ++i) bytes[size_t(4 + i)] = uint8_t(size >> (8 * i));
        return *this;
    }
    void save(const std::string& path) const {
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
};

}  // namespace sp::test
