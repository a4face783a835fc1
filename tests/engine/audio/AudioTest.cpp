/*
 * Checks clips, sources and the mixer without an audio device. Clips are generated, or written as
 * WAV files or bytes and decoded again, with damaged input expected to give a null clip and one
 * logged error. Sources are built by MakeSource and advanced by Frames in ticks of 0.05 s, so
 * playback positions can be worked out exactly from game time. The mixing test joins the two
 * halves by reading a playing source's samples from a buffer.
 */
#include "engine/audio/Audio.h"
#include "engine/core/Core.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Content.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

using namespace engine;

namespace {

std::shared_ptr<AudioClip> Beep(float seconds = 0.5f) { return AudioClip::Tone("Beep", 440, seconds); }

AudioSource& MakeSource(std::shared_ptr<AudioClip> clip, bool playOnCreate = false) {
    // Made dormant so that the clip and the play-on-create flag are in place before the creation
    // hooks run in Activate. On a live object those hooks would run inside AddComponent, before
    // either setter.
    auto& o = SceneObject::CreateDormant("Speaker");
    auto& s = o.AddComponent<AudioSource>();
    s.SetClip(std::move(clip));
    s.SetPlayOnCreate(playOnCreate);
    World::Get().Activate(o);
    return s;
}

void Frames(int n) {
    for (int i = 0; i < n; ++i) World::Get().Tick(0.05);
}

// A directory for one test, deleted with everything in it when the object goes out of scope. It
// can be made only while a test is running, because the name comes from current_test_info().
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        // Process id and test name together keep test processes that run side by side out of each
        // other's files.
        path = std::filesystem::temp_directory_path() / ("posse_audio_" + std::to_string(::getpid()) + "_" +
                                                         testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(path);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
};

} // namespace

TEST(AudioClips, GeneratedClipsHaveTheirLengthAndSamples) {
    auto tone = AudioClip::Tone("A", 440, 0.25f, Waveform::Square, 0.5f, 8000);
    ASSERT_TRUE(tone);
    EXPECT_EQ(tone->Name(), "A");
    // 0.25 s at 8000 frames a second.
    EXPECT_EQ(tone->SampleFrames(), 2000);
    EXPECT_FLOAT_EQ(tone->Length(), 0.25f);
    EXPECT_EQ(tone->Channels(), 1);
    float peak = 0;
    for (float v : tone->Samples()) peak = std::max(peak, std::abs(v));
    EXPECT_FLOAT_EQ(peak, 0.5f);
    EXPECT_EQ(tone->Samples().front(), 0.0f); // faded in

    // The last argument seeds the noise: equal seeds repeat the samples exactly, and another seed
    // changes them.
    auto a = AudioClip::Noise("N", 0.1f, 0.3f, 7), b = AudioClip::Noise("N", 0.1f, 0.3f, 7);
    EXPECT_EQ(a->Samples(), b->Samples());
    EXPECT_NE(a->Samples(), AudioClip::Noise("N", 0.1f, 0.3f, 8)->Samples());
}

TEST(AudioClips, AWavWrittenByToolsLoadsBackAsAContentAsset) {
    TempDir dir;
    std::filesystem::create_directories(dir.path / "sounds");
    auto tone = AudioClip::Tone("Shot", 220, 0.1f, Waveform::Triangle, 0.8f, 22050);
    ASSERT_TRUE(tone->SaveWav((dir.path / "sounds/Shot.wav").string()));
    // Has to come before the load, since the asset path below is relative to this root.
    Content::SetRoot(dir.path);
    auto loaded = Assets::Load<AudioClip>("sounds/Shot.wav");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->Name(), "Shot");
    EXPECT_EQ(loaded->Frequency(), 22050);
    EXPECT_EQ(loaded->SampleFrames(), tone->SampleFrames());
    // The stride of 97 compares some two dozen samples spread over the whole clip.
    for (size_t i = 0; i < tone->Samples().size(); i += 97)
        EXPECT_NEAR(loaded->Samples()[i], tone->Samples()[i], 1e-4f);
    EXPECT_EQ(Assets::Load<AudioClip>("sounds/Shot.wav"), loaded); // loaded once
}

TEST(AudioClips, ABrokenWavIsALoggedErrorAndNoClip) {
    TempDir dir;
    auto path = (dir.path / "bad.wav").string();
    // The temporary stream is destroyed at the end of this statement, so the file is flushed and
    // closed before LoadWav opens it.
    std::ofstream(path) << "RIFF nonsense";
    LogCapture capture;
    EXPECT_EQ(AudioClip::LoadWav(path), nullptr);
    EXPECT_EQ(AudioClip::LoadWav((dir.path / "missing.wav").string()), nullptr);
    EXPECT_EQ(AudioClip::LoadWav("/dev/zero"), nullptr); // a device, not a file: never read
    // One error for each of the three failed loads, neither silence nor a cascade of messages.
    EXPECT_EQ(capture.Count(LogLevel::Error, "AudioClip"), 3);
}

