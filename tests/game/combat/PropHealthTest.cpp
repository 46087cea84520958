/*
 * Drives a prop through repeated blows and checks its remaining strength, its fall and its
 * destruction event. Each case has a fresh scene and runs the blows that only wear the prop down,
 * then the one that may break it, then one more that must do nothing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneTestContext.h"
#include "combat/PropHealth.h"
#include "platform/ui/TweenRotation.h"

namespace hg {
namespace {

TEST(PropHealth, BlowsTake25WhileAboveOneAndTheBlowAfterReachingZeroBreaksIt) {
    struct Case {
        float strength;
        std::vector<float> after;  // strength after each blow that only shows a hit
        bool breaks;               // the next blow tips it over
    };
    // A blow takes 25 while strength is above 1 and breaks the prop at 0 or below: 110 falls to
    // 10, then to -15, and the next blow breaks it.
    const Case cases[] = {
        {100, {75, 50, 25, 0}, true},
        {110, {85, 60, 35, 10, -15}, true},
        {26, {1}, false},  // (0, 1]: no more hits, and it never breaks
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strength);
        SceneTestContext s;
        SceneObject& marker = s.Object("Fallen");
        marker.SetActive(false);
        SceneObject& barrel = s.Object("Barrel");
        barrel.Add<AudioSource>();
        auto& fall = barrel.Add<TweenRotation>();
        fall.to = Vec3(90, 0, 0);
        fall.SetEnabled(false);
        auto& prop = barrel.Add<PropHealth>();
        prop.propHealth = c.strength;
        prop.AfterDestroyed.Add({marker.Id(), "", "SetActive", Value(true)});
        for (const float expected : c.after) {
            prop.GetDamage();
            EXPECT_FLOAT_EQ(prop.propHealth, expected);
            EXPECT_FALSE(prop.isDestroyed);
            EXPECT_FALSE(fall.Enabled());
        }
        prop.GetDamage();
        EXPECT_EQ(prop.isDestroyed, c.breaks);
        EXPECT_EQ(fall.Enabled(), c.breaks);
        EXPECT_EQ(marker.ActiveSelf(), c.breaks);
        if (c.breaks) {
            // Breaking sets the strength to 0, even where it had reached -15.
            EXPECT_FLOAT_EQ(prop.propHealth, 0);
        }

        // Hidden again so that a second firing of the event would show.
        marker.SetActive(false);
        prop.GetDamage();  // broken or stuck: nothing more
        EXPECT_FALSE(marker.ActiveSelf());
    }
}

}  // namespace
}  // namespace hg
