// Fuzz target: a sound decoded by the WAV reader.
#include <cstdint>
#include <string>

#include "audio/Wav.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    sp::PcmSound sound;
    std::string error;
    sp::decodeWav(data, size, sound, error);
    return 0;
}
