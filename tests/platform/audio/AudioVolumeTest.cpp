#include <gtest/gtest.h>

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

    audio.SetMusicVolume(0.4f);
    EXPECT_FLOAT_EQ(music.HeardVolume(), 0.2f);
    EXPECT_FLOAT_EQ(effect.HeardVolume(), 0.5f);

    audio.SetEffectsVolume(0);
    EXPECT_FLOAT_EQ(effect.HeardVolume(), 0);
    EXPECT_FLOAT_EQ(music.HeardVolume(), 0.2f);

    audio.SetMusicVolume(3);  // a setting past the end is full volume, not louder
    EXPECT_FLOAT_EQ(music.HeardVolume(), 0.5f);
    EXPECT_EQ(Prefs::Stored(AudioSystem::kMusicVolumeKey), StoredPref(1.0f));
    EXPECT_EQ(Prefs::Stored(AudioSystem::kEffectsVolumeKey), StoredPref(0.0f));
}

TEST_F(AudioVolumes, AreReadFromTheStoreWithFullVolumeWhenAbsent) {
    struct Case {
        const char* what;
        std::optional<float> stored;
        float expected;
    };
    const Case kCases[] = {
        {"absent", std::nullopt, 1},
        {"stored", 0.3f, 0.3f},
        {"stored too loud", 7, 1},
        {"stored below silence", -2, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        Prefs::DeleteAll();
        if (c.stored) Prefs::SetFloat(AudioSystem::kMusicVolumeKey, *c.stored);
        Prefs::SetString(AudioSystem::kEffectsVolumeKey, "loud");  // of another type: read as absent
        SceneTestContext s;
        EXPECT_FLOAT_EQ(AudioSystem::Current()->MusicVolume(), c.expected);
        EXPECT_FLOAT_EQ(AudioSystem::Current()->EffectsVolume(), 1);
    }
}

TEST_F(AudioVolumes, ASettingsScreenSetsThemThroughTheListenerAndTheyOutliveTheEngine) {
    {
        SceneTestContext s;
        auto& listener = s.Add<AudioListener>();
        const TypeDesc& type = listener.Type();
        const Value quiet(0.25f);
        ASSERT_TRUE(type.FindMethod("SetMusicVolume")->invoke(listener, std::span(&quiet, 1)).Ok());
        ASSERT_TRUE(type.FindMethod("SetEffectsVolume")->invoke(listener, std::span(&quiet, 1)).Ok());
    }
    SceneTestContext again;
    auto& source = again.Add<AudioSource>();
    source.music = true;
    EXPECT_FLOAT_EQ(source.HeardVolume(), 0.25f);
    EXPECT_FLOAT_EQ(AudioSystem::Current()->EffectsVolume(), 0.25f);
}

}  // namespace
}  // namespace hg
