// Writes a WAV file again as Ogg Vorbis (libvorbisenc), the form the game ships its sounds in:
// a tenth of the bytes and the same length to the sample, so loops still join where they did.
// The stream's serial number is fixed, so the same sound gives the same bytes. The file is
// written under a temporary name, read back and checked (length and level), and only then
// renamed into place.
//   sp_encode_sound IN.wav OUT.ogg
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/Vorbis.h"
#include "audio/Wav.h"

namespace {

// Vorbis quality 0.4 (about 128 kbit/s for stereo music, 60 to 70 for these mono sounds):
// no artefact is heard in the music, the tool loops or the voice.
constexpr float kQuality = 0.4f;
constexpr int kSerial = 0x53505057;  // fixed: the same input gives the same file
constexpr int kBlock = 1024;         // frames handed to the encoder at a time

bool writeAll(FILE* out, const ogg_page& page) {
    return std::fwrite(page.header, 1, size_t(page.header_len), out) == size_t(page.header_len) &&
           std::fwrite(page.body, 1, size_t(page.body_len), out) == size_t(page.body_len);
}

// Encodes `sound` into the open file; false on a write or encoder error.
bool encode(const sp::PcmSound& sound, FILE* out) {
    vorbis_info info;
    vorbis_info_init(&info);
    bool ok = vorbis_encode_init_vbr(&info, sound.channels, sound.sampleRate, kQuality) == 0;
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    ogg_stream_state stream;
    ogg_page page;
    ogg_packet packet, commentPacket, codePacket;
    if (ok) {
        vorbis_analysis_init(&dsp, &info);
        vorbis_block_init(&dsp, &block);
        ogg_stream_init(&stream, kSerial);
        vorbis_analysis_headerout(&dsp, &comment, &packet, &commentPacket, &codePacket);
        ogg_stream_packetin(&stream, &packet);
        ogg_stream_packetin(&stream, &commentPacket);
        ogg_stream_packetin(&stream, &codePacket);
        while (ok && ogg_stream_flush(&stream, &page) != 0) ok = writeAll(out, page);
        const size_t frames = sound.frames(), channels = size_t(sound.channels);
        for (size_t at = 0; ok; at += kBlock) {
            const size_t count = at < frames ? std::min(size_t(kBlock), frames - at) : 0;
            float** buffer = vorbis_analysis_buffer(&dsp, int(count));
            for (size_t i = 0; i < count; ++i)
                for (size_t c = 0; c < channels; ++c) buffer[c][i] = sound.samples[(at + i) * channels + c];
            vorbis_analysis_wrote(&dsp, int(count));  // 0 frames: the end of the stream
            bool ended = false;
            while (ok && vorbis_analysis_blockout(&dsp, &block) == 1) {
                vorbis_analysis(&block, nullptr);
                vorbis_bitrate_addblock(&block);
                while (ok && vorbis_bitrate_flushpacket(&dsp, &packet)) {
                    ogg_stream_packetin(&stream, &packet);
                    while (ok && ogg_stream_pageout(&stream, &page) != 0) {
                        ok = writeAll(out, page);
                        ended = ended || ogg_page_eos(&page);
                    }
                }
            }
            if (count == 0 || ended) {
                while (ok && ogg_stream_flush(&stream, &page) != 0) ok = writeAll(out, page);
                break;
            }
        }
        ogg_stream_clear(&stream);
        vorbis_block_clear(&block);
        vorbis_dsp_clear(&dsp);
    }
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return ok;
}

double rmsOf(const std::vector<float>& s) {
    double sum = 0;
    for (float v : s) sum += double(v) * double(v);
    return s.empty() ? 0 : std::sqrt(sum / double(s.size()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s IN.wav OUT.ogg\n", argv[0]);
        return 2;
    }
    const std::string in = argv[1], outPath = argv[2], temp = outPath + ".encoding";
    sp::PcmSound sound, check;
    std::string why;
    if (!sp::readWavFile(in, sound, why)) {
        std::fprintf(stderr, "sp_encode_sound: %s: %s\n", in.c_str(), why.c_str());
        return 1;
    }
    FILE* out = std::fopen(temp.c_str(), "wb");
    bool written = out && encode(sound, out);
    if (out && std::fclose(out) != 0) written = false;
    // Read back as the game reads it: the same frames, the level within half a decibel (the
    // coder drops a little of the highest, quietest detail: -0.1 to -0.3 dB on short clicks).
    bool decoded = written && sp::readVorbisFile(temp, check, why);
    double change = decoded ? 20 * std::log10(rmsOf(check.samples) / rmsOf(sound.samples)) : 0;
    bool same = decoded && check.frames() == sound.frames() && check.channels == sound.channels && std::fabs(change) < 0.5;
    if (same && std::rename(temp.c_str(), outPath.c_str()) == 0) {
        std::printf("%-24s %7ld bytes, level %+.2f dB\n", outPath.substr(outPath.find_last_of('/') + 1).c_str(),
                    long(std::filesystem::file_size(outPath)), change);
        return 0;
    }
    std::remove(temp.c_str());
    std::fprintf(stderr, "sp_encode_sound: %s: %s\n", outPath.c_str(),
                 !written ? "cannot write the file" : !why.empty() ? why.c_str() : "the encoded sound differs from the WAV");
    return 1;
}
