// The bath tools' loops: soap, shower, towel, dryer. Each is exactly kLoopSeconds long and
// seamless. Noise is rendered past the loop point and crossfaded into the start (makeLoop);
// anything periodic (rubbing strokes, the motor's hum) fits a whole number of cycles into the
// loop, so it lines up at the join by itself.
#include <cmath>

#include "Sounds.h"

namespace synth {

namespace {

constexpr float kLoopSeconds = 2.0f;
constexpr float kFadeSeconds = 0.3f;

int loopFrames() { return frames(kLoopSeconds); }
int renderFrames() { return loopFrames() + frames(kFadeSeconds); }

// A stroke envelope with `strokes` rubs per loop: a smooth swell per rub that never falls to
// silence, so the loop sounds like continuous rubbing. Periodic in the loop length.
float strokes(int frame, int strokesPerLoop, float floor) {
    float phase = float(frame % loopFrames()) / float(loopFrames()) * float(strokesPerLoop);
    float x = phase - std::floor(phase);
    float swell = std::sin(kPi * x);
    return floor + (1.0f - floor) * swell * swell;
}

// Little bubble or droplet chirps scattered over `buffer`, `perSecond` on average, each a
// quiet rising sine: the texture of water and foam.
void scatterBlips(Buffer& buffer, Rng& rng, float perSecond, float lowHz, float highHz, float level) {
    int count = int(perSecond * float(buffer.size()) / float(kRate));
    for (int i = 0; i < count; ++i) {
        int at = int(rng.uniform() * float(buffer.size()));
        float hz = lowHz * std::pow(highHz / lowHz, rng.uniform());
        float decay = rng.range(0.004f, 0.011f);
        Buffer blip = chirp(decay * 6.0f, hz, hz * rng.range(1.25f, 1.6f), decay * 2.0f, 0.0015f, decay);
        addAt(buffer, blip, at, level * rng.range(0.3f, 1.0f), false);
    }
}

Buffer finishLoop(const Buffer& rendered) {
    Buffer b = rendered;
    removeDc(b);
    Buffer loop = makeLoop(b, loopFrames(), frames(kFadeSeconds));
    normalizePeak(loop, kPeakDbfs);
    return loop;
}

}  // namespace

// Squishy foam: a rubbing band of noise swelling three times a second, a low squelch, and a
// dense fizz of tiny bubbles that follows the strokes.
Buffer renderSoap() {
    Buffer b(size_t(renderFrames()), 0.0f);
    PinkNoise noise(61), squelchNoise(62);
    Biquad rub = Biquad::bandpass(900.0f, 0.7f), squelch = Biquad::bandpass(380.0f, 1.5f);
    Biquad lp = Biquad::lowpass(5000.0f);
    for (size_t i = 0; i < b.size(); ++i) {
        float env = strokes(int(i), 6, 0.3f);
        b[i] = (lp.process(rub.process(noise.next())) * 0.8f + squelch.process(squelchNoise.next()) * 1.2f) * env;
    }
    Buffer fizz(b.size());
    Rng rng(63);
    scatterBlips(fizz, rng, 110.0f, 900.0f, 2800.0f, 0.09f);
    for (size_t i = 0; i < b.size(); ++i) b[i] += fizz[i] * (0.4f + 0.6f * strokes(int(i), 6, 0.0f));
    return finishLoop(b);
}

// Running water: a steady bed of pink noise (lows and highs rolled off) under many droplet
// chirps, the way real water is a crowd of tiny ringing bubbles.
Buffer renderShower() {
    Buffer b(size_t(renderFrames()), 0.0f);
    PinkNoise noise(71);
    Biquad hp = Biquad::highpass(350.0f), lp = Biquad::lowpass(6500.0f);
    Rng wobble(72);
    float level = 1.0f, target = 1.0f;
    for (size_t i = 0; i < b.size(); ++i) {
        if (i % 2205 == 0) target = wobble.range(0.85f, 1.0f);  // the spray's gentle unevenness
        level += (target - level) * 0.0005f;
        b[i] = lp.process(hp.process(noise.next())) * 0.45f * level;
    }
    Rng rng(73);
    scatterBlips(b, rng, 70.0f, 1400.0f, 4200.0f, 0.12f);
    Biquad soft = Biquad::lowpass(8000.0f);
    soft.run(b);
    return finishLoop(b);
}

// Soft towel: muffled cloth noise rubbed back and forth two and a half times a second, with a
// faint brush of fibres on top.
Buffer renderTowel() {
    Buffer b(size_t(renderFrames()), 0.0f);
    PinkNoise noise(81), fibres(82);
    Biquad cloth = Biquad::bandpass(650.0f, 0.5f), lp = Biquad::lowpass(2400.0f);
    Biquad fibreHp = Biquad::highpass(2500.0f), fibreLp = Biquad::lowpass(6000.0f);
    for (size_t i = 0; i < b.size(); ++i) {
        float env = strokes(int(i), 5, 0.15f);
        float body = lp.process(cloth.process(noise.next()));
        float brush = fibreLp.process(fibreHp.process(fibres.next())) * 0.12f;
        b[i] = (body + brush) * env;
    }
    return finishLoop(b);
}

// Hair dryer: a warm whoosh of low-passed noise that breathes once per loop, over a soft motor
// hum (150 Hz and a few harmonics) and a faint fan tone. 300 and 1200 cycles fit the loop.
Buffer renderDryer() {
    Buffer b(size_t(renderFrames()), 0.0f);
    PinkNoise noise(91);
    Biquad lp = Biquad::lowpass(1300.0f), body = Biquad::bandpass(520.0f, 0.8f);
    for (size_t i = 0; i < b.size(); ++i) {
        float t = float(i % size_t(loopFrames())) / float(kRate);
        float breathe = 0.9f + 0.1f * std::sin(kTwoPi * t / kLoopSeconds);
        float n = noise.next();
        b[i] = (lp.process(n) * 0.9f + body.process(n) * 0.6f) * breathe;
    }
    removeDc(b);
    Buffer loop = makeLoop(b, loopFrames(), frames(kFadeSeconds));
    const double hum = 150.0f;
    for (size_t i = 0; i < loop.size(); ++i) {
        double t = double(i) / double(kRate);
        double motor = std::sin(2 * 3.141592653589793 * hum * t) + 0.5 * std::sin(4 * 3.141592653589793 * hum * t) +
                       0.22 * std::sin(6 * 3.141592653589793 * hum * t) +
                       0.08 * std::sin(8 * 3.141592653589793 * hum * t);
        double fan = std::sin(2 * 3.141592653589793 * 600.0 * t);
        loop[i] += float(motor * 0.05 + fan * 0.012);
    }
    normalizePeak(loop, kPeakDbfs);
    return loop;
}

}  // namespace synth
