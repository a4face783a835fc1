#pragma once
// AudioMixer: moves every playing source on in game time each frame (so IsPlaying ends when a clip
// ends, with or without sound), and, once the host starts the device, mixes the playing sources
// into the SDL audio output. Headless runs never start the device.
#include <vector>

namespace engine {

class AudioSource;

class AudioMixer {
public:
    /// Opens the default output through SDL (initialising SDL's audio part when needed). False,
    /// with a logged warning, when there is no device; playback state still advances.
    static bool StartDevice(int frequency = 48000, int bufferFrames = 1024);
    static void StopDevice();
    static bool DeviceRunning();

    /// Scales everything heard [0, 1].
    static void SetMasterVolume(float volume);
    static float MasterVolume();

    /// Advances the playing sources by `seconds` and hands them to the device (the frame does this
    /// with the frame's game time).
    static void Update(float seconds);

    /// Mixes `frames` stereo frames at `frequency` into `out` (interleaved, overwritten) from the
    /// voices last handed over. The device callback uses it; tests can call it directly.
    static void Mix(float* out, int frames, int frequency);

    /// The enabled sources, in the order they were enabled.
    static const std::vector<AudioSource*>& Sources();

    // Called by AudioSource.
    static void Register(AudioSource& source);
    static void Unregister(AudioSource& source);
};

} // namespace engine
