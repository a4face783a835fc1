/*
 * Answers a request for a clip in one of three ways. A clip still on the playing list gets an
 * extra copy, an idle copy is restarted, and with neither a first copy is made from a template.
 * Each start adds a playing entry and a routine that removes it after the clip's length.
 */
#include "Game/SoundManager.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/MethodRegistry.h"

#include <algorithm>

ENGINE_REGISTER_COMPONENT(SoundManager, "SoundManager")
// What scene wiring can call (PlaySound takes two arguments, more than a wired call carries).
ENGINE_REGISTER_METHOD(SoundManager, "SoundSpeed", &SoundManager::SetSoundSpeed)
ENGINE_REGISTER_METHOD(SoundManager, "PlaySoundWithNewSpeed", &SoundManager::PlaySoundWithNewSpeed)

namespace {
// False for a null source or one without a clip, so FirstWithClip passes over destroyed entries.
bool HasClipNamed(const engine::AudioSource* source, const std::string& clipName) {
    return source && source->Clip() && source->Clip()->Name() == clipName;
}

template <class List> engine::AudioSource* FirstWithClip(const List& sources, const std::string& clipName) {
    for (const auto& s : sources)
        if (HasClipNamed(s.Get(), clipName)) return s.Get();
    return nullptr;
}
} // namespace

void SoundManager::Fields(engine::FieldVisitor& v) {
    v("audioSources", audioSources);
    v("soundSpeed", soundSpeed);
}

void SoundManager::OnCreate() {
    SingletonComponent::OnCreate();
    if (!IsInstance()) return; // a rejected duplicate leaves its object alone
    engine::World::Get().MarkSurvivor(Owner());
}

void SoundManager::PlaySound(const std::string& clipName, bool loop) {
    // Still sounding: an extra copy overlaps it, with its template's own loop and pitch.
    if (FirstWithClip(playingSoundAudioSourcesList, clipName)) {
        instantiateSound(clipName);
        return;
    }
    // With a 2 second clip, a call at 0 s makes copy one, a call at 1 s finds it listed and makes
    // copy two, and a call at 5 s finds no entry left and restarts copy one.
    engine::AudioSource* source = FirstWithClip(instantiatedAudioSources, clipName);
    if (!source) {
        source = instantiateSound(clipName);
        if (!source) return;
    } else {
        source->Play();
        addPlayingSoundTemporarily(*source);
    }
    // Set in both cases, because a restarted copy may still hold the loop flag of an earlier call.
    source->SetLoop(loop);
    source->SetPitch(soundSpeed);
}

void SoundManager::SetSoundSpeed(float value) {
    soundSpeed = value;
    PlaySoundWithNewSpeed();
}

void SoundManager::PlaySoundWithNewSpeed() {
    for (const auto& copy : instantiatedAudioSources)
        if (engine::AudioSource* s = copy.Get()) s->SetPitch(soundSpeed);
}

engine::AudioSource* SoundManager::instantiateSound(const std::string& clipName) {
    const engine::AudioSource* source = FirstWithClip(audioSources, clipName);
    if (!source) {
        engine::Log::Warning("no audio required");
        return nullptr;
    }
    // The template plays on creation, so the copy is already sounding when it comes back.
    engine::AudioSource* copy = engine::Instantiate(*source, &GetTransform());
    if (!copy) return nullptr;
    instantiatedAudioSources.emplace_back(copy);
    addPlayingSoundTemporarily(*copy);
    return copy;
}

void SoundManager::addPlayingSoundTemporarily(engine::AudioSource& source) {
    playingSoundAudioSourcesList.emplace_back(&source);
    // One clip length, whatever the pitch or loop flag.
    const float length = source.Clip() ? source.Clip()->Length() : 0.0f;
    StartRoutine(removePlayingSoundFromList(engine::Ref<engine::AudioSource>(&source), length));
}

// The Ref is taken by value because the coroutine outlives the call that started it; a reference
// to the caller's temporary would dangle after the wait.
engine::Routine SoundManager::removePlayingSoundFromList(engine::Ref<engine::AudioSource> source, float seconds) {
    co_await engine::Seconds{seconds};
    // Searched only after the wait, as the list can have changed meanwhile. One entry is erased,
    // so other copies of the same clip stay listed.
    auto it = std::find(playingSoundAudioSourcesList.begin(), playingSoundAudioSourcesList.end(), source);
    if (it != playingSoundAudioSourcesList.end()) playingSoundAudioSourcesList.erase(it);
}
