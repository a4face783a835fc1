// Sounds: short synthesised clips (22.05 kHz mono), saved as 16-bit WAV through AudioClip. The
// sound pool plays them by clip name, which is the file name: Shot, Hit, EnemyDeath, Explosion,
// Recruit, Win, Lose, Click.
#include "Common.h"

#include "engine/audio/AudioClip.h"

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <vector>

namespace contentgen {
namespace {

constexpr int kRate = 22050;

/// Deterministic noise in [-1, 1].
struct Noise {
    uint32_t state;
    float Next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
    }
};

using Synth = std::function<float(float t, Noise& noise)>;

std::vector<float> Render(float seconds, const Synth& fn, uint32_t seed = 7) {
    Noise n{seed};
    std::vector<float> s(static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < s.size(); ++i) s[i] = fn(static_cast<float>(i) / kRate, n);
    // Short fades at both ends so that nothing clicks.
    const size_t fade = kRate / 400;
    for (size_t i = 0; i < fade && i < s.size(); ++i) {
        float g = static_cast<float>(i) / fade;
        s[i] *= g;
        s[s.size() - 1 - i] *= g;
    }
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::abs(v));
    if (peak > 0)
        for (float& v : s) v *= 0.8f / peak; // same loudness for every clip
    return s;
}

float Env(float t, float attack, float decay) { return t < attack ? t / attack : std::exp(-(t - attack) / decay); }
float Sine(float phase) { return std::sin(2 * kPi * phase); }

/// A one-pole low-pass over a noise source, kept in a small state object.
struct LowPass {
    float y = 0;
    float operator()(float x, float k) { return y += k * (x - y); }
};

void Save(const std::string& name, std::vector<float> samples, float gain = 1.0f) {
    for (float& v : samples) v *= gain;
    auto clip = engine::AudioClip::Create(name, std::move(samples), 1, kRate);
    std::string path = "sounds/" + name + ".wav";
    std::filesystem::path file = std::filesystem::path(OutputRoot()) / path;
    std::filesystem::create_directories(file.parent_path());
    if (!clip || !clip->SaveWav(file.string())) throw std::runtime_error("cannot write " + path);
}

/// Notes as (start seconds, frequency Hz, length seconds).
struct Note {
    float start, hz, length;
};
float Chime(float t, const std::vector<Note>& notes) {
    float v = 0;
    for (const Note& n : notes) {
        float u = t - n.start;
        if (u < 0 || u > n.length + 0.4f) continue;
        float e = Env(u, 0.008f, n.length * 0.6f);
        float ph = n.hz * u;
        v += e * (Sine(ph) + 0.35f * Sine(2 * ph) + 0.12f * Sine(3 * ph)); // soft bell-like tone
    }
    return v;
}

} // namespace

void WriteSounds() {
    { // Pistol shot: a noise crack with a falling low thump.
        LowPass lp;
        Save("Shot",
             Render(0.22f,
                    [&](float t, Noise& n) {
                        float crack = n.Next() * Env(t, 0.001f, 0.025f);
                        float body = lp(n.Next(), 0.25f) * Env(t, 0.002f, 0.06f) * 2.5f;
                        float thump = Sine(180 * t - 300 * t * t) * Env(t, 0.002f, 0.05f);
                        return 0.5f * crack + body + 0.8f * thump;
                    }),
             0.9f);
    }
    { // Bullet hit: a short dull knock.
        LowPass lp;
        Save("Hit",
             Render(
                 0.14f,
                 [&](float t, Noise& n) {
                     return lp(n.Next(), 0.15f) * 3 * Env(t, 0.001f, 0.03f) + Sine(140 * t) * Env(t, 0.001f, 0.04f);
                 },
                 11),
             0.8f);
    }
    { // Enemy falls: a downward cartoon "bwoop" with a soft thud at the end.
        LowPass lp;
        float ph = 0;
        Save("EnemyDeath",
             Render(
                 0.5f,
                 [&](float t, Noise& n) {
                     float f = 520 * std::exp(-t * 4.0f) + 90;
                     ph += f / kRate;
                     float voice = (Sine(ph) + 0.3f * Sine(2 * ph)) * Env(t, 0.01f, 0.18f);
                     float thud = lp(n.Next(), 0.08f) * 4 * (t > 0.32f ? Env(t - 0.32f, 0.002f, 0.05f) : 0);
                     return voice + thud;
                 },
                 13),
             0.85f);
    }
    { // Explosion: filtered noise boom with a low rumble tail.
        LowPass lp, lp2;
        Save("Explosion", Render(
                              1.1f,
                              [&](float t, Noise& n) {
                                  float k = 0.02f + 0.3f * std::exp(-t * 10);
                                  float boom = lp(n.Next(), k) * 6 * Env(t, 0.003f, 0.35f);
                                  float rumble = lp2(n.Next(), 0.01f) * 12 * Env(t, 0.02f, 0.5f);
                                  float sub = Sine(55 * t - 10 * t * t) * Env(t, 0.005f, 0.25f);
                                  return boom + rumble + sub;
                              },
                              17));
    }
    { // Recruit: a bright rising pop.
        float ph = 0;
        Save("Recruit",
             Render(0.18f,
                    [&](float t, Noise&) {
                        ph += (500 + 2600 * t) / kRate;
                        return Sine(ph) * Env(t, 0.004f, 0.05f);
                    }),
             0.8f);
    }
    // Win: a cheerful rising arpeggio ending on a held major chord.
    Save("Win",
         Render(1.4f,
                [](float t, Noise&) {
                    return Chime(t, {{0.0f, 523.25f, 0.2f},
                                     {0.12f, 659.25f, 0.2f},
                                     {0.24f, 783.99f, 0.2f},
                                     {0.38f, 1046.5f, 0.6f},
                                     {0.38f, 659.25f, 0.6f},
                                     {0.38f, 783.99f, 0.6f}});
                }),
         0.9f);
    // Lose: a gentle falling minor figure.
    Save("Lose",
         Render(1.2f,
                [](float t, Noise&) {
                    return Chime(
                        t,
                        {{0.0f, 392.0f, 0.3f}, {0.22f, 349.23f, 0.3f}, {0.44f, 311.13f, 0.3f}, {0.66f, 261.63f, 0.6f}});
                }),
         0.8f);
    // Button click: a short soft tick.
    Save("Click",
         Render(
             0.06f,
             [](float t, Noise& n) {
                 return Sine(1400 * t) * Env(t, 0.001f, 0.012f) + 0.2f * n.Next() * Env(t, 0.0005f, 0.004f);
             },
             23),
         0.7f);
}

} // namespace contentgen
