// WAV files, read from memory.
#include "FuzzSupport.h"

#include "engine/audio/AudioClip.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto clip = engine::AudioClip::FromWavBytes(data, size, "fuzz.wav");
    // Null is an accepted answer for bad bytes; a clip that loads must have one or two channels
    // and a positive frequency.
    if (clip && (clip->Channels() < 1 || clip->Channels() > 2 || clip->Frequency() <= 0)) __builtin_trap();
    return 0;
}
