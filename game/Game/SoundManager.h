#pragma once
// SoundManager: plays a sound by its clip's name. It copies template audio sources on demand (the
// templates play on creation, so a fresh copy sounds at once), restarts an idle copy when the same
// clip is asked for again, and adds a copy while the clip is still sounding so repeats overlap. One
// speed (pitch) is applied to every copy. Copies live under the pool, which survives scene loads.
#include "Game/SingletonComponent.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

#include <string>
#include <vector>

class SoundManager : public SingletonComponent<SoundManager> {
public:
    /// Plays the clip named `clipName` (exact, case-sensitive); see the class comment.
    void PlaySound(const std::string& clipName, bool loop);

    float SoundSpeed() const { return soundSpeed; }
    /// Stores the speed and gives it to every copy at once.
    void SetSoundSpeed(float value);
    /// Sets the pitch of every copy made so far to the sound speed (templates keep theirs).
    void PlaySoundWithNewSpeed();

    void OnCreate() override;
    void Fields(engine::FieldVisitor& v) override;

    /// Templates, one per clip.
    std::vector<engine::Ref<engine::AudioSource>> audioSources;
    /// Every copy made, in creation order; copies are never destroyed.
    std::vector<engine::Ref<engine::AudioSource>> instantiatedAudioSources;
    /// Sources started within the last clip length; one source may be listed several times.
    std::vector<engine::Ref<engine::AudioSource>> playingSoundAudioSourcesList;
    float soundSpeed = 1.0f; ///< pitch given to copies (1 = normal speed)

private:
    /// A new copy of the clip's template under the pool, listed as playing; null (with the
    /// warning "no audio required") when no template has that clip.
    engine::AudioSource* instantiateSound(const std::string& clipName);
    /// Lists `source` as playing for one length of its clip (game time).
    void addPlayingSoundTemporarily(engine::AudioSource& source);
    engine::Routine removePlayingSoundFromList(engine::Ref<engine::AudioSource> source, float seconds);
};
