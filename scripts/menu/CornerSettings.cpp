/*
 * Reads stored integers and turns each into a value the caller can use without checking it again.
 * A missing key reads as 0, which the step, gate and battery readers pass over silently as no
 * choice. Other unexpected values are logged at every read, since the store itself is left
 * unchanged.
 */
#include "CornerSettings.h"

#include <string>

#include "core/Log.h"
#include "core/Store.h"

namespace sp {

int CornerSettings::read(const Store& store, const char* key) { return store.hasKey(key) ? store.getInt(key) : 0; }

void CornerSettings::complain(const Store& store, Log& log, const char* key, int value, const char* expected,
                              const char* fallback) {
    log.error(store.filePath() + ": \"" + key + "\" is " + std::to_string(value) + ", not " + expected + "; " + fallback);
}

int CornerSettings::step(const Store& store, Log& log, const char* key) {
    int value = read(store, key);
    if (value >= 1 && value <= kSteps) return value;
    // A stored 0 is as silent as a missing key; a stored 7 is logged and gives step 3.
    if (value != 0) complain(store, log, key, value, "1, 2 or 3", "it plays at full volume");
    return kSteps;
}

// Out-of-range steps fall to the nearest end: 0 gives 0.25 and 4 gives 1.
float CornerSettings::gain(int step) { return step <= 1 ? 0.25f : step == 2 ? 0.5f : 1.0f; }

bool CornerSettings::voiceOn(const Store& store, Log& log) {
    int value = read(store, kVoiceOff);
    if (value == 0 || value == 1) return value == 0;
    complain(store, log, kVoiceOff, value, "0 (she speaks) or 1 (she does not)", "the kitten speaks");
    return true;
}

int CornerSettings::gate(const Store& store, Log& log) {
    int value = read(store, kGate);
    if (value == kGateOn || value == kGateOff) return value == kGateOn ? 1 : 0;
    if (value != 0) complain(store, log, kGate, value, "1 (on) or 2 (off)", "the build's setting holds");
    // No choice must stay distinct from off, which is 0. Tested as a bool, -1 would count as on.
    return -1;
}

int CornerSettings::batterySaver(const Store& store, Log& log) {
    int value = read(store, kBatterySaver);
    if (value == kSaverOn || value == kSaverOff) return value == kSaverOn ? 1 : 0;
    if (value != 0) complain(store, log, kBatterySaver, value, "1 (on) or 2 (off)", "it is on while on battery");
    return -1;
}

}  // namespace sp
