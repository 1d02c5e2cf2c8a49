// Fuzz target: a settings file read by the persistent store at start.
#include <cstdint>

#include "FuzzSupport.h"
#include "core/Log.h"
#include "core/Store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path = sp::fuzz::writeScratch("prefs.json", data, size);
    sp::Log log;
    log.setEcho(false);
    sp::Store store(path, log);
    volatile int sound = store.getInt("Sound");
    (void)sound;
    return 0;
}
