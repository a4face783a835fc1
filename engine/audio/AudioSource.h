#pragma once
// AudioSource: plays one clip. Play starts (or restarts) it from the beginning; it plays on in game
// time at `pitch` × normal speed until its clip ends (or forever when looping). With
// `playOnCreate` it starts by itself when it is created, and again whenever it is re-enabled;
// disabling it stops it. Headless the mixer only advances the playback position; with the audio
// device started (AudioMixer::StartDevice) it is also heard.
#include "engine/core/Component.h"

#include <memory>

namespace engine {

class AudioClip;

class AudioSource final : public Component {
public:
    const std::shared_ptr<AudioClip>& Clip() const { return clip_; }
    /// Stops the source when the clip changes.
    void SetClip(std::shared_ptr<AudioClip> clip);
    bool Loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    float Pitch() const { return pitch_; }
    /// Playback speed [>= 0]: 2 plays twice as fast (and an octave higher).
    void SetPitch(float pitch) { pitch_ = pitch < 0 ? 0 : pitch; }
    float Volume() const { return volume_; }
    /// [0, 1].
    void SetVolume(float volume);
    bool PlayOnCreate() const { return playOnCreate_; }
    void SetPlayOnCreate(bool on) { playOnCreate_ = on; }

    /// Starts from the beginning (also when already playing). Needs a clip and an enabled source
    /// on an active object; otherwise a logged warning.
    void Play();
    void Stop();
    bool IsPlaying() const { return playing_; }
    /// Playback position in seconds within the clip.
    float Time() const { return time_; }
    void SetTime(float seconds);
    /// Counts Play calls; the device mixer restarts its voice when it changes.
    uint32_t PlayCount() const { return playCount_; }

    /// Moves the position on by `seconds` of game time × pitch; ends or wraps at the clip's end.
    void Advance(float seconds);

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    ~AudioSource() override;

private:
    std::shared_ptr<AudioClip> clip_;
    bool loop_ = false;
    float pitch_ = 1;
    float volume_ = 1;
    bool playOnCreate_ = true;
    bool playing_ = false;
    float time_ = 0;
    uint32_t playCount_ = 0;
};

} // namespace engine
