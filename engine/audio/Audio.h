#pragma once
// Audio in one include: AudioClip (WAV files, generated tones and noise), AudioSource (clip, loop,
// pitch, volume, play on creation, play/stop, playing state and position in game time) and
// AudioMixer (the SDL output the desktop host starts; headless it only keeps time).
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
