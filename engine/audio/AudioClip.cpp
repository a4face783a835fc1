/*
 * Makes sound clips of interleaved float samples, from WAV data or by synthesis, and writes them
 * back as 16-bit WAV. File and memory loads share one path: the size and chunk layout are checked,
 * SDL decodes, and the samples are converted to float at the source's own rate with at most two
 * channels. Loaded and generated clips alike end in Create, which decides what format a clip may
 * have. A failed load is logged and gives null, while a sound of no length is a valid empty clip.
 */
#include "engine/audio/AudioClip.h"

#include "engine/core/Log.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Content.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace engine {

namespace {
// Content paths of sounds load through the shared asset table.
const bool registered =
    Assets::RegisterLoader<AudioClip>([](const std::string& path, std::string& error) -> std::shared_ptr<Asset> {
        auto clip = AudioClip::LoadWav(Content::Resolve(path).string());
        // LoadWav has already logged the detailed reason; this text names the content path rather
        // than the resolved one.
        if (!clip) error = path + ": not a readable WAV file";
        return clip;
    });

// WAV numbers are little-endian, so the bytes are split out by shifts and the host's byte order
// does not matter.
void Put16(std::FILE* f, uint16_t v) {
    unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
    std::fwrite(b, 1, 2, f);
}
void Put32(std::FILE* f, uint32_t v) {
    unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                          static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    std::fwrite(b, 1, 4, f);
}
} // namespace

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::vector<float> samples, int channels,
                                             int frequency) {
    // This must come before the trim below, which divides by `channels`.
    if (channels < 1 || channels > 2 || frequency <= 0) {
        Log::Error("AudioClip '{}': {} channels at {} Hz is not supported", name, channels, frequency);
        return nullptr;
    }
    std::shared_ptr<AudioClip> c(new AudioClip());
    c->SetName(std::move(name));
    c->channels_ = channels;
    c->frequency_ = frequency;
    // Drops a trailing partial frame, so the sample count is a multiple of the channels: 7 stereo
    // samples become 6.
    samples.resize(samples.size() - samples.size() % static_cast<size_t>(channels));
    c->samples_ = std::move(samples);
    return c;
}

namespace {
// Each byte is widened before its shift; otherwise a top byte of 128 or more would be shifted into
// the sign bit of an int.
uint32_t Le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// The RIFF chunk walk, checked before the decoder sees the bytes: the decoder allocates what a
// chunk header claims, so a damaged header must not be able to ask for more than the file holds.
// Empty when the layout is sound, else why not.
std::string CheckRiffLayout(const uint8_t* data, size_t size) {
    // The size test comes first, so an empty buffer, whose pointer may be null, is never read.
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return "not a RIFF/WAVE file";
    size_t at = 12;
    // `at` never exceeds `size` here, so the unsigned subtraction cannot wrap. Fewer than 8 bytes
    // left cannot hold a chunk header and are ignored.
    while (size - at >= 8) {
        uint32_t length = Le32(data + at + 4);
        at += 8;
        if (length > size - at)
            return fmt::format("chunk '{}' at byte {} claims {} bytes, but only {} follow",
                               std::string(reinterpret_cast<const char*>(data + at - 8), 4), at - 8, length, size - at);
        // Chunks are padded to even length: one of 5 bytes advances 6.
        at += length + (length & 1u);
        if (at > size) break; // the pad byte of the last chunk may be missing
    }
    return {};
}

// Decodes a WAV stream to float samples (SDL reads every common encoding and converts; neither
// needs SDL to be initialised). Takes ownership of `stream`.
std::shared_ptr<AudioClip> DecodeWav(SDL_RWops* stream, const std::string& where, const std::string& name) {
    if (!stream) {
        Log::Error("AudioClip: cannot read {}: {}", where, SDL_GetError());
        return nullptr;
    }
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // The 1 hands the stream to SDL, which closes it on failure too, so no path here frees it.
    if (!SDL_LoadWAV_RW(stream, 1, &spec, &buffer, &length)) {
        Log::Error("AudioClip: cannot read {}: {}", where, SDL_GetError());
        return nullptr;
    }
    int channels = std::min<int>(spec.channels, 2);
    SDL_AudioCVT cvt;
    // Source and target rate are the same, so only the sample format and channel count change; a
    // six-channel file is mixed down to two.
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, channels, spec.freq) < 0) {
        Log::Error("AudioClip: cannot convert {}: {}", where, SDL_GetError());
        SDL_FreeWAV(buffer);
        return nullptr;
    }
    // Less than one sample frame is an empty clip; the converter is not asked to convert nothing.
    const Uint32 frameBytes = SDL_AUDIO_BITSIZE(spec.format) / 8u * spec.channels;
    if (frameBytes == 0 || length < frameBytes) {
        SDL_FreeWAV(buffer);
        return AudioClip::Create(name, {}, channels, spec.freq);
    }
    // SDL converts in place, so the buffer needs room for the largest intermediate size, not just
    // the input: 1000 bytes of 16-bit samples already become 2000 as float.
    std::vector<Uint8> work(static_cast<size_t>(length) * std::max(1, cvt.len_mult));
    std::copy(buffer, buffer + length, work.begin());
    SDL_FreeWAV(buffer);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
        Log::Error("AudioClip: cannot convert {}: {}", where, SDL_GetError());
        return nullptr;
    }
    // When no conversion was needed, `len_cvt` is not set and the input is already float, so its
    // own length counts.
    size_t bytes = std::min(cvt.needed ? static_cast<size_t>(cvt.len_cvt) : length, work.size());
    std::vector<float> samples(bytes / sizeof(float));
    if (!samples.empty()) std::memcpy(samples.data(), work.data(), samples.size() * sizeof(float));
    return AudioClip::Create(name, std::move(samples), channels, spec.freq);
}

