// The music loop and the end jingle. The loop is 32 bars of 4/4 at 120 bpm in C major (64 s)
// in four sections of 8 bars, A A' B A, so a child hears a minute of music before it repeats:
// the tune, the tune with a new answer and a drum fill, a contrasting middle that starts on F
// and rests its drums, and the tune again, whose last bar climbs back to the first note.
// A marimba-like melody, a bouncing bass, soft off-beat chords, and gentle percussion. Every
// note is added with wrap-around, so tails that ring past the end sound again at the start
// and the loop joins without a seam.
#include <cmath>

#include "Sounds.h"

namespace synth {

namespace {

constexpr int kBarsPerSection = 8;
constexpr int kSections = 4;
constexpr int kBars = kBarsPerSection * kSections;
constexpr float kBeatSeconds = 0.5f;  // 120 bpm
constexpr int kEighthFrames = kRate / 4;

struct Note {
    int startEighth, eighths;
    float midi;
};

using Bar = std::vector<std::pair<float, int>>;  // (midi note, eighths), eight eighths a bar

struct Chord {
    float root;
    std::vector<float> tones;
};

enum class Drums { Full, FillAtEnd, Light };

struct Section {
    std::vector<Bar> melody;
    std::vector<Chord> chords;  // one per bar
    Drums drums;
};

const Chord kC{48, {60, 64, 67}}, kG{43, {59, 62, 67}}, kAm{45, {60, 64, 69}}, kF{41, {60, 65, 69}},
    kG7{43, {59, 62, 65, 67}}, kEm{40, {59, 64, 67}}, kDm{38, {62, 65, 69}};

// The tune: two phrases of four bars; the last bar climbs back to the first note.
const std::vector<Bar> kTune = {
    {{76, 2}, {79, 2}, {76, 1}, {74, 1}, {72, 2}},
    {{74, 2}, {67, 2}, {71, 1}, {74, 1}, {79, 2}},
    {{72, 1}, {76, 1}, {81, 2}, {79, 1}, {76, 1}, {72, 2}},
    {{69, 1}, {72, 1}, {77, 2}, {76, 2}, {74, 2}},
    {{76, 2}, {79, 2}, {84, 2}, {79, 2}},
    {{81, 1}, {79, 1}, {77, 2}, {81, 2}, {84, 2}},
    {{74, 1}, {76, 1}, {77, 2}, {74, 2}, {71, 2}},
    {{79, 4}, {74, 1}, {76, 1}, {77, 1}, {74, 1}},
};
const std::vector<Chord> kTuneChords = {kC, kG, kAm, kF, kC, kF, kG, kG7};

// The tune's first phrase with a new answer that runs up to the middle section.
const std::vector<Bar> kTuneAnswered = {
    kTune[0], kTune[1], kTune[2], kTune[3],
    {{76, 1}, {77, 1}, {79, 2}, {84, 2}, {83, 2}},
    {{81, 2}, {77, 2}, {76, 1}, {74, 1}, {72, 2}},
    {{71, 1}, {74, 1}, {79, 2}, {77, 2}, {74, 2}},
    {{74, 4}, {71, 1}, {72, 1}, {74, 1}, {76, 1}},
};

// The middle: broken chords that climb, then settle back toward C.
const std::vector<Bar> kMiddle = {
    {{77, 2}, {81, 2}, {84, 2}, {81, 2}},
    {{79, 2}, {83, 2}, {86, 2}, {83, 2}},
    {{79, 1}, {76, 1}, {71, 2}, {76, 2}, {79, 2}},
    {{81, 3}, {79, 1}, {76, 2}, {72, 2}},
    {{74, 2}, {77, 2}, {81, 2}, {77, 2}},
    {{79, 1}, {81, 1}, {79, 1}, {77, 1}, {74, 2}, {71, 2}},
    {{72, 2}, {76, 2}, {79, 2}, {84, 2}},
    {{83, 2}, {79, 2}, {77, 2}, {74, 2}},
};
const std::vector<Chord> kMiddleChords = {kF, kG, kEm, kAm, kDm, kG, kC, kG7};

const std::vector<Section>& form() {
    static const std::vector<Section> sections = {
        {kTune, kTuneChords, Drums::Full},
        {kTuneAnswered, kTuneChords, Drums::FillAtEnd},
        {kMiddle, kMiddleChords, Drums::Light},
        {kTune, kTuneChords, Drums::Full},
    };
    return sections;
}

std::vector<Note> melody() {
    std::vector<Note> out;
    int at = 0;
    for (const Section& section : form()) {
        for (const Bar& bar : section.melody) {
            for (auto [midi, length] : bar) {
                out.push_back({at, length, midi});
                at += length;
            }
        }
    }
    return out;
}

Buffer marimba(float midi, float seconds) {
    Buffer b = struck(seconds, midiHz(midi), {{1, 1, 1}, {2, 0.18f, 0.5f}, {4, 0.1f, 0.22f}}, 0.004f, 0.32f);
    fadeOut(b, 0.06f);
    return b;
}

Buffer bassNote(float midi) {
    Buffer b = struck(0.45f, midiHz(midi), {{1, 1, 1}, {2, 0.3f, 0.7f}, {3, 0.1f, 0.5f}}, 0.008f, 0.28f);
    fadeOut(b, 0.08f);
    return b;
}

Buffer chordTone(float midi) {
    Buffer b = struck(0.22f, midiHz(midi), {{1, 1, 1}, {3, 0.11f, 0.6f}, {5, 0.04f, 0.4f}}, 0.006f, 0.09f);
    fadeOut(b, 0.05f);
    return b;
}

void addDrums(Buffer& loop) {
    Buffer kick = chirp(0.3f, 120.0f, 48.0f, 0.06f, 0.002f, 0.09f);
    fadeOut(kick, 0.05f);
    Buffer snare = noiseBurst(0.16f, 201, 1800.0f, 0.8f, 0.002f, 0.045f);
    addAt(snare, struck(0.1f, 200.0f, {{1, 1, 1}}, 0.002f, 0.03f), 0, 0.4f, false);
    fadeOut(snare, 0.04f);
    for (int e = 0; e < kBars * 8; ++e) {
        int at = e * kEighthFrames;
        int inBar = e % 8;
        int bar = e / 8;
        Drums drums = form()[size_t(bar / kBarsPerSection)].drums;
        bool lastBar = bar % kBarsPerSection == kBarsPerSection - 1;
        if (inBar == 0 || (inBar == 4 && drums != Drums::Light)) addAt(loop, kick, at, 0.5f, true);
        if ((inBar == 2 || inBar == 6) && drums != Drums::Light) addAt(loop, snare, at, 0.5f, true);
        if (drums == Drums::FillAtEnd && lastBar && (inBar == 5 || inBar == 7)) addAt(loop, snare, at, 0.35f, true);
        // A fresh shaker grain each time, so the hits do not sound copied.
        Buffer shaker = noiseBurst(0.08f, 300 + uint64_t(e), 7000.0f, 1.0f, 0.003f, 0.018f);
        fadeOut(shaker, 0.02f);
        addAt(loop, shaker, at, inBar % 2 ? 0.5f : 0.3f, true);
    }
}

}  // namespace

Buffer renderMusic() {
    Buffer loop(size_t(kBars * 8 * kEighthFrames), 0.0f);
    for (const Note& n : melody()) {
        float held = float(n.eighths) * kBeatSeconds / 2.0f;
        addAt(loop, marimba(n.midi, std::fmax(held * 1.6f, 0.6f)), n.startEighth * kEighthFrames, 0.5f, true);
    }
    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& c = form()[size_t(bar / kBarsPerSection)].chords[size_t(bar % kBarsPerSection)];
        const float bounce[4] = {0, 7, 12, 7};
        for (int beat = 0; beat < 4; ++beat) {
            int beatFrame = (bar * 8 + beat * 2) * kEighthFrames;
            addAt(loop, bassNote(c.root + bounce[beat]), beatFrame, 0.45f, true);
            for (float tone : c.tones) addAt(loop, chordTone(tone), beatFrame + kEighthFrames, 0.09f, true);
        }
    }
    addDrums(loop);
    normalizePeak(loop, kPeakDbfs);
    return loop;
}

