/*
 * Checks the one-line text that Value::Describe gives for any kind of value. The text is cut after
 * 64 characters, with "..." added, and quotes and control characters in strings are escaped.
 */
#include "platform/core/Value.h"

#include <gtest/gtest.h>

namespace hg {
namespace {

TEST(ValueDescription, IsShortAndEscapedWhateverTheValueHolds) {
    ValueList many(100000, Value(12345));
    Value deep = Value(1);
    // Wraps the number in 1000 lists, so its first 64 characters are all opening brackets.
    for (int i = 0; i < 1000; ++i) deep = Value(ValueList{deep});
    struct Case {
        const char* what;
        Value value;
        std::string described;
    };
    // The cut counts the opening quote or bracket: one quote and 63 letters, or one bracket and
    // nine times the 7 characters of "12345, ", make 64.
    const Case cases[] = {
        {"a number", Value(2.5f), "2.5"},
        {"a list", Value(ValueList{Value(1), Value("x"), Value()}), R"([1, "x", none])"},
        {"a record", Value(ValueRecord{{"a", Value(true)}}), "{a: true}"},
        {"a forged log line", Value("3\n[error] all saves lost"), R"("3\n[error] all saves lost")"},
        {"quotes and control characters", Value("say \"hi\"\t\x01"), R"("say \"hi\"\t\x01")"},
        {"a long string", Value(std::string(100000, 'x')), "\"" + std::string(63, 'x') + "..."},
        {"a long list", Value(many), "[12345, 12345, 12345, 12345, 12345, 12345, 12345, 12345, 12345, ..."},
        {"a deep list", deep, std::string(64, '[') + "..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.value.Describe(), c.described);
    }
}

}  // namespace
}  // namespace hg
