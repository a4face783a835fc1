/*
 * Exercises a sound manager that plays clips by name through copies of dormant template sources.
 * PlaySound finds the template whose clip has the requested name, then restarts a copy that is no
 * longer listed as playing or, if there is none, makes a new one beneath the manager.
 * instantiatedAudioSources holds the copies, while playingSoundAudioSourcesList holds those
 * started less than one clip length ago, so game time must be ticked before a copy becomes
 * reusable. The templates must be in audioSources before a sound is requested, and they stay
 * silent and unchanged throughout.
 */
#include "Game/SoundManager.h"

#include "../support/TempDir.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/Content.h"
#include "engine/scene/SceneFile.h"
#include "engine/ui/MethodRegistry.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>

using engine::AudioClip;
using engine::AudioSource;

namespace {

/// The first scene's sound pool with two play-on-creation templates: a half-second "Shot" at its
/// own pitch 0.8, and a one-second looping "Engine".
struct SoundPool : ::testing::Test {
    SoundManager* sounds = nullptr;
    AudioSource* shot = nullptr;
    AudioSource* engineLoop = nullptr;

    // The manager's object is dormant until audioSources is filled, so its activation already
    // finds both templates.
    SoundPool() {
        shot = &Template("Shot", 0.5f, false, 0.8f);
        engineLoop = &Template("Engine", 1.0f, true, 1.0f);
        auto& root = engine::SceneObject::CreateDormant("Sounds");
        sounds = &root.AddComponent<SoundManager>();
        sounds->audioSources = {shot, engineLoop};
        engine::World::Get().Activate(root);
    }

    // The name serves as both object name and clip name, and the clip name is what PlaySound
    // matches. Play-on-creation has no effect on the dormant template, but a copy inherits it and
    // so starts by itself.
    static AudioSource& Template(const std::string& clip, float seconds, bool loop, float pitch) {
        auto& source = engine::SceneObject::CreateDormant(clip).AddComponent<AudioSource>();
        source.SetClip(AudioClip::Tone(clip, 440, seconds));
        source.SetLoop(loop);
        source.SetPitch(pitch);
        source.SetPlayOnCreate(true);
        return source;
    }
    /// Runs frames of game time.
    static void Wait(double seconds) {
        // The quotient is rounded because a division such as 0.35 / 0.05 can fall just below 7,
        // and truncating it would lose a frame.
        for (int i = 0, n = static_cast<int>(std::lround(seconds / 0.05)); i < n; ++i) engine::World::Get().Tick(0.05);
    }
    // An index past the copies made so far throws, which fails the test instead of reading out of
    // bounds.
    AudioSource* Copy(size_t i) const { return sounds->instantiatedAudioSources.at(i).Get(); }
    size_t Listed() const { return sounds->playingSoundAudioSourcesList.size(); }
};

TEST_F(SoundPool, TwoRequestsInOneFrameMakeTwoOverlappingCopiesOnlyTheFirstTakingLoopAndSpeed) {
    sounds->PlaySound("Shot", true);
    // No time has passed since the first request, so its copy is still listed and cannot be
    // reused.
    sounds->PlaySound("Shot", true);

    ASSERT_EQ(sounds->instantiatedAudioSources.size(), 2u);
    AudioSource* a = Copy(0);
    AudioSource* b = Copy(1);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, shot);
    EXPECT_TRUE(a->IsPlaying()); // started by their own play-on-creation setting
    EXPECT_TRUE(b->IsPlaying());
    EXPECT_TRUE(a->Loop());
    // The first copy takes the manager's speed, 1, in place of the template's pitch of 0.8.
    EXPECT_EQ(a->Pitch(), 1.0f);
    EXPECT_FALSE(b->Loop()); // the template's own settings
    EXPECT_EQ(b->Pitch(), 0.8f);
    for (AudioSource* copy : {a, b}) {
        EXPECT_EQ(copy->GetTransform().Parent(), &sounds->GetTransform());
        EXPECT_EQ(copy->Clip(), shot->Clip());
    }
    EXPECT_EQ(Listed(), 2u);
    EXPECT_TRUE(shot->Owner().Dormant());
    EXPECT_FALSE(shot->IsPlaying());
}

