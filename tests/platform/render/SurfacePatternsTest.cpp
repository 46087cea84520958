// The renderer's own ground pictures: the same every run, light enough for a mesh's
// colour to tint, seamless where tiles meet, and each its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/render/SurfacePatterns.h"

namespace hg::test {
namespace {

constexpr int kSize = 64;

int Channel(const std::vector<uint8_t>& p, int x, int y, int c) {
    return p[static_cast<size_t>((y * kSize + x) * 4 + c)];
}

// Mean difference of the pixels in column `a` and column `b`.
double ColumnsApart(const std::vector<uint8_t>& p, int a, int b) {
    double sum = 0;
    for (int y = 0; y < kSize; ++y) {
        for (int c = 0; c < 3; ++c) sum += std::abs(Channel(p, a, y, c) - Channel(p, b, y, c));
    }
    return sum / (kSize * 3);
}

TEST(SurfacePatterns, EachIsRepeatableLightSeamlessAndUnlikeTheOthers) {
    const SurfacePattern patterns[] = {SurfacePattern::Grass, SurfacePattern::Asphalt, SurfacePattern::Pavement};
    std::vector<std::vector<uint8_t>> made;
    for (const SurfacePattern pattern : patterns) {
        const std::vector<uint8_t> p = SurfacePatternPixels(pattern, kSize);
        SCOPED_TRACE(static_cast<int>(pattern));
        ASSERT_EQ(p.size(), static_cast<size_t>(kSize * kSize * 4));
        EXPECT_EQ(SurfacePatternPixels(pattern, kSize), p);
        for (size_t i = 0; i < p.size(); ++i) {
            if (i % 4 == 3) {
                ASSERT_EQ(p[i], 255) << "opaque";
            } else {
                ASSERT_GE(p[i], 150) << "light enough to tint, at byte " << i;
            }
        }
        // Where one tile meets the next, pixels differ no more than neighbours inside do.
        double inside = 0;
        for (int x = 0; x + 1 < kSize; ++x) inside = std::max(inside, ColumnsApart(p, x, x + 1));
        EXPECT_LE(ColumnsApart(p, kSize - 1, 0), inside);
        for (const auto& other : made) EXPECT_NE(other, p);
        made.push_back(p);
    }
    EXPECT_EQ(SurfacePatternPixels(SurfacePattern::None, 4), std::vector<uint8_t>(64, 255));
}

}  // namespace
}  // namespace hg::test
