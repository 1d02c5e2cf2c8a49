// Fuzz target: an input script read by the harness's parser.
#include <cstdint>
#include <string>

#include "InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    sp::InputScript script;
    std::string error;
    script.parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.txt", error);
    return 0;
}
