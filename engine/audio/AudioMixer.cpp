/*
 * Joins two clocks: sources advance in game time, while voices are mixed at the pace of the audio
 * device. Each Update moves the registered sources on, then copies the playing ones into a fixed
 * pool of voices; the device callback runs Mix, which works only on those voices and the master
 * volume. The lock covers that shared part, so the audio thread never touches an AudioSource. The
 * source list lies outside the lock and belongs to the thread that runs Update.
 */
#include "engine/audio/AudioMixer.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

namespace engine {

namespace {

// Limits how many sources are heard at once; one without a voice still advances, and joins at its
// current time when a voice frees.
constexpr size_t kVoices = 64;

// What the audio thread plays: a copy of each playing source's settings, handed over every frame.
struct Voice {
    // Shared ownership keeps the samples alive for the audio thread, even if the source drops its
    // clip.
    std::shared_ptr<AudioClip> clip;
    int sourceId = 0;
    uint32_t playCount = 0;
    double cursor = 0; // in clip sample frames
    float pitch = 1, volume = 1;
    bool loop = false;
    bool active = false;
    bool seen = false;
};

struct MixerState {
    std::vector<AudioSource*> sources;
    std::mutex lock; // guards voices and master volume against the audio thread
    Voice voices[kVoices];
    float masterVolume = 1;
    SDL_AudioDeviceID device = 0;
    int deviceFrequency = 48000;
    bool ownsSdlAudio = false;
};

MixerState& M() {
    static MixerState m;
    return m;
}

// The device stays open through a reset, so its callback may run while the voices are replaced;
// hence the lock.
const bool resetRegistered = ResetRegistry::Add([] {
    MixerState& m = M();
    m.sources.clear();
    std::lock_guard<std::mutex> g(m.lock);
    for (auto& v : m.voices) v = Voice{};
    m.masterVolume = 1;
});

// After the frame's components ran, before rendering: the frame's game time has passed.
ENGINE_REGISTER_SYSTEM(Phase::Render, -100, [] { AudioMixer::Update(Time::DeltaTime()); })

void SDLCALL DeviceCallback(void*, Uint8* stream, int bytes) {
    AudioMixer::Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)), M().deviceFrequency);
}

// Interpolates linearly between neighbouring frames: cursor 10.25 gives three quarters of frame 10
// and one quarter of frame 11. A mono clip answers both channels with its only one, and the last
// frame holds its value. The cursor must lie in [0, frames).
float SampleAt(const AudioClip& clip, double cursor, int channel) {
    const auto& s = clip.Samples();
    int frames = clip.SampleFrames();
    int ch = std::min(channel, clip.Channels() - 1);
    int i = static_cast<int>(cursor);
    float t = static_cast<float>(cursor - i);
    float a = s[static_cast<size_t>(i * clip.Channels() + ch)];
    float b = i + 1 < frames ? s[static_cast<size_t>((i + 1) * clip.Channels() + ch)] : a;
    return a + (b - a) * t;
}

// Hands the playing sources to the voices; a new Play restarts its voice from the source's time.
void HandOver() {
    MixerState& m = M();
    std::lock_guard<std::mutex> g(m.lock);
    for (auto& v : m.voices) v.seen = false;
    for (AudioSource* s : m.sources) {
        if (!s->IsPlaying() || !s->Clip()) continue;
        const int id = s->GetInstanceID();
        Voice* voice = nullptr;
        for (auto& v : m.voices)
            if (v.active && v.sourceId == id) voice = &v;
        // A voice already playing this start of this clip keeps its own cursor, which Mix moves at
        // device pace; resetting it each frame would make the sound jump.
        if (!voice || voice->playCount != s->PlayCount() || voice->clip != s->Clip()) {
            if (!voice)
                for (auto& v : m.voices)
                    if (!v.active) {
                        voice = &v;
                        break;
                    }
            if (!voice) continue; // every voice busy: this sound is not heard
            voice->clip = s->Clip();
            voice->sourceId = id;
            voice->playCount = s->PlayCount();
            // Half a second into a 44100 Hz clip is frame 22050.
            voice->cursor = static_cast<double>(s->Time()) * s->Clip()->Frequency();
            voice->active = true;
        }
        voice->pitch = s->Pitch();
        voice->volume = s->Volume();
        voice->loop = s->Loop();
        voice->seen = true;
    }
    // Voices whose source stopped, lost its clip or left the list end here and can be reused.
    for (auto& v : m.voices)
        if (v.active && !v.seen) v.active = false;
}

} // namespace

