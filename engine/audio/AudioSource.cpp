/*
 * Keeps the playback state of one clip as a position in seconds, with no audio output of its own.
 * Enabling registers the source with the mixer, which then calls Advance each update and reads the
 * state to drive a voice; disabling stops and unregisters it.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

#include <algorithm>
#include <cmath>

ENGINE_REGISTER_COMPONENT(engine::AudioSource, "AudioSource")

namespace engine {

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    if (clip == clip_) return;
    Stop();
    clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) { volume_ = std::clamp(volume, 0.0f, 1.0f); }

void AudioSource::Play() {
    if (!clip_) {
        Log::Warning("AudioSource on '{}' has no clip to play", Owner().Name());
        return;
    }
    if (!IsActiveAndEnabled()) {
        Log::Warning("AudioSource on '{}' cannot play while disabled or inactive", Owner().Name());
        return;
    }
    time_ = 0;
    playing_ = true;
    // Tells the mixer of a restart, which playing_ alone cannot show when the source was already
    // playing.
    ++playCount_;
}

void AudioSource::Stop() {
    playing_ = false;
    time_ = 0;
}

void AudioSource::SetTime(float seconds) {
    float length = clip_ ? clip_->Length() : 0.0f;
    time_ = std::clamp(seconds, 0.0f, length);
}

void AudioSource::Advance(float seconds) {
    if (!playing_ || !clip_) return;
    float length = clip_->Length();
    time_ += seconds * pitch_;
    if (time_ < length) return;
    // Looping keeps the overshoot: 2.3 s in a 2 s clip becomes 0.3 s. A clip of zero length stops
    // even when looping.
    if (loop_ && length > 0) {
        time_ = std::fmod(time_, length);
        return;
    }
    Stop();
}

void AudioSource::OnEnable() {
    AudioMixer::Register(*this);
    if (playOnCreate_ && clip_) Play();
}

void AudioSource::OnDisable() {
    Stop();
    AudioMixer::Unregister(*this);
}

// The mixer holds raw pointers, so none may outlive its source.
AudioSource::~AudioSource() { AudioMixer::Unregister(*this); }

void AudioSource::Fields(FieldVisitor& v) {
    v("clip", clip_);
    v("loop", loop_);
    v("pitch", pitch_);
    v("volume", volume_);
    v("playOnCreate", playOnCreate_);
}

} // namespace engine
