/*
 * Ties each sound's name to the function that renders it, and supplies the parts such functions
 * can build on. chirp, struck and noiseBurst each return a new buffer shaped by attackDecay, while
 * finishOneShot edits a finished mix in place.
 */
#include <cmath>

#include "Sounds.h"

namespace synth {

const std::vector<Recipe>& allRecipes() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // good.
    static const std::vector<Recipe> recipes = {
        {"pop", renderPop, false},        {"bubble_pop2", renderBubblePop2, false},
        {"button", renderButton, false},  {"click", renderClick, false},
        {"soap", renderSoap, true},       {"shower", renderShower, true},
        {"towel", renderTowel, true},     {"dryer", renderDryer, true},
        {"snip", renderSnip, false},      {"spray", renderSpray, false},
        {"sparkle", renderSparkle, false}, {"swish", renderSwish, false},
        {"last", renderLast, false},      {"chime", renderChime, false},
        {"fanfare", renderFanfare, false}, {"meow1", renderMeow1, false},
        {"meow2", renderMeow2, false},    {"meow3", renderMeow3, false},
        {"giggle", renderGiggle, false},  {"purr", renderPurr, false},
        {"not_yet", renderNotYet, false}, {"music", renderMusic, true},
    };
    return recipes;
}

Buffer chirp(float seconds, float fromHz, float toHz, float glide, float attack, float decay) {
    Buffer b(size_t(frames(seconds)), 0.0f);
    float phase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = float(i) / float(kRate);
        float x = glide > 0 ? std::fmin(t / glide, 1.0f) : 1.0f;
        // Glides by equal ratios, as pitch is heard: from 400 to 1600 Hz, halfway is 800. Both
        // ends must be above zero.
        float hz = fromHz * std::pow(toHz / fromHz, x);
        b[i] = std::sin(phase) * attackDecay(t, attack, decay);
        // Adding up phase keeps the wave unbroken while hz moves, and wrapping it keeps the float
        // precise in long sounds.
        phase = std::fmod(phase + kTwoPi * hz / float(kRate), kTwoPi);
    }
    return b;
}

Buffer struck(float seconds, float hz, const std::vector<Partial>& partials, float attack, float decay) {
    Buffer b(size_t(frames(seconds)), 0.0f);
    for (const Partial& p : partials) {
        float f = hz * p.ratio;
        if (f >= 0.45f * float(kRate)) continue;  // above what the rate can carry
        // Double precision, because the phase below grows with i and a float would drift audibly
        // off.
        double w = 2.0 * 3.141592653589793 * double(f) / double(kRate);
        for (size_t i = 0; i < b.size(); ++i) {
            float t = float(i) / float(kRate);
            // A decayScale below 1 makes this partial die away sooner than the others.
            b[i] += p.level * float(std::sin(w * double(i))) * attackDecay(t, attack, decay * p.decayScale);
        }
    }
    return b;
}

Buffer noiseBurst(float seconds, uint64_t seed, float centreHz, float q, float attack, float decay) {
    Buffer b(size_t(frames(seconds)), 0.0f);
    PinkNoise noise(seed);
    Biquad band = Biquad::bandpass(centreHz, q);
    for (size_t i = 0; i < b.size(); ++i) {
        float t = float(i) / float(kRate);
        b[i] = band.process(noise.next()) * attackDecay(t, attack, decay);
    }
    return b;
}

// The order matters: the filter can move the ends off zero, so the fades follow it, and both
// change the peak, so levelling comes last.
void finishOneShot(Buffer& b, float fadeInSeconds, float fadeOutSeconds) {
    removeDc(b);
    fadeIn(b, fadeInSeconds);
    fadeOut(b, fadeOutSeconds);
    normalizePeak(b, kPeakDbfs);
}

}  // namespace synth
