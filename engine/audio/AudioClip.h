#pragma once
// AudioClip: a sound held in memory as float samples (interleaved when stereo), with its name,
// sample rate and length. Loaded from WAV files (content path "sounds/Shot.wav" through the asset
// loader, or a file path), or generated (tones and noise) by content tools, which may save WAV.
#include "engine/core/Asset.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class Waveform { Sine, Square, Triangle, Sawtooth };

class AudioClip : public Asset {
public:
    /// A clip from interleaved samples in [-1, 1]; `channels` 1 or 2, `frequency` in Hz [> 0].
    static std::shared_ptr<AudioClip> Create(std::string name, std::vector<float> samples, int channels, int frequency);
    /// Reads a WAV file (PCM 8/16/24/32-bit or 32-bit float, any rate, mono or stereo; more
    /// channels are mixed down to stereo). Null with a logged error when it cannot.
    static std::shared_ptr<AudioClip> LoadWav(const std::string& filePath);
    /// Reads a WAV file image held in memory; `name` names the clip and the data in errors.
    static std::shared_ptr<AudioClip> FromWavBytes(const void* data, size_t size, const std::string& name);
    /// A tone of `hz` for `seconds`, faded in and out over 5 ms so that it does not click.
    static std::shared_ptr<AudioClip> Tone(std::string name, float hz, float seconds, Waveform wave = Waveform::Sine,
                                           float amplitude = 0.5f, int frequency = 44100);
    /// White noise, the same for the same seed.
    static std::shared_ptr<AudioClip> Noise(std::string name, float seconds, float amplitude = 0.5f, uint64_t seed = 1,
                                            int frequency = 44100);
    /// Writes 16-bit PCM WAV; false with a logged error when the file cannot be written.
    bool SaveWav(const std::string& filePath) const;

    /// Seconds of sound.
    float Length() const { return frequency_ > 0 ? static_cast<float>(SampleFrames()) / frequency_ : 0.0f; }
    /// Samples per channel.
    int SampleFrames() const { return channels_ > 0 ? static_cast<int>(samples_.size()) / channels_ : 0; }
    int Channels() const { return channels_; }
    int Frequency() const { return frequency_; }
    const std::vector<float>& Samples() const { return samples_; }

private:
    AudioClip() = default;
    std::vector<float> samples_;
    int channels_ = 1;
    int frequency_ = 44100;
};

} // namespace engine
