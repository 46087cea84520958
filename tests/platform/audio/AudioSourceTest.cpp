/*
 * Checks how long clips last, what is reported when one cannot be loaded, and when an audio source
 * counts as playing. The tests build a scene context first and then load shipped sounds inside it.
 * The timing tests run on one fixture in four combinations, a silent or a real device with an
 * effect or streamed music. They advance time in simulated seconds and read back whether the
 * source still plays, so the lengths noted beside the two clip paths are what their numbers rest
 * on.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <tuple>

#include "SceneTestContext.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Core.h"

namespace hg {
namespace {

constexpr const char* kTone = "audio/test_tone.wav";    // 0.5 s
constexpr const char* kChime = "audio/test_chime.ogg";  // 0.75 s

// A failed load is recorded and an empty clip returned, so the calling test carries on. The ASSERT
// macros cannot be used here, since they return without a value.
AudioClip Clip(const char* path) {
    auto clip = AudioClip::Load(path);
    EXPECT_TRUE(clip.Ok()) << (clip ? "" : clip.ErrorMessage());
    return clip ? clip.Value() : AudioClip();
}

TEST(AudioClip, KnowsItsLengthFromTheFile) {
    SceneTestContext s(ShippedContentOptions());
    struct Case {
        const char* path;
        float seconds;
    };
    for (const Case& c : {Case{kTone, 0.5f}, Case{kChime, 0.75f}}) {
        SCOPED_TRACE(c.path);
        AudioClip clip = Clip(c.path);
        EXPECT_NEAR(clip.Length(), c.seconds, 1e-3);
        EXPECT_EQ(clip.Path(), c.path);
    }
}

TEST(AudioClip, AFileThatIsNoSoundIsAnErrorNamingIt) {
    SceneTestContext s(ShippedContentOptions());
    struct Case {
        const char* path;
        const char* expected;
    };
    const Case cases[] = {
        {"audio/no_such_sound.wav", "content/audio/no_such_sound.wav: not found"},
        {"animators/test_door.json", "content/animators/test_door.json: not a WAV or Ogg Vorbis file"},
    };
    for (const Case& c : cases) {
        auto clip = AudioClip::Load(c.path);
        // Stops the test on an unexpected success, because the message below is meant to be read
        // from a failed result.
        ASSERT_FALSE(clip.Ok());
        EXPECT_NE(clip.ErrorMessage().find(c.expected), std::string::npos) << clip.ErrorMessage();
    }

    // A scene field naming a missing sound fails, and says which file.
    auto& source = s.Add<AudioSource>();
    // Goes through the type description rather than the member, because it is the field's setter
    // that turns a path into a clip and can fail.
    auto set = source.Type().FindField("clip")->set(static_cast<Object*>(&source), Value("audio/no_such_sound.wav"));
    ASSERT_FALSE(set.Ok());
    EXPECT_NE(set.ErrorMessage().find("content/audio/no_such_sound.wav"), std::string::npos);
    // The refused value does no lasting harm: the same setter then takes a good path.
    EXPECT_TRUE(source.Type().FindField("clip")->set(static_cast<Object*>(&source), Value(kTone)).Ok());
    EXPECT_EQ(source.clip.Path(), kTone);
}

// Every timing rule holds the same on the silent device and on a real one (SDL's
// dummy driver stands in for a sound card here), for effects and for streamed music.
class AudioTiming : public ::testing::TestWithParam<std::tuple<bool, bool>> {
protected:
    static EngineOptions Options(bool realDevice) {
        // Has to be set before the engine opens its device, which is why it happens while the
        // options are made. It stays set for the rest of the process.
        if (realDevice) setenv("SDL_AUDIODRIVER", "dummy", 1);
        EngineOptions o;
        o.contentDir = HG_CONTENT_DIR;
        o.dataDir = MakeTempDir();
        o.audioDevice = realDevice;
        return o;
    }
    // Declared before the source, which is made inside it. Members are initialised in the order of
    // declaration, so swapping the two would use the context before it exists.
    SceneTestContext s{Options(std::get<0>(GetParam()))};
    AudioSource& source = MadeSource(s, std::get<1>(GetParam()));

    static AudioSource& MadeSource(SceneTestContext& s, bool music) {
        auto& made = s.Add<AudioSource>();
        made.music = music;
        return made;
    }
};

TEST_P(AudioTiming, PlayingEndsAfterTheClipsLength) {
    EXPECT_EQ(AudioSystem::Current()->HasRealDevice(), std::get<0>(GetParam()));
    source.clip = Clip(kTone);
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    // The tone lasts 0.5 s, so 0.45 s and then 0.55 s in total leave a margin of 0.05 s on either
    // side of its end.
    s.Simulate(0.45);
    EXPECT_TRUE(source.IsPlaying());
    s.Simulate(0.1);
    EXPECT_FALSE(source.IsPlaying());

    // Audio runs on real time: a frozen game does not hold it.
    Time::SetTimeScale(0);
    source.Play();
    s.Simulate(0.55);
    EXPECT_FALSE(source.IsPlaying());
    Time::SetTimeScale(1);

    source.loop = true;
    source.Play();
    // Four lengths of the tone, so only looping can keep the source playing.
    s.Simulate(2);
    EXPECT_TRUE(source.IsPlaying());
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
}

TEST_P(AudioTiming, OneShotsOverlapAndStopEndsThemAll) {
    source.clip = Clip(kTone);
    source.Play();
    s.Simulate(0.3);
    source.PlayOneShot(Clip(kChime), 0.5f);  // until 1.05 s
    source.PlayOneShot(Clip(kTone));          // until 0.8 s
    // A one-shot leaves the source's own clip as it was.
    EXPECT_EQ(source.clip.Path(), kTone);
    s.Simulate(0.7);  // 1.0 s in: only the chime is left
    EXPECT_TRUE(source.IsPlaying());
    // 1.1 s in, past the chime's end at 1.05 s. The source counts as playing until the last of its
    // overlapping sounds is over.
    s.Simulate(0.1);
    EXPECT_FALSE(source.IsPlaying());

    source.Play();
    source.PlayOneShot(Clip(kChime));
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    // Runs a frame to show that the update does not bring a stopped sound back.
    s.Frames(1);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_P(AudioTiming, EnginePauseHoldsEverySound) {
    source.clip = Clip(kTone);
    source.Play();
    s.Simulate(0.25);
    s.GetEngine().SetPaused(true);
    // Four times the tone's length. The pause must not use up any of it: 0.25 s before and 0.2 s
    // after make 0.45 s, still playing, and the last 0.1 s passes the end.
    s.Simulate(2);
    EXPECT_TRUE(source.IsPlaying());
    s.GetEngine().SetPaused(false);
    s.Simulate(0.2);
    EXPECT_TRUE(source.IsPlaying());
    s.Simulate(0.1);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_P(AudioTiming, OnlyALiveSourcePlays) {
    source.clip = Clip(kTone);
    source.SetEnabled(false);
    // Both calls are ignored on a disabled source rather than kept until it is enabled.
    source.Play();
    source.PlayOneShot(Clip(kChime));
    EXPECT_FALSE(source.IsPlaying());

    source.SetEnabled(true);
    source.Play();
    source.Owner().SetActive(false);
    EXPECT_FALSE(source.IsPlaying()) << "going inactive stops it";

    // Set while the owner is inactive, so it is the activation that starts the sound, without a
    // call to Play.
    source.playOnAwake = true;
    source.Owner().SetActive(true);
    EXPECT_TRUE(source.IsPlaying());
}

INSTANTIATE_TEST_SUITE_P(Devices, AudioTiming, ::testing::Combine(::testing::Bool(), ::testing::Bool()),
                         [](const auto& info) {
                             // Reads the pair in the order of the fixture's parameters, device
                             // first and music second, giving names such as RealDeviceMusic. The
                             // names must be unique within the suite.
                             return std::string(std::get<0>(info.param) ? "RealDevice" : "SilentDevice") +
                                    (std::get<1>(info.param) ? "Music" : "Effects");
                         });

}  // namespace
}  // namespace hg
