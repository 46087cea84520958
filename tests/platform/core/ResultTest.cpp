#include "platform/core/Result.h"

#include <gtest/gtest.h>

namespace hg {
namespace {

// A wrong access is a bug in the caller: it stops the program in every build,
// never reads a value that is not there.
TEST(ResultDeathTest, ReadingTheWrongSideStopsTheProgramInEveryBuild) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const Result<int> failed = Error{"no such file"};
    const Result<int> read = 7;
    const Result<void> done = Success();
    EXPECT_DEATH((void)failed.Value(), "assertion failed: Ok\\(\\)");
    EXPECT_DEATH((void)read.ErrorMessage(), "assertion failed: !Ok\\(\\)");
    EXPECT_DEATH((void)done.GetError(), "assertion failed: !Ok\\(\\)");
    EXPECT_EQ(read.Value(), 7);
    EXPECT_EQ(failed.ErrorMessage(), "no such file");
}

}  // namespace
}  // namespace hg