// End jingle: a quick rising G-C-E, then a held C major chord under a high G with little
// bell glints on top.
Buffer renderLast() {
    const std::vector<Partial> horn = {{1, 1, 1}, {2, 0.45f, 0.8f}, {3, 0.25f, 0.6f}, {4, 0.12f, 0.5f}, {5, 0.06f, 0.4f}};
    const std::vector<Partial> bell = {{1, 1, 1}, {2.76f, 0.25f, 0.35f}};
    Buffer b(size_t(frames(1.5f)), 0.0f);
    const float run[] = {67, 72, 76};
    for (int i = 0; i < 3; ++i) {
        Buffer note = struck(0.3f, midiHz(run[i]), horn, 0.01f, 0.12f);
        fadeOut(note, 0.08f);
        addAt(b, note, frames(0.11f * float(i)), 0.6f, false);
    }
    const float chord[] = {72, 76, 79, 84};
    for (float tone : chord) {
        Buffer note = struck(1.15f, midiHz(tone), horn, 0.015f, 0.45f);
        addAt(b, note, frames(0.33f), tone == 84 ? 0.45f : 0.35f, false);
    }
    const float glints[] = {96, 100, 103};
    for (int i = 0; i < 3; ++i) {
        addAt(b, struck(0.6f, midiHz(glints[i]), bell, 0.002f, 0.12f), frames(0.45f + 0.06f * float(i)), 0.18f, false);
    }
    Biquad soft = Biquad::lowpass(9000.0f);
    soft.run(b);
    finishOneShot(b, 0.002f, 0.25f);
    return b;
}

}  // namespace synth
