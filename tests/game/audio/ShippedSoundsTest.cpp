#include <gtest/gtest.h>

#include <string>

#include "SceneTestContext.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Core.h"
#include "screens/UIController.h"

namespace hg {
namespace {

AudioSource* Music() {
    SceneObject* music = SceneObject::Find("Music");
    return music ? music->Get<AudioSource>() : nullptr;
}

// The shipped start scene and levels play their own music from the start, and a
// paused level, frozen in time, keeps it playing.
TEST(ShippedSounds, EachScenePlaysItsMusicAndThePauseKeepsIt) {
    struct Case {
        int buildIndex;
        const char* theme;
    };
    const Case kCases[] = {{0, "audio/menu_theme.ogg"}, {1, "audio/level_theme.ogg"}, {10, "audio/level_theme.ogg"}};
    SceneTestContext s(ShippedContentOptions());
    s.UseContentScenes();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.buildIndex);
        ASSERT_TRUE(Scenes::LoadNow(c.buildIndex).Ok());
        s.Frames(1);
        AudioSource* music = Music();
        ASSERT_TRUE(music);
        EXPECT_EQ(music->clip.Path(), c.theme);
        EXPECT_TRUE(music->music && music->loop);
        EXPECT_TRUE(music->IsPlaying());
    }

    UIController* ui = UIController::UC.Get();
    ASSERT_TRUE(ui);
    ui->PauseGame();
    s.Simulate(Music()->clip.Length() + 1);
    EXPECT_EQ(Time::TimeScale(), 0);
    EXPECT_TRUE(Music()->IsPlaying());
}

}  // namespace
}  // namespace hg