TEST(AudioClips, AChunkClaimingMoreBytesThanTheFileHoldsIsRejectedBeforeDecoding) {
    // A valid header whose data chunk claims 4 GB: decoding must not try to allocate that.
    auto tone = AudioClip::Tone("T", 440, 0.01f);
    TempDir dir;
    auto path = (dir.path / "t.wav").string();
    ASSERT_TRUE(tone->SaveWav(path));
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // More than 44 bytes means the length field at 40 to 43 exists and sample data follows it.
    ASSERT_GT(bytes.size(), 44u);
    // The untouched bytes decode, so the rejection below can only come from the changed length.
    ASSERT_TRUE(AudioClip::FromWavBytes(bytes.data(), bytes.size(), "good.wav"));
    for (int k = 40; k < 44; ++k) bytes[k] = static_cast<char>(0xff); // the data chunk's length
    LogCapture capture;
    EXPECT_EQ(AudioClip::FromWavBytes(bytes.data(), bytes.size(), "huge.wav"), nullptr);
    EXPECT_EQ(capture.Count(LogLevel::Error, "huge.wav: chunk 'data'"), 1);
    // Three bytes cannot even hold the four-letter RIFF tag.
    EXPECT_EQ(AudioClip::FromWavBytes(bytes.data(), 3, "short.wav"), nullptr);
    EXPECT_EQ(capture.Count(LogLevel::Error, "short.wav"), 1);
}

namespace {
// A RIFF/WAVE file with one fmt chunk and a data chunk of `dataBytes` zero bytes.
std::vector<uint8_t> WavBytes(uint16_t format, uint16_t channels, uint16_t bits, uint32_t dataBytes) {
    std::vector<uint8_t> b;
    // Appends the low `n` bytes of `v`, lowest first, as RIFF requires: put(8000, 4) gives 40 1F
    // 00 00 in hex.
    auto put = [&](uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    // Copies exactly four characters, without the terminating zero.
    auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
    // The RIFF size leaves out its own tag and size field: a 44-byte header less 8 is 36, plus the
    // data.
    tag("RIFF"), put(36 + dataBytes, 4), tag("WAVE");
    tag("fmt "), put(16, 4), put(format, 2), put(channels, 2), put(8000, 4);
    // Bytes per second, then bytes per frame. Stereo 16-bit at 8000 Hz gives 8000 * 2 * 16 / 8 =
    // 32000 and 2 * 16 / 8 = 4.
    put(8000u * channels * bits / 8, 4), put(channels * bits / 8, 2), put(bits, 2);
    tag("data"), put(dataBytes, 4);
    b.resize(b.size() + dataBytes);
    return b;
}
} // namespace

TEST(AudioClips, AWavHoldingLessThanOneSampleIsAnEmptyClip) {
    // Each row stays short of one full frame across all channels. Three bytes of stereo 16-bit
    // hold a left sample but not the four bytes of a frame, and seven bytes of stereo float fall
    // one short of eight.
    struct Case {
        const char* what;
        uint16_t format, channels, bits;
        uint32_t dataBytes;
    } cases[] = {
        {"16-bit, no data", 1, 1, 16, 0},
        {"16-bit, one byte", 1, 1, 16, 1},
        {"stereo 16-bit, three bytes", 1, 2, 16, 3},
        {"float, three bytes", 3, 1, 32, 3},
        {"float stereo, seven bytes", 3, 2, 32, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto bytes = WavBytes(c.format, c.channels, c.bits, c.dataBytes);
        LogCapture capture;
        auto clip = AudioClip::FromWavBytes(bytes.data(), bytes.size(), "tiny.wav");
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->SampleFrames(), 0);
        EXPECT_EQ(clip->Length(), 0.0f);
        EXPECT_EQ(clip->Channels(), c.channels);
        // Too little data is a valid empty clip that keeps its channel count, not an error.
        EXPECT_EQ(capture.Count(LogLevel::Error, ""), 0);
    }
    auto one = WavBytes(1, 1, 16, 2); // exactly one sample still loads as one
    auto clip = AudioClip::FromWavBytes(one.data(), one.size(), "one.wav");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->SampleFrames(), 1);
}

TEST(AudioSources, PlayingEndsWhenTheClipEndsInGameTime) {
    auto& s = MakeSource(Beep(0.5f));
    EXPECT_FALSE(s.IsPlaying());
    s.Play();
    EXPECT_TRUE(s.IsPlaying());
    Frames(9); // 0.45 s
    EXPECT_TRUE(s.IsPlaying());
    EXPECT_NEAR(s.Time(), 0.45f, 1e-4f);
    // The tenth frame reaches 0.5 s, which ends playback and puts the position back to 0.
    Frames(1);
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_EQ(s.Time(), 0.0f);
}

