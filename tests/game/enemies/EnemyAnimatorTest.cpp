#include <gtest/gtest.h>

#include <string>

#include "SceneTestContext.h"
#include "platform/animation/AnimatorController.h"
#include "platform/assets/Content.h"

namespace hg {
namespace {

// The shipped controllers name the game's state behaviours, so they are checked with
// the game's types registered.
TEST(ShippedAnimators, EveryControllerIsSoundAndItsEventsAreAnswered) {
    SceneTestContext s(ShippedContentOptions());
    for (const std::string& path : Content::List("animators", ".json")) {
        SCOPED_TRACE(path);
        const ControllerReport report = ValidateController(path);
        EXPECT_TRUE(report.errors.empty()) << report.errors.front();
        EXPECT_TRUE(report.warnings.empty()) << report.warnings.front();
    }
}

}  // namespace
}  // namespace hg
