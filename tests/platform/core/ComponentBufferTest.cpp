/*
 * Checks that the span-taking overloads of GetAll and GetAllInChildren agree with the overloads
 * that return a vector. One small tree is built, the vector results serve as the reference, and
 * each buffer capacity is compared with them, first without inactive objects and then with them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "SceneTestContext.h"

namespace hg {
namespace {

class Part final : public Behaviour {};

// The buffer forms give what the vector forms give, cut to the buffer, and touch
// nothing past what they wrote.
TEST(Components, TheBufferFormsWriteTheFirstComponentsThatFit) {
    SceneTestContext s;
    SceneObject& root = s.Object("Root");
    root.Add<Part>();
    root.Add<Part>();
    s.Object("Arm", &root).Add<Part>();
    SceneObject& hidden = s.Object("Hidden", &root);
    hidden.Add<Part>();
    hidden.SetActive(false);
    s.Object("Leg", &root).Add<Part>();

    for (bool includeInactive : {false, true}) {
        const std::vector<Part*> own = root.GetAll<Part>();
        const std::vector<Part*> below = root.GetAllInChildren<Part>(includeInactive);
        // Two Parts on Root and one each on Arm and Leg make 4; the Part under the inactive Hidden
        // makes 5.
        ASSERT_EQ(below.size(), includeInactive ? 5u : 4u);
        for (size_t capacity : {0u, 1u, 2u, 3u, 6u}) {
            SCOPED_TRACE(::testing::Message() << "capacity " << capacity << ", inactive " << includeInactive);
            // Seven null slots keep buffer[written] inside the array. With capacity 3 and 4
            // matches, 3 are written and buffer[3] must still be null.
            std::array<Part*, 7> buffer{};
            const int written = root.GetAllInChildren<Part>(std::span(buffer).first(capacity), includeInactive);
            ASSERT_EQ(written, static_cast<int>(std::min(capacity, below.size())));
            EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + written, below.begin()));
            EXPECT_EQ(buffer[written], nullptr);

            // Without this, pointers left by the first call would sit at buffer[ownWritten] and
            // fail the null check below.
            buffer.fill(nullptr);
            const int ownWritten = root.GetAll<Part>(std::span(buffer).first(capacity));
            ASSERT_EQ(ownWritten, static_cast<int>(std::min(capacity, own.size())));
            EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + ownWritten, own.begin()));
            EXPECT_EQ(buffer[ownWritten], nullptr);
        }
    }
}

}  // namespace
}  // namespace hg
