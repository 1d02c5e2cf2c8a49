// sp_synth: writes every sound of the game as 16-bit mono 44.1 kHz WAV files.
//
//   sp_synth OUT_DIR            all sounds, OUT_DIR/NAME.wav
//   sp_synth OUT_DIR pop meow1  only these
//   sp_synth --list             the names, one per line
//   sp_synth --voice IN.wav OUT.wav
//                               finishes a spoken line (espeak-ng's file) as the game's voice
//   sp_synth --preview OUT.wav NAME SECONDS
//                               plays NAME through the game's mixer (looped if it loops) for
//                               SECONDS and writes what the mixer put out, as stereo 16-bit
//
// Prints one line per file with its length, peak and RMS level. Each file is written to a
// temporary name and renamed into place. Exits 1 on an unknown name or a write failure.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Sounds.h"
#include "audio/Audio.h"
#include "audio/Wav.h"

namespace {

double dbfs(double linear) { return linear > 0 ? 20.0 * std::log10(linear) : -200.0; }

void printStats(const std::string& name, const synth::Buffer& b, bool loops) {
    double sum = 0;
    for (float s : b) sum += double(s) * double(s);
    double rms = b.empty() ? 0 : std::sqrt(sum / double(b.size()));
    std::printf("%-12s %6.3f s  peak %6.2f dBFS  rms %6.2f dBFS%s\n", name.c_str(), double(b.size()) / synth::kRate,
                dbfs(synth::peakOf(b)), dbfs(rms), loops ? "  loop" : "");
}

bool writeSound(const std::filesystem::path& dir, const synth::Recipe& recipe) {
    synth::Buffer samples = recipe.render();
    sp::PcmSound sound{synth::kRate, 1, samples};
    std::string path = (dir / (std::string(recipe.name) + ".wav")).string();
    std::string why;
    if (!sp::writeWav16File(path, sound, why)) {
        std::fprintf(stderr, "sp_synth: %s: %s\n", path.c_str(), why.c_str());
        return false;
    }
    printStats(recipe.name, samples, recipe.loops);
    return true;
}

const synth::Recipe* findRecipe(const std::string& name) {
    for (const synth::Recipe& r : synth::allRecipes()) {
        if (name == r.name) return &r;
    }
    return nullptr;
}

// What the player hears: the sound as a clip on the null device, mixed offline.
int preview(const std::string& outPath, const std::string& name, float seconds) {
    const synth::Recipe* recipe = findRecipe(name);
    if (!recipe || !(seconds > 0)) {
        std::fprintf(stderr, "sp_synth: --preview needs a known sound and a length in seconds\n");
        return 1;
    }
    auto audio = sp::AudioDevice::openNull();
    sp::ClipId clip = audio->addClip(sp::PcmSound{synth::kRate, 1, recipe->render()}, name);
    audio->play(clip, 1.0f, recipe->loops);
    int frames = int(seconds * float(audio->sampleRate()));
    sp::PcmSound mixed{audio->sampleRate(), 2, std::vector<float>(size_t(frames) * 2)};
    audio->render(mixed.samples.data(), frames);
    std::string why;
    if (!sp::writeWav16File(outPath, mixed, why)) {
        std::fprintf(stderr, "sp_synth: %s: %s\n", outPath.c_str(), why.c_str());
        return 1;
    }
    return 0;
}

// A spoken line made ready for the game: filtered, trimmed and at the effects' level.
int voice(const std::string& inPath, const std::string& outPath) {
    sp::PcmSound spoken;
    std::string why;
    if (!sp::readWavFile(inPath, spoken, why)) {
        std::fprintf(stderr, "sp_synth: %s: %s\n", inPath.c_str(), why.c_str());
        return 1;
    }
    synth::Buffer samples = synth::finishVoice(spoken);
    if (samples.empty()) {
        std::fprintf(stderr, "sp_synth: %s: nothing but silence\n", inPath.c_str());
        return 1;
    }
    if (!sp::writeWav16File(outPath, sp::PcmSound{synth::kRate, 1, samples}, why)) {
        std::fprintf(stderr, "sp_synth: %s: %s\n", outPath.c_str(), why.c_str());
        return 1;
    }
    printStats(std::filesystem::path(outPath).stem().string(), samples, false);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: sp_synth OUT_DIR [NAME...] | --list | --voice IN.wav OUT.wav | --preview OUT.wav NAME SECONDS\n");
        return 1;
    }
    if (std::string(argv[1]) == "--preview") {
        if (argc != 5) {
            std::fprintf(stderr, "usage: sp_synth --preview OUT.wav NAME SECONDS\n");
            return 1;
        }
        return preview(argv[2], argv[3], std::strtof(argv[4], nullptr));
    }
    if (std::string(argv[1]) == "--voice") {
        if (argc != 4) {
            std::fprintf(stderr, "usage: sp_synth --voice IN.wav OUT.wav\n");
            return 1;
        }
        return voice(argv[2], argv[3]);
    }
    if (std::string(argv[1]) == "--list") {
        for (const synth::Recipe& r : synth::allRecipes()) std::printf("%s\n", r.name);
        return 0;
    }
    std::vector<const synth::Recipe*> chosen;
    for (int i = 2; i < argc; ++i) {
        const synth::Recipe* r = findRecipe(argv[i]);
        if (!r) {
            std::fprintf(stderr, "sp_synth: unknown sound '%s' (see --list)\n", argv[i]);
            return 1;
        }
        chosen.push_back(r);
    }
    if (chosen.empty()) {
        for (const synth::Recipe& r : synth::allRecipes()) chosen.push_back(&r);
    }
    std::filesystem::path dir(argv[1]);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "sp_synth: cannot create %s: %s\n", dir.string().c_str(), ec.message().c_str());
        return 1;
    }
    bool ok = true;
    for (const synth::Recipe* r : chosen) ok = writeSound(dir, *r) && ok;
    return ok ? 0 : 1;
}
