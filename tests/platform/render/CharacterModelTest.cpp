// Character models take their pose, when asked for it, from the state their animator
// plays and from how their object moved in each frame's animation step.
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "platform/animation/Animator.h"
#include "platform/core/Time.h"
#include "platform/render/CharacterModel.h"

namespace hg::test {
namespace {

// Multiplying the origin with w = 1 picks out the part's translation, in the space of the
// character's object.
float PartHeight(const CharacterModel& model, int part) {
    return (model.PosedFigure()[static_cast<size_t>(part)].transform * Vec4(0, 0, 0, 1)).y;
}

// Measures along z, the figure's forward axis, so the sideways gap between the feet does not
// count.
float FeetApart(const CharacterModel& model) {
    const Figure& f = model.PosedFigure();
    return std::abs((f[kLeftFoot].transform * Vec4(0, 0, 0, 1)).z - (f[kRightFoot].transform * Vec4(0, 0, 0, 1)).z);
}

TEST(CharacterModel, TheFigureTakesThePoseOfTheStateItsAnimatorPlays) {
    // Declared before the scene context, which is built from its options, so it is also destroyed
    // after it.
    TempContent content;
    content.Write("animators/figure.json", R"({
      "layers": [ { "name": "Base Layer", "defaultState": "Free Movement", "states": [
        { "name": "Free Movement", "length": 1, "loop": true },
        { "name": "Free Crouch", "length": 1, "loop": true },
        { "name": "GetKnockOutAnim1", "length": 1.5 } ] } ] })");
    SceneTestContext s(content.Options());
    SceneObject& figure = s.Object("Figure");
    CharacterModel& model = figure.Add<CharacterModel>();
    Animator& animator = figure.Add<Animator>();
    animator.SetController("animators/figure.json");
    s.Simulate(1);
    const float standingHead = PartHeight(model, kHead);
    EXPECT_GT(standingHead, 1.5f);

    struct Case {
        const char* state;
        float lowestHead;  // scene units
    };
    const Case cases[] = {
        {"Free Crouch", standingHead - 0.3f},
        {"GetKnockOutAnim1", 0.5f},
    };
    for (const Case& c : cases) {
        animator.Play(c.state);
        // Two seconds outlast the 1.5 second knock-out clip, so the figure is judged lying at its
        // end, not while falling.
        s.Simulate(2);
        EXPECT_LT(PartHeight(model, kHead), c.lowestHead) << c.state;
    }
    animator.Play("Free Movement");
    s.Simulate(1);
    EXPECT_NEAR(PartHeight(model, kHead), standingHead, 0.05f);
}

TEST(CharacterModel, WithoutAnAnimatorItWalksAsItMovesAndHoldsItsPoseWhileTimeStands) {
    SceneTestContext s;
    CharacterModel& model = s.Object("Walker").Add<CharacterModel>();
    s.Frames(1);
    EXPECT_LT(FeetApart(model), 0.05f);

    // 1.5 units a second over the ground: the feet swing apart in turn.
    float widest = 0;
    for (int frame = 0; frame < 60; ++frame) {
        // Moves 0.025 units a frame, which is 1.5 units a second at 60 frames a second.
        model.GetTransform().SetPosition(Vec3(0, 0, 1.5f * static_cast<float>(frame) / 60));
        s.Frames(1);
        // The feet pass each other during a stride, so a single frame could find them close
        // together; the widest gap is kept instead.
        widest = std::max(widest, FeetApart(model));
    }
    EXPECT_GT(widest, 0.3f);

    Time::SetTimeScale(0);
    const float held = PartHeight(model, kLeftFoot);
    // A jump from z = 1.475 to 3 would advance the stride if time were running; the held pose must
    // match exactly.
    model.GetTransform().SetPosition(Vec3(0, 0, 3));
    s.Frames(10);
    EXPECT_EQ(PartHeight(model, kLeftFoot), held);
    // The scale is static state, and the figure needs running time to settle back into standing
    // below.
    Time::SetTimeScale(1);

    s.Simulate(1);
    EXPECT_LT(FeetApart(model), 0.05f);
}

}  // namespace
}  // namespace hg::test
