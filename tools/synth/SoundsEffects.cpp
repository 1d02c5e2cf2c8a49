// Short effects: bubbles, buttons, the camera, the clipper, the perfume, sparkles, the curtain,
// and the rewards: a chime when a tool is ready, a fanfare when the bath is done.
// Each is a few simple parts layered; soft edges and gentle filtering keep them friendly.
#include <cmath>

#include "Sounds.h"

namespace synth {

// A bubble: a sine that jumps up in pitch as the film tears, with a breath of noise on top.
Buffer renderPop() {
    Buffer b = chirp(0.18f, 420.0f, 1250.0f, 0.045f, 0.0015f, 0.032f);
    addAt(b, noiseBurst(0.03f, 11, 2600.0f, 1.2f, 0.0008f, 0.004f), 0, 0.35f, false);
    addAt(b, chirp(0.08f, 1500.0f, 2100.0f, 0.03f, 0.001f, 0.012f), frames(0.012f), 0.18f, false);
    finishOneShot(b, 0.0005f, 0.03f);
    return b;
}

// Two quick plips, the second higher and quieter, over a low bloop.
Buffer renderBubblePop2() {
    Buffer b(size_t(frames(0.26f)), 0.0f);
    addAt(b, chirp(0.12f, 300.0f, 520.0f, 0.05f, 0.002f, 0.03f), 0, 0.5f, false);
    addAt(b, chirp(0.12f, 650.0f, 1700.0f, 0.035f, 0.0015f, 0.025f), frames(0.01f), 1.0f, false);
    addAt(b, chirp(0.12f, 900.0f, 2300.0f, 0.03f, 0.0015f, 0.02f), frames(0.075f), 0.6f, false);
    addAt(b, noiseBurst(0.02f, 12, 3000.0f, 1.5f, 0.0008f, 0.003f), frames(0.01f), 0.3f, false);
    finishOneShot(b, 0.0005f, 0.03f);
    return b;
}

// A rounded boop: a short rising sine with a little octave and a soft wooden tick.
Buffer renderButton() {
    Buffer b = chirp(0.17f, 560.0f, 700.0f, 0.03f, 0.004f, 0.045f);
    addAt(b, chirp(0.1f, 1120.0f, 1400.0f, 0.03f, 0.003f, 0.02f), 0, 0.15f, false);
    addAt(b, noiseBurst(0.02f, 13, 1500.0f, 2.0f, 0.001f, 0.003f), 0, 0.2f, false);
    finishOneShot(b, 0.001f, 0.04f);
    return b;
}

// One shutter blade: a damped knock of noise and a small body resonance.
Buffer shutterBlade(uint64_t seed, float bandHz, float bodyHz) {
    Buffer b(size_t(frames(0.08f)), 0.0f);
    addAt(b, noiseBurst(0.05f, seed, bandHz, 1.2f, 0.0008f, 0.0035f), 0, 1.0f, false);
    addAt(b, struck(0.06f, bodyHz, {{1, 1, 1}, {2.3f, 0.3f, 0.6f}}, 0.001f, 0.012f), 0, 0.25f, false);
    Biquad soft = Biquad::lowpass(6500.0f);
    soft.run(b);
    return b;
}

// Camera shutter: open and close, 85 ms apart, the second a little brighter and quieter.
Buffer renderClick() {
    Buffer b(size_t(frames(0.24f)), 0.0f);
    addAt(b, shutterBlade(21, 2400.0f, 180.0f), 0, 1.0f, false);
    addAt(b, shutterBlade(22, 3200.0f, 240.0f), frames(0.085f), 0.75f, false);
    finishOneShot(b, 0.0005f, 0.04f);
    return b;
}

// "Not yet": a soft, rounded step down (B then G, a little wooden knock on each), friendly
// rather than a buzzer: the tool is asleep, not wrong.
Buffer renderNotYet() {
    const std::vector<Partial> wood = {{1, 1, 1}, {2.0f, 0.12f, 0.5f}, {3.0f, 0.05f, 0.3f}};
    Buffer b(size_t(frames(0.42f)), 0.0f);
    addAt(b, struck(0.2f, midiHz(71), wood, 0.006f, 0.06f), 0, 0.9f, false);
    addAt(b, struck(0.3f, midiHz(67), wood, 0.006f, 0.09f), frames(0.12f), 1.0f, false);
    Biquad soft = Biquad::lowpass(3000.0f);
    soft.run(b);
    finishOneShot(b, 0.002f, 0.08f);
    return b;
}

// Nail clipper: a crisp tick with a short metallic ring and a low clack of the lever.
Buffer renderSnip() {
    Buffer b(size_t(frames(0.16f)), 0.0f);
    addAt(b, noiseBurst(0.03f, 31, 4200.0f, 1.5f, 0.0005f, 0.0025f), 0, 1.0f, false);
    addAt(b, struck(0.16f, 2900.0f, {{1, 0.5f, 1}, {1.48f, 0.35f, 0.75f}, {1.93f, 0.25f, 0.6f}}, 0.0008f, 0.014f),
          0, 0.6f, false);
    addAt(b, struck(0.06f, 420.0f, {{1, 1, 1}}, 0.001f, 0.01f), 0, 0.4f, false);
    Biquad soft = Biquad::lowpass(8500.0f);
    soft.run(b);
    finishOneShot(b, 0.0005f, 0.04f);
    return b;
}

// Perfume: a breathy psst of pink noise, high but filtered so it stays soft.
Buffer renderSpray() {
    Buffer b(size_t(frames(0.5f)), 0.0f);
    PinkNoise noise(41);
    Biquad hp = Biquad::highpass(1400.0f), lp = Biquad::lowpass(7000.0f), body = Biquad::bandpass(4200.0f, 1.2f);
    for (size_t i = 0; i < b.size(); ++i) {
        float t = float(i) / float(kRate);
        float env = raisedCosine(t / 0.025f) * (1.0f - 0.35f * t / 0.5f) * raisedCosine((0.5f - t) / 0.17f);
        float n = hp.process(noise.next());
        b[i] = (lp.process(n) * 0.6f + body.process(n)) * env;
    }
    finishOneShot(b, 0.002f, 0.01f);
    return b;
}

// Magic twinkle: a fast upward run of little bells in C major pentatonic, with a detuned echo
// that shimmers against it.
Buffer renderSparkle() {
    const float notes[] = {84, 86, 88, 91, 93, 96, 100};
    const std::vector<Partial> bell = {{1, 1, 1}, {2.76f, 0.25f, 0.35f}, {5.4f, 0.06f, 0.2f}};
    Buffer b(size_t(frames(1.1f)), 0.0f);
    int step = frames(0.055f);
    for (int i = 0; i < 7; ++i) {
        float level = 0.55f + 0.07f * float(i);
        Buffer note = struck(0.75f, midiHz(notes[i]), bell, 0.002f, 0.16f);
        addAt(b, note, i * step, level, false);
        addAt(b, struck(0.6f, midiHz(notes[i] + 0.08f), bell, 0.003f, 0.12f), i * step + frames(0.09f), level * 0.3f,
              false);
    }
    Biquad soft = Biquad::lowpass(9000.0f);
    soft.run(b);
    finishOneShot(b, 0.001f, 0.2f);
    return b;
}

// Curtain: noise through a band whose centre sweeps up and back down as the cloth passes.
Buffer renderSwish() {
    const float seconds = 0.7f;
    Buffer b(size_t(frames(seconds)), 0.0f);
    PinkNoise noise(51);
    Biquad band;
    Biquad lp = Biquad::lowpass(6000.0f);
    const std::vector<Key> centre = {{0, 350}, {0.28f, 1800}, {0.7f, 600}};
    for (size_t i = 0; i < b.size(); ++i) {
        float t = float(i) / float(kRate);
        if (i % 32 == 0) band.setBandpass(curve(centre, t), 0.9f);
        float rise = raisedCosine(t / 0.28f), fall = raisedCosine((seconds - t) / 0.42f);
        b[i] = lp.process(band.process(noise.next())) * rise * fall;
    }
    finishOneShot(b, 0.005f, 0.02f);
    return b;
}

// A tool is ready: two soft bells a fifth apart (E6 then B6), the second ringing longer, with a
// faint octave glint over it. Short and gentle, so it can sound at every unlock.
Buffer renderChime() {
    const std::vector<Partial> bell = {{1, 1, 1}, {2.0f, 0.22f, 0.5f}, {2.76f, 0.12f, 0.3f}};
    Buffer b(size_t(frames(0.85f)), 0.0f);
    addAt(b, struck(0.5f, midiHz(88), bell, 0.003f, 0.14f), 0, 0.75f, false);
    addAt(b, struck(0.75f, midiHz(95), bell, 0.003f, 0.22f), frames(0.11f), 1.0f, false);
    addAt(b, struck(0.5f, midiHz(107), {{1, 1, 1}}, 0.002f, 0.08f), frames(0.13f), 0.12f, false);
    Biquad soft = Biquad::lowpass(8000.0f);
    soft.run(b);
    finishOneShot(b, 0.001f, 0.15f);
    return b;
}

// The bath is done: a little brass call, three quick G's and a long C above, under a C major
// chord that swells in, with a sparkle of bells at the top.
Buffer renderFanfare() {
    const std::vector<Partial> horn = {{1, 1, 1}, {2, 0.5f, 0.8f}, {3, 0.3f, 0.6f}, {4, 0.15f, 0.5f}, {5, 0.07f, 0.4f}};
    const std::vector<Partial> bell = {{1, 1, 1}, {2.76f, 0.25f, 0.35f}};
    Buffer b(size_t(frames(1.6f)), 0.0f);
    for (int i = 0; i < 3; ++i) {
        Buffer note = struck(0.2f, midiHz(67), horn, 0.008f, 0.09f);
        fadeOut(note, 0.05f);
        addAt(b, note, frames(0.12f * float(i)), 0.55f, false);
    }
    Buffer top = struck(1.1f, midiHz(72), horn, 0.012f, 0.5f);
    fadeOut(top, 0.3f);
    addAt(b, top, frames(0.36f), 0.6f, false);
    const float chord[] = {60, 64, 67};
    for (float tone : chord) addAt(b, struck(1.15f, midiHz(tone), horn, 0.06f, 0.45f), frames(0.36f), 0.25f, false);
    const float glints[] = {91, 96, 100, 103};
    for (int i = 0; i < 4; ++i) {
        addAt(b, struck(0.5f, midiHz(glints[i]), bell, 0.002f, 0.1f), frames(0.42f + 0.05f * float(i)), 0.15f, false);
    }
    Biquad soft = Biquad::lowpass(8500.0f);
    soft.run(b);
    finishOneShot(b, 0.002f, 0.3f);
    return b;
}

}  // namespace synth
