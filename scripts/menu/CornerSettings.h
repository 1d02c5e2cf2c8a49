// The parents' corner's choices, kept in the persistent store beside "Sound" (each write is
// atomic, see core/Store.h) and read back at start:
//
//   "MusicVolume", "EffectsVolume", "VoiceVolume"  1, 2 or 3 steps (quiet, half, full); none: 3
//   "Voice"         1: the kitten does not speak; 0 or none: she does
//   "Language"      the id of a phrase book (lang/Languages.h); 0 or none: the device's language
//   "ParentalGate"  1: on, 2: off; 0 or none: as the build's setting (settings/gate.json)
//   "BatterySaver"  1: on, 2: off; 0 or none: on while the device runs on its battery
//
// A stored value outside these is one error line naming the file, the key and the value, and
// its default holds.
//
//   float music = CornerSettings::gain(CornerSettings::step(store(), log(), CornerSettings::kMusic));
#pragma once

namespace sp {

class Store;
class Log;

class CornerSettings {
public:
    static constexpr const char* kMusic = "MusicVolume";
    static constexpr const char* kEffects = "EffectsVolume";
    static constexpr const char* kVoice = "VoiceVolume";
    static constexpr const char* kVoiceOff = "Voice";
    static constexpr const char* kLanguage = "Language";
    static constexpr const char* kGate = "ParentalGate";
    static constexpr const char* kBatterySaver = "BatterySaver";
    static constexpr int kSteps = 3;
    static constexpr int kGateOn = 1, kGateOff = 2;
    static constexpr int kSaverOn = 1, kSaverOff = 2;

    // 1 to kSteps.
    static int step(const Store& store, Log& log, const char* key);
    // The gain of a step: 0.25, 0.5, 1 (-12, -6, 0 dB).
    static float gain(int step);
    static bool voiceOn(const Store& store, Log& log);
    // 0 when none is stored; `known` tells the ids of the phrase books read.
    template <class Known>
    static int language(const Store& store, Log& log, Known known) {
        int id = read(store, kLanguage);
        if (id == 0 || known(id)) return id;
        complain(store, log, kLanguage, id, "the id of no language the game has", "the device's language holds");
        return 0;
    }
    // -1 when none is stored, else whether the gate is on.
    static int gate(const Store& store, Log& log);
    // -1 when none is stored, else whether the battery saver is on.
    static int batterySaver(const Store& store, Log& log);

private:
    static int read(const Store& store, const char* key);
    static void complain(const Store& store, Log& log, const char* key, int value, const char* expected, const char* fallback);
};

}  // namespace sp