TEST_F(SoundPool, OnceItsClipLengthHasPassedTheIdleCopyIsRestartedInsteadOfCopiedAgain) {
    sounds->PlaySound("Shot", false);
    AudioSource* a = Copy(0);
    Wait(0.4);
    EXPECT_EQ(Listed(), 1u);
    // The clip lasts 0.5 seconds: after 0.4 the copy is still listed, and after 0.6 it has left
    // the list.
    Wait(0.2);
    EXPECT_EQ(Listed(), 0u);
    EXPECT_FALSE(a->IsPlaying());

    sounds->PlaySound("Shot", true);
    EXPECT_EQ(sounds->instantiatedAudioSources.size(), 1u);
    EXPECT_TRUE(a->IsPlaying());
    EXPECT_EQ(a->Time(), 0.0f);
    // One play came from the copy's creation and the second from the restart. The restart also
    // takes over the loop flag of the new request.
    EXPECT_EQ(a->PlayCount(), 2u);
    EXPECT_TRUE(a->Loop());
    EXPECT_EQ(Listed(), 1u);
}

TEST_F(SoundPool, TheListingLastsOneClipLengthWhateverThePitchOrLoop) {
    sounds->SetSoundSpeed(2);
    sounds->PlaySound("Shot", false);
    sounds->PlaySound("Engine", true);
    AudioSource* fastShot = Copy(0);
    AudioSource* engineCopy = Copy(1);
    // At speed 2 the half-second clip is finished after 0.25 seconds, but its listing lasts the
    // full 0.5. At 0.35 the copy is silent yet not reusable, so the next request makes a third
    // source.
    Wait(0.35);
    EXPECT_FALSE(fastShot->IsPlaying()); // done at twice the speed, but still listed
    sounds->PlaySound("Shot", false);
    ASSERT_EQ(sounds->instantiatedAudioSources.size(), 3u);
    EXPECT_EQ(Copy(2)->Pitch(), 0.8f);

    // This brings the total to 1.15 seconds, past the engine clip's length of 1.
    Wait(0.8);
    EXPECT_TRUE(engineCopy->IsPlaying()); // looping on after leaving the list
    // Leaving the list is what makes a copy reusable, not silence: the copy that is still looping
    // is restarted and no new one is made.
    sounds->PlaySound("Engine", true);
    EXPECT_EQ(sounds->instantiatedAudioSources.size(), 3u);
    EXPECT_EQ(engineCopy->PlayCount(), 2u);
}

TEST_F(SoundPool, ANewSpeedReachesEveryCopyAtOnceButNoTemplate) {
    sounds->PlaySound("Shot", false);
    sounds->PlaySound("Shot", false);
    sounds->PlaySound("Engine", true);
    // The second shot was created with the template's pitch of 0.8, so the new speed has to
    // overwrite it as well as the pitches that came from the manager.
    sounds->SetSoundSpeed(1.5f);
    EXPECT_EQ(sounds->SoundSpeed(), 1.5f);
    ASSERT_EQ(sounds->instantiatedAudioSources.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(Copy(i)->Pitch(), 1.5f) << i;
    EXPECT_TRUE(Copy(1)->IsPlaying());
    EXPECT_EQ(shot->Pitch(), 0.8f);
    EXPECT_EQ(engineLoop->Pitch(), 1.0f);

    engine::MethodRegistry::Invoke(*sounds, "SoundSpeed", 0.5f); // as a wired slider would
    EXPECT_EQ(Copy(2)->Pitch(), 0.5f);
}

TEST_F(SoundPool, AClipNameWithoutATemplateWarnsAndChangesNothing) {
    sounds->PlaySound("Shot", false);
    // Capturing starts after the successful request, so the count covers the two failed ones
    // alone.
    engine::LogCapture log;
    sounds->PlaySound("Explosion", false);
    sounds->PlaySound("shot", false); // names match exactly
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "no audio required"), 2);
    EXPECT_EQ(sounds->instantiatedAudioSources.size(), 1u);
    EXPECT_EQ(Listed(), 1u);
}

