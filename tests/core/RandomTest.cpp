// A seed must replay the same picks on a desktop and on a phone's processor, or a recorded scenario plays
// differently there. The expected values come from the published splitmix64 and xoshiro256** definitions,
// worked out apart from this code, so the suite run under arm64 emulation checks the same numbers.
#include "platform/core/Random.h"

#include <bit>
#include <cstdint>
#include <gtest/gtest.h>

using vt::Random;

namespace {

TEST(Random, ASeedReplaysTheSameIntegerPicksOnEveryProcessor) {
    Random::seed(42);
    const int expected[] = {742, 102, 9, 193, 476, 584, 754, 407};
    for (int want : expected) EXPECT_EQ(Random::range(0, 1000), want);
    EXPECT_EQ(Random::currentSeed(), 42u);
}

// Bit patterns, not approximate values: a fused multiply-add in the scaling rounds once instead of twice
// and moves the last bit of picks 0, 3, 4 and 6, which is how a phone build would drift from a desktop one.
TEST(Random, ASeedReplaysTheSameRealPicksToTheLastBit) {
    Random::seed(42);
    const uint32_t unit[] = {0x3dabc059, 0x3ec209b3, 0x3f2e1754, 0x3f6cb8ae};
    for (uint32_t want : unit) EXPECT_EQ(std::bit_cast<uint32_t>(Random::value()), want);

    Random::seed(42);
    const uint32_t scaled[] = {0x3e19ece8, 0x3ea79f6b, 0x3f020dff, 0x3f27a202,
                               0x3f31f0eb, 0x3f0fd4fd, 0x3f081400, 0x3f1c294b};
    for (uint32_t want : scaled) EXPECT_EQ(std::bit_cast<uint32_t>(Random::range(0.1f, 0.7f)), want);
}

} // namespace
