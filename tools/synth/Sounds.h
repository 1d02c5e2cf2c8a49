// Every sound of the game as a recipe: a name (the file is NAME.wav) and a function that
// renders it as a mono buffer at kRate, already normalised. Recipes are deterministic: each
// seeds its own random source, so the same build always writes the same samples.
#pragma once

#include <string>
#include <vector>

#include "Dsp.h"
#include "audio/Wav.h"

namespace synth {

constexpr float kPeakDbfs = -3.0f;

struct Recipe {
    const char* name;
    Buffer (*render)();
    bool loops;  // seamless: the last sample runs on into the first
};

const std::vector<Recipe>& allRecipes();

// Shared sound parts, in SoundParts.cpp.
// A sine whose pitch glides exponentially from `fromHz` to `toHz` over `glide` seconds.
Buffer chirp(float seconds, float fromHz, float toHz, float glide, float attack, float decay);
// A struck tone: partials at ratios of `hz`, each with its own level and decay factor.
struct Partial {
    float ratio, level, decayScale;
};
Buffer struck(float seconds, float hz, const std::vector<Partial>& partials, float attack, float decay);
// Band-passed noise with an attack/decay envelope.
Buffer noiseBurst(float seconds, uint64_t seed, float centreHz, float q, float attack, float decay);
// Gives a one-shot its finish: DC out, soft edges, peak at kPeakDbfs.
void finishOneShot(Buffer& b, float fadeInSeconds, float fadeOutSeconds);

// The recipes, grouped by file.
Buffer renderPop();
Buffer renderBubblePop2();
Buffer renderButton();
Buffer renderClick();
Buffer renderSnip();
Buffer renderSpray();
Buffer renderSparkle();
Buffer renderSwish();
Buffer renderChime();
Buffer renderFanfare();
Buffer renderSoap();
Buffer renderShower();
Buffer renderTowel();
Buffer renderDryer();
Buffer renderMeow1();
Buffer renderMeow2();
Buffer renderMeow3();
Buffer renderGiggle();
Buffer renderPurr();
Buffer renderNotYet();
Buffer renderLast();
Buffer renderMusic();

// A spoken line (any rate, mono or stereo) finished like the effects; empty if it is all silence.
Buffer finishVoice(const sp::PcmSound& spoken);

}  // namespace synth
