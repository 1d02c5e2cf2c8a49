// Ogg Vorbis sounds in: the compressed form the game's sounds ship in, decoded by libvorbis.
//
// Does: decode a whole Ogg Vorbis stream (mono or stereo, any rate) from bytes in memory into
// float samples, exactly as many frames as were encoded (the encoder's padding is dropped, so
// a loop joins where it did before encoding).
// Does not: stream, seek, read chained streams past the first, or read Opus or FLAC in Ogg.
//
//   sp::PcmSound sound; std::string why;
//   if (!sp::readVorbisFile("music.ogg", sound, why)) log.error("music.ogg: " + why);
//
// Errors: false with a one-line reason in `error` ("not an Ogg Vorbis stream", "damaged Ogg
// Vorbis data", "more than two channels") and `out` left empty.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Wav.h"

namespace sp {

// True when the bytes start like an Ogg stream ("OggS"); says nothing about what is inside.
bool looksLikeOgg(const uint8_t* data, size_t size);
bool decodeVorbis(const uint8_t* data, size_t size, PcmSound& out, std::string& error);
bool readVorbisFile(const std::string& path, PcmSound& out, std::string& error);

}  // namespace sp