TEST_F(SoundPool, ThePoolAndItsCopiesSurviveSceneLoads) {
    auto& world = engine::World::Get();
    auto& level = world.CreateScene("Level_0");
    // The level is the active scene when the copy is made. Were the copy to belong to it,
    // unloading the level would destroy it; as a child of the manager it lives in the survivor
    // scene instead.
    world.SetActiveScene(&level);
    sounds->PlaySound("Shot", false);
    world.UnloadScene(level);
    ASSERT_EQ(SoundManager::Instance(), sounds);
    ASSERT_TRUE(sounds->instantiatedAudioSources[0]);
    EXPECT_EQ(Copy(0)->Owner().GetScene(), &world.SurvivorScene());
}

TEST(SoundPoolContent, TemplateFilesNamedInTheSceneAreCopiedAndNeverPlayedThemselves) {
    test::TempDir dir;
    // The clip and template paths in the JSON below are relative to this root, so it has to be set
    // before the scene is built.
    engine::Content::SetRoot(dir.Path());
    std::filesystem::create_directories(dir.Path() / "sounds");
    std::filesystem::create_directories(dir.Path() / "templates");
    ASSERT_TRUE(AudioClip::Tone("Shot", 660, 0.25f)->SaveWav((dir.Path() / "sounds/Shot.wav").string()));
    std::ofstream(dir.Path() / "templates/Shot.json") << R"({"root": {"name": "Shot", "components": [
        {"type": "AudioSource", "fields": {"clip": "sounds/Shot.wav", "playOnCreate": true, "pitch": 0.9}}]}})";
    const auto scene = nlohmann::json::parse(R"({"objects": [{"id": 1, "name": "Sounds", "components": [
        {"type": "SoundManager", "fields": {"audioSources": [{"template": "templates/Shot.json"}],
                                            "soundSpeed": 1.25}}]}]})");
    std::vector<engine::SceneObject*> roots;
    std::string error;
    ASSERT_TRUE(engine::SceneFile::Build(scene, "scenes/Boot.json", roots, error)) << error;
    // The built objects need activating before Instance() can be expected to return the manager.
    engine::World::Get().Activate(*roots.at(0));

    SoundManager* sounds = SoundManager::Instance();
    ASSERT_NE(sounds, nullptr);
    ASSERT_EQ(sounds->audioSources.size(), 1u);
    AudioSource* shotTemplate = sounds->audioSources[0].Get();
    ASSERT_NE(shotTemplate, nullptr);
    EXPECT_TRUE(shotTemplate->Owner().Dormant());
    // The loaded template belongs to no scene; the manager's list is how the test reaches it.
    EXPECT_EQ(shotTemplate->Owner().GetScene(), nullptr);

    EXPECT_EQ(shotTemplate->Clip()->Name(), "Shot"); // a sound file's clip is named after the file
    sounds->PlaySound("Shot", false);
    ASSERT_EQ(sounds->instantiatedAudioSources.size(), 1u);
    AudioSource* copy = sounds->instantiatedAudioSources[0].Get();
    EXPECT_TRUE(copy->IsPlaying());
    // The scene's soundSpeed of 1.25 replaces the template's pitch of 0.9 on the first copy, while
    // the template keeps its own value.
    EXPECT_EQ(copy->Pitch(), 1.25f);
    EXPECT_EQ(copy->GetTransform().Parent(), &sounds->GetTransform());
    EXPECT_FALSE(shotTemplate->IsPlaying());
    EXPECT_EQ(shotTemplate->Pitch(), 0.9f);
}

} // namespace