namespace {
struct PlaybackCase {
    const char* name;
    float pitch;
    bool loop;
    int frames; // of 0.05 s, clip of 0.5 s
    bool playing;
    float time;
};
} // namespace

class Playback : public testing::TestWithParam<PlaybackCase> {};

// The expected position is frames * 0.05 * pitch. Half speed gives 19 * 0.05 * 0.5 = 0.475, the
// loop wraps 0.65 to 0.15, and double speed reaches 0.5 after five frames and so has ended at 0.
// With zero pitch the source never reaches its end and still counts as playing after 1.5 s.
TEST_P(Playback, PitchAndLoopShapeThePlaybackPosition) {
    const auto& c = GetParam();
    auto& s = MakeSource(Beep(0.5f));
    s.SetPitch(c.pitch);
    s.SetLoop(c.loop);
    s.Play();
    Frames(c.frames);
    EXPECT_EQ(s.IsPlaying(), c.playing);
    EXPECT_NEAR(s.Time(), c.time, 1e-4f);
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, Playback,
                         testing::Values(PlaybackCase{"DoubleSpeedEndsInHalfTheTime", 2, false, 5, false, 0},
                                         PlaybackCase{"DoubleSpeedBeforeItsEnd", 2, false, 4, true, 0.4f},
                                         PlaybackCase{"HalfSpeedLasts", 0.5f, false, 19, true, 0.475f},
                                         PlaybackCase{"LoopWraps", 1, true, 13, true, 0.15f},
                                         PlaybackCase{"ZeroPitchHolds", 0, false, 30, true, 0}),
                         [](const testing::TestParamInfo<PlaybackCase>& i) { return std::string(i.param.name); });

TEST(AudioSources, PlayRestartsStopStopsAndTimeScalePauses) {
    auto& s = MakeSource(Beep(1));
    s.Play();
    Frames(4);
    // Play on a source already 0.2 s in starts it over; it neither continues nor is ignored.
    s.Play();
    EXPECT_EQ(s.Time(), 0.0f);
    EXPECT_TRUE(s.IsPlaying());
    Time::SetTimeScale(0);
    // At time scale 0 these frames carry no game time, so the position must not move although the
    // source is playing.
    Frames(4);
    EXPECT_EQ(s.Time(), 0.0f);
    // The scale is global, so it is put back before the rest of the test runs.
    Time::SetTimeScale(1);
    s.Stop();
    EXPECT_FALSE(s.IsPlaying());
    Frames(1);
    EXPECT_EQ(s.Time(), 0.0f);
}

TEST(AudioSources, PlayOnCreateStartsAtCreationAndAgainWhenReEnabled) {
    auto& s = MakeSource(Beep(1), true);
    EXPECT_TRUE(s.IsPlaying());
    Frames(2);
    s.SetEnabled(false);
    EXPECT_FALSE(s.IsPlaying());
    s.SetEnabled(true);
    EXPECT_TRUE(s.IsPlaying());
    // Enabling starts the clip from the beginning and does not resume at the 0.1 s reached before.
    EXPECT_EQ(s.Time(), 0.0f);
    auto& quiet = MakeSource(Beep(1), false);
    EXPECT_FALSE(quiet.IsPlaying());
}

TEST(AudioSources, PlayWithoutAClipOrWhileDisabledWarnsAndDoesNothing) {
    LogCapture capture;
    auto& s = MakeSource(nullptr);
    s.Play();
    EXPECT_FALSE(s.IsPlaying());
    // With a clip set, the second refusal can only come from the source being disabled. Each
    // refusal accounts for one of the two warnings.
    s.SetClip(Beep());
    s.SetEnabled(false);
    s.Play();
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_EQ(capture.Count(LogLevel::Warning, "AudioSource"), 2);
}

TEST(AudioMixing, PlayingSourcesAreMixedWithVolumeAndStoppedOnesAreSilent) {
    // A constant signal of 0.1 s makes the mixed value independent of the playback position, and
    // it is long enough to be still playing after one 0.05 s frame.
    auto clip = AudioClip::Create("Dc", std::vector<float>(4800, 0.5f), 1, 48000);
    auto& s = MakeSource(clip);
    s.SetVolume(0.5f);
    s.Play();
    Frames(1);
    // Two interleaved channels of 256 frames; index 511 is the last frame's second channel.
    std::vector<float> out(2 * 256);
    AudioMixer::Mix(out.data(), 256, 48000);
    // Sample 0.5 times volume 0.5.
    EXPECT_NEAR(out[0], 0.25f, 1e-5f);
    EXPECT_NEAR(out[511], 0.25f, 1e-5f);
    s.Stop();
    Frames(1);
    AudioMixer::Mix(out.data(), 256, 48000);
    // The buffer still held 0.25 from the first mix, so Mix has to overwrite it even when nothing
    // plays.
    EXPECT_EQ(*std::max_element(out.begin(), out.end()), 0.0f);
}
