/*
 * Checks that step sounds follow the distance walked, that movement other than walking stays
 * silent, and that the content validator reports unusable step lists. The walking tests build a
 * floor and a character through one helper, which also counts steps by watching, frame by frame,
 * when the audio source begins to play. The validator test runs no character: it writes a small
 * content folder, starts an engine on it and searches the reported problems.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "SceneTestContext.h"
#include "TempContent.h"
#include "platform/assets/ContentChecks.h"
#include "platform/audio/AudioSource.h"
#include "platform/character/Footsteps.h"
#include "platform/character/ThirdPersonController.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"

namespace hg {
namespace {

// A character on a wide floor with footsteps of the shipped step sound (0.18 s).
struct Walker {
    explicit Walker(SceneTestContext& s, float height = 0) {
        SceneObject& floor = s.Object("Floor");
        floor.GetTransform().SetPosition(Vec3(0, -0.5f, 0));
        // One unit thick and centred at -0.5, so its top lies at height 0.
        floor.Add<BoxCollider>().size = Vec3(200, 1, 200);
        SceneObject& body = s.Object("Player");
        body.GetTransform().SetPosition(Vec3(0, height, 0));
        auto& capsule = body.Add<CapsuleCollider>();
        // The centre is half the capsule's height of 1.8, which puts its lower end at the object's
        // origin. The height argument is therefore the gap between feet and floor.
        capsule.center = Vec3(0, 0.9f, 0);
        capsule.radius = 0.3f;
        capsule.height = 1.8f;
        rigidbody = &body.Add<Rigidbody>();
        controller = &body.Add<ThirdPersonController>();
        source = &body.Add<AudioSource>();
        auto& feet = body.Add<Footsteps>();
        auto step = AudioClip::Load("audio/footstep_1.wav");
        EXPECT_TRUE(step.Ok());
        feet.steps = {step.Value()};
        footsteps = &feet;
    }

    // Steps heard starting during `seconds` of frames.
    int StepsDuring(SceneTestContext& s, double seconds) {
        // Counts changes from silent to playing. A sound already playing at the start is not
        // counted, and a step that began before the last one ended would not be seen, so steps
        // must lie further apart than the 0.18 s of the clip.
        int started = 0;
        bool was = source->IsPlaying();
        // Takes 60 frames to the second, so 0.5 s is 30 frames. Rounding keeps a product just
        // below a whole number from losing a frame.
        for (int frame = 0; frame < std::lround(seconds * 60); ++frame) {
            s.Frames(1);
            if (source->IsPlaying() && !was) ++started;
            was = source->IsPlaying();
        }
        return started;
    }

    Rigidbody* rigidbody = nullptr;
    ThirdPersonController* controller = nullptr;
    AudioSource* source = nullptr;
    Footsteps* footsteps = nullptr;
};

TEST(Footsteps, OneStepSoundsPerStrideWalked) {
    SceneTestContext s(ShippedContentOptions());
    Walker walker(s);
    s.Simulate(0.5);  // settled on the floor
    Input::SetAxisOverride("Vertical", 1);
    const float from = walker.controller->GetTransform().Position().z;
    const int steps = walker.StepsDuring(s, 3);
    const float walked = walker.controller->GetTransform().Position().z - from;
    // Without real movement the comparison below would pass with no steps at all, so the test
    // stops here if the character hardly walked.
    ASSERT_GT(walked, 3.0f);
    // One step either way is allowed for the strides cut by the start and end of the count. Were
    // the stride 1.5 and the way 9, then 5 to 7 steps would pass.
    EXPECT_NEAR(steps, walked / walker.footsteps->strideLength, 1.0);

    Input::SetAxisOverride("Vertical", 0);
    // Gives the character time to stop and the last step's sound time to end before silence is
    // measured.
    s.Simulate(0.3);
    EXPECT_EQ(walker.StepsDuring(s, 1), 0) << "standing still is silent";
    Input::ClearAxisOverrides();
}

// Moving over the ground without walking it makes no steps.
TEST(Footsteps, NoStepsInTheAirOrFromAPlacement) {
    struct Case {
        const char* what;
        float height;  // where the character starts above the floor
        bool placed;   // moved far in one frame, then standing
    };
    // The height of 40 keeps the first character in the air throughout: at ordinary gravity, half
    // a second of falling covers little more than one unit.
    const Case kCases[] = {
        {"thrown through the air", 40, false},
        {"placed elsewhere", 0, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        SceneTestContext s(ShippedContentOptions());
        Walker walker(s, c.height);
        // The placed character first settles on the ground, so its silence afterwards cannot be
        // put down to being in the air.
        if (c.height == 0) s.Simulate(0.5);
        if (c.placed) {
            // About 42 units in one go, which would be many strides if it were taken for walking.
            walker.controller->GetTransform().SetPosition(Vec3(30, 0, 30));
        } else {
            walker.rigidbody->SetVelocity(Vec3(0, 0, 6));
        }
        const Vec3 from = walker.controller->GetTransform().Position();
        EXPECT_EQ(walker.StepsDuring(s, 0.5), 0);
        if (!c.placed) {
            // At 6 units per second it should cover about 3 in this time. Half of that is enough
            // to show that the silence was not for want of movement.
            EXPECT_GT(walker.controller->GetTransform().Position().z - from.z, 1.5f) << "it moved";
        }
    }
}

TEST(Footsteps, TheValidatorNamesFootstepsWithoutTheirSteps) {
    struct Case {
        const char* steps;    // the JSON list
        const char* problem;  // empty: valid
    };
    // The lists are pasted into the scene as raw JSON. Positions in a problem count from 0, so the
    // empty second entry is reported as [1].
    const Case kCases[] = {
        {R"(["audio/step.wav"])", ""},
        {"[]", "\"steps\" is empty"},
        {R"(["audio/step.wav", ""])", "\"steps\"[1] names no clip"},
    };
    // The valid case needs a sound that really plays, so the shipped step is copied into the
    // temporary content.
    std::ifstream shipped(std::filesystem::path(HG_CONTENT_DIR) / "audio/footstep_1.wav", std::ios::binary);
    const std::string step{std::istreambuf_iterator<char>(shipped), std::istreambuf_iterator<char>()};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.steps);
        TempContent content;
        content.Write("audio/step.wav", step);
        content.Write("build.json", R"({"scenes": ["scenes/street.json"]})");
        content.Write("scenes/street.json", std::string(R"({"objects": [{"name": "Walker", "components": [)") +
                                                R"({"type": "Footsteps", "steps": )" + c.steps + "}]}]}");
        SceneTestContext s(content.Options());
        std::vector<std::string> problems;
        const bool valid = ValidateContent(problems).Ok();
        if (*c.problem == '\0') {
            EXPECT_TRUE(valid) << ::testing::PrintToString(problems);
            continue;
        }
        // One and the same problem must name both the scene file and the fault; finding them in
        // two separate problems does not count.
        EXPECT_TRUE(std::any_of(problems.begin(), problems.end(), [&](const std::string& p) {
            return p.find(content.root + "/scenes/street.json") != std::string::npos && p.find(c.problem) != std::string::npos;
        })) << ::testing::PrintToString(problems);
    }
}

}  // namespace
}  // namespace hg