void AudioMixer::Register(AudioSource& source) {
    auto& list = M().sources;
    if (std::find(list.begin(), list.end(), &source) == list.end()) list.push_back(&source);
}

void AudioMixer::Unregister(AudioSource& source) {
    auto& list = M().sources;
    list.erase(std::remove(list.begin(), list.end(), &source), list.end());
}

const std::vector<AudioSource*>& AudioMixer::Sources() { return M().sources; }

void AudioMixer::Update(float seconds) {
    auto& list = M().sources;
    for (size_t i = 0; i < list.size(); ++i) list[i]->Advance(seconds);
    HandOver();
}

void AudioMixer::Mix(float* out, int frames, int frequency) {
    MixerState& m = M();
    std::fill(out, out + static_cast<size_t>(frames) * 2, 0.0f);
    std::lock_guard<std::mutex> g(m.lock);
    for (auto& v : m.voices) {
        if (!v.active || !v.clip || v.clip->SampleFrames() == 0) continue;
        const AudioClip& clip = *v.clip;
        // A 44100 Hz clip at pitch 2 on a 48000 Hz output moves 1.8375 clip frames per output
        // frame.
        const double step = static_cast<double>(v.pitch) * clip.Frequency() / frequency;
        const double end = clip.SampleFrames();
        const float gain = v.volume * m.masterVolume;
        for (int f = 0; f < frames; ++f) {
            if (v.cursor >= end) {
                if (!v.loop) {
                    v.active = false;
                    break;
                }
                // Keeps the overshoot, so the loop stays in time: with 100 frames, cursor 101.5
                // becomes 1.5. Empty clips were skipped above, so end is not zero.
                v.cursor = std::fmod(v.cursor, end);
            }
            out[2 * f] += SampleAt(clip, v.cursor, 0) * gain;
            out[2 * f + 1] += SampleAt(clip, v.cursor, 1) * gain;
            v.cursor += step;
        }
    }
    for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

bool AudioMixer::StartDevice(int frequency, int bufferFrames) {
    MixerState& m = M();
    if (m.device) return true;
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log::Warning("Audio: no audio output ({}); sounds are silent", SDL_GetError());
            return false;
        }
        m.ownsSdlAudio = true;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = frequency;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = static_cast<Uint16>(bufferFrames);
    want.callback = &DeviceCallback;
    // Only the rate may differ from the request; SDL converts the rest, so the callback can count
    // on stereo floats.
    m.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!m.device) {
        Log::Warning("Audio: cannot open the audio device ({}); sounds are silent", SDL_GetError());
        if (m.ownsSdlAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m.ownsSdlAudio = false;
        return false;
    }
    m.deviceFrequency = have.freq;
    // SDL opens the device paused, so the rate and the voices are in place before the first
    // callback.
    HandOver();
    SDL_PauseAudioDevice(m.device, 0);
    return true;
}

void AudioMixer::StopDevice() {
    MixerState& m = M();
    if (!m.device) return;
    // Closing waits for a running callback, which takes the lock in Mix, so the lock must not be
    // held here.
    SDL_CloseAudioDevice(m.device);
    m.device = 0;
    if (m.ownsSdlAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m.ownsSdlAudio = false;
}

bool AudioMixer::DeviceRunning() { return M().device != 0; }

void AudioMixer::SetMasterVolume(float volume) {
    std::lock_guard<std::mutex> g(M().lock);
    M().masterVolume = std::clamp(volume, 0.0f, 1.0f);
}

float AudioMixer::MasterVolume() { return M().masterVolume; }

} // namespace engine