std::shared_ptr<AudioClip> DecodeWavBytes(const void* data, size_t size, const std::string& where,
                                          const std::string& name) {
    // SDL takes the size as an int. The limit also keeps the chunk walk's 32-bit `length` plus its
    // pad byte from wrapping.
    if (size > static_cast<size_t>(INT32_MAX)) {
        Log::Error("AudioClip: {} is too large to be a sound", where);
        return nullptr;
    }
    if (std::string bad = CheckRiffLayout(static_cast<const uint8_t*>(data), size); !bad.empty()) {
        Log::Error("AudioClip: cannot read {}: {}", where, bad);
        return nullptr;
    }
    // SDL reads this memory without copying it, which is enough because decoding finishes before
    // the call returns.
    return DecodeWav(SDL_RWFromConstMem(data, static_cast<int>(size)), where, name);
}
} // namespace

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::string& filePath) {
    std::error_code ec;
    std::ifstream in;
    // With `ec` a failed lookup gives false instead of throwing, and the unopened stream is then
    // reported below.
    if (std::filesystem::is_regular_file(filePath, ec)) in.open(filePath, std::ios::binary); // not a device or pipe
    if (!in.is_open()) {
        Log::Error("AudioClip: cannot read {}: no such file", filePath);
        return nullptr;
    }
    std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto clip = DecodeWavBytes(bytes.data(), bytes.size(), filePath, std::filesystem::path(filePath).stem().string());
    if (clip) clip->SetPath(filePath);
    return clip;
}

// The samples are copied out, so the caller may free `data` afterwards. `name` also serves as the
// place named in error messages, and no path is set.
std::shared_ptr<AudioClip> AudioClip::FromWavBytes(const void* data, size_t size, const std::string& name) {
    return DecodeWavBytes(data, size, name, name);
}

std::shared_ptr<AudioClip> AudioClip::Tone(std::string name, float hz, float seconds, Waveform wave, float amplitude,
                                           int frequency) {
    // A bad rate is replaced by 44100 so that Create accepts the empty clip.
    if (frequency <= 0 || seconds < 0) return Create(std::move(name), {}, 1, frequency > 0 ? frequency : 44100);
    size_t n = static_cast<size_t>(std::lround(seconds * frequency));
    // Fades of 5 ms at both ends avoid clicks: 220 samples at 44100 Hz. Half the length is the
    // cap, so the two ramps cannot overlap in a very short tone.
    size_t fade = std::min<size_t>(n / 2, static_cast<size_t>(frequency / 200));
    std::vector<float> s(n);
    for (size_t i = 0; i < n; ++i) {
        // `phase` is the position within one cycle, from 0 up to 1 for a positive `hz`; the
        // triangle, for example, runs from -1 at 0 to 1 at 0.5 and back.
        double phase = std::fmod(static_cast<double>(i) * hz / frequency, 1.0);
        double v = 0;
        switch (wave) {
        case Waveform::Sine: v = std::sin(2 * M_PI * phase); break;
        case Waveform::Square: v = phase < 0.5 ? 1 : -1; break;
        case Waveform::Triangle: v = 1 - 4 * std::abs(phase - 0.5); break;
        case Waveform::Sawtooth: v = 2 * phase - 1; break;
        }
        double env = 1;
        // The first and last samples get 0. Rates below 200 Hz give no fade, hence the test
        // against dividing by zero.
        if (fade > 0) env = std::min({1.0, static_cast<double>(i) / fade, static_cast<double>(n - 1 - i) / fade});
        s[i] = static_cast<float>(v * env * amplitude);
    }
    return Create(std::move(name), std::move(s), 1, frequency);
}

std::shared_ptr<AudioClip> AudioClip::Noise(std::string name, float seconds, float amplitude, uint64_t seed,
                                            int frequency) {
    size_t n = frequency > 0 && seconds > 0 ? static_cast<size_t>(std::lround(seconds * frequency)) : 0;
    // The generator is seeded only from `seed`, so equal arguments repeat the same noise with the
    // same standard library.
    std::mt19937_64 gen(seed);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> s(n);
    for (auto& v : s) v = dist(gen) * amplitude;
    return Create(std::move(name), std::move(s), 1, frequency > 0 ? frequency : 44100);
}

bool AudioClip::SaveWav(const std::string& filePath) const {
    std::FILE* f = std::fopen(filePath.c_str(), "wb");
    if (!f) {
        Log::Error("AudioClip: cannot write {}", filePath);
        return false;
    }
    // Two bytes per sample; `samples_` already counts every channel.
    uint32_t dataBytes = static_cast<uint32_t>(samples_.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36.
    Put32(f, 36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    Put32(f, 16);
    Put16(f, 1); // PCM
    Put16(f, static_cast<uint16_t>(channels_));
    Put32(f, static_cast<uint32_t>(frequency_));
    // Bytes per second: 44100 Hz stereo gives 176400, at 4 bytes per frame.
    Put32(f, static_cast<uint32_t>(frequency_ * channels_ * 2));
    Put16(f, static_cast<uint16_t>(channels_ * 2));
    Put16(f, 16);
    std::fwrite("data", 1, 4, f);
    Put32(f, dataBytes);
    // Clamping before scaling keeps loud samples from wrapping round in 16 bits: 1.5 is written as
    // 32767 and -1 as -32767.
    for (float v : samples_)
        Put16(f, static_cast<uint16_t>(static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767))));
    // Closing flushes what is still buffered, so a write error can first show up here.
    bool ok = std::fclose(f) == 0;
    if (!ok) Log::Error("AudioClip: cannot write {}", filePath);
    return ok;
}

} // namespace engine
