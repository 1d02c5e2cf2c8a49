// Fuzz target: a sound decoded by the Ogg Vorbis reader.
#include <cstdint>
#include <string>

#include "audio/Vorbis.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    sp::PcmSound sound;
    std::string error;
    sp::decodeVorbis(data, size, sound, error);
    return 0;
}
