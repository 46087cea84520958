/*
 * Checks how a source's own volume combines with the player's music and effects volumes, how those
 * are kept in the preference store, and what the mixer is finally told. The fixture opens a new
 * store before the test body and closes it after, so the engines made inside the body start and
 * end while the store is open. The last test reads SDL_mixer's global state directly instead of
 * asking the source.
 */
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "SceneTestContext.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/prefs/Prefs.h"

namespace hg {
namespace {

// A store of the test's own, open while the fixture lives.
class OwnStore : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without its
    // store.
    void SetUp() override { ASSERT_TRUE(Prefs::Open(MakeTempDir(), true).Ok()); }
    void TearDown() override { Prefs::Close(); }
};

using AudioVolumes = OwnStore;

TEST_F(AudioVolumes, EachKindIsHeardAtItsOwnVolume) {
    SceneTestContext s;
    auto& music = s.Add<AudioSource>("Music");
    music.music = true;
    music.volume = 0.5f;
    auto& effect = s.Add<AudioSource>("Effect");
    effect.volume = 0.5f;
    AudioSystem& audio = *AudioSystem::Current();

    // The heard volume is the product of both: 0.5 times 0.4 is 0.2. The effect keeps its 0.5, as
    // the music volume does not touch it.
    audio.SetMusicVolume(0.4f);
    EXPECT_FLOAT_EQ(music.HeardVolume(), 0.2f);
    EXPECT_FLOAT_EQ(effect.HeardVolume(), 0.5f);

    audio.SetEffectsVolume(0);
    EXPECT_FLOAT_EQ(effect.HeardVolume(), 0);
    EXPECT_FLOAT_EQ(music.HeardVolume(), 0.2f);

    audio.SetMusicVolume(3);  // a setting past the end is full volume, not louder
    EXPECT_FLOAT_EQ(music.HeardVolume(), 0.5f);
    // The store holds the clamped value, 1 rather than the 3 that was asked for.
    EXPECT_EQ(Prefs::Stored(AudioSystem::kMusicVolumeKey), StoredPref(1.0f));
    EXPECT_EQ(Prefs::Stored(AudioSystem::kEffectsVolumeKey), StoredPref(0.0f));
}

TEST_F(AudioVolumes, AreReadFromTheStoreWithFullVolumeWhenAbsent) {
    struct Case {
        const char* what;
        std::optional<float> stored;
        float expected;
    };
    // The range 0 to 1 holds for stored values too: 7 is read as 1 and -2 as 0.
    const Case kCases[] = {
        {"absent", std::nullopt, 1},
        {"stored", 0.3f, 0.3f},
        {"stored too loud", 7, 1},
        {"stored below silence", -2, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // Clears what the case before left, so that "absent" would hold at any place in the table.
        Prefs::DeleteAll();
        if (c.stored) Prefs::SetFloat(AudioSystem::kMusicVolumeKey, *c.stored);
        Prefs::SetString(AudioSystem::kEffectsVolumeKey, "loud");  // of another type: read as absent
        // Built after the store is filled, so the volumes can only come from what was stored.
        SceneTestContext s;
        EXPECT_FLOAT_EQ(AudioSystem::Current()->MusicVolume(), c.expected);
        EXPECT_FLOAT_EQ(AudioSystem::Current()->EffectsVolume(), 1);
    }
}

TEST_F(AudioVolumes, ASettingsScreenSetsThemThroughTheListenerAndTheyOutliveTheEngine) {
    {
        // The block ends the first engine, so the second one can know the volumes only through the
        // store.
        SceneTestContext s;
        auto& listener = s.Add<AudioListener>();
        const TypeDesc& type = listener.Type();
        const Value quiet(0.25f);
        // Calls the method by name through the type description, with its one argument passed as a
        // span of length 1.
        ASSERT_TRUE(type.FindMethod("SetMusicVolume")->invoke(listener, std::span(&quiet, 1)).Ok());
        ASSERT_TRUE(type.FindMethod("SetEffectsVolume")->invoke(listener, std::span(&quiet, 1)).Ok());
    }
    SceneTestContext again;
    auto& source = again.Add<AudioSource>();
    source.music = true;
    // The new source has its default volume, so the result shows the stored 0.25 unchanged.
    EXPECT_FLOAT_EQ(source.HeardVolume(), 0.25f);
    EXPECT_FLOAT_EQ(AudioSystem::Current()->EffectsVolume(), 0.25f);
}

// What reaches the sound card (SDL's dummy driver stands in for one): music streams at
// its source's volume times the music volume whatever the listeners, so a camera
// switch or a pause that leaves none never cuts it; effects wait for a listener.
TEST_F(AudioVolumes, MusicReachesTheDeviceAtItsVolumeWithOrWithoutAListener) {
    // Must come before the context is built, since that is when the device is opened.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EngineOptions o;
    o.contentDir = HG_CONTENT_DIR;
    o.dataDir = MakeTempDir();
    o.audioDevice = true;
    SceneTestContext s(o);
    AudioSystem& audio = *AudioSystem::Current();
    ASSERT_TRUE(audio.HasRealDevice());
    auto& music = s.Add<AudioSource>("Music");
    music.music = true;
    music.loop = true;
    music.volume = 0.5f;
    music.SetClip("audio/test_chime.ogg");
    audio.SetMusicVolume(0.5f);
    music.Play();
    s.Frames(1);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    // An argument of -1 asks for the volume without changing it. Source and music volume give 0.5
    // times 0.5, a quarter of the maximum.
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 4);
    // The mixer's master volume applies to its effect channels and not to the music stream, so 0
    // here silences effects alone.
    EXPECT_EQ(Mix_MasterVolume(-1), 0) << "no listener: effects are not heard";

    audio.SetMusicVolume(1);
    s.Frames(1);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2) << "a change reaches the music playing";
    s.Add<AudioListener>();
    // Once a frame has run with the listener present, the effect channels are at full volume, and
    // the music stays at its half.
    s.Frames(1);
    EXPECT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);

    music.Stop();
    EXPECT_EQ(Mix_PlayingMusic(), 0);
}

}  // namespace
}  // namespace hg
