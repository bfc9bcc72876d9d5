// The game's random numbers: the Mersenne Twister, scaled to the asked
// range by the high bits of the product.
#include "platform/random.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(GameRandomTest, FollowsTheMersenneTwister) {
  // The first outputs of MT19937 with its reference seed, scaled to the
  // full range, are the generator's published outputs.
  GameRandom random(5489u);
  const std::uint32_t published[] = {3499211612u, 581869302u, 3890346734u, 3586334585u, 545404204u};
  for (std::uint32_t expected : published) {
    EXPECT_EQ(random.Next(400), GameRandom::ScaleToRange(expected, 400));
  }
}

TEST(GameRandomTest, ScalingTakesTheHighBitsOfTheProduct) {
  struct Case {
    std::uint32_t raw;
    int maximum;
    int expected;
  } const cases[] = {
      {0u, 400, 0},        {0xFFFFFFFFu, 400, 400}, {0x80000000u, 400, 200}, {0x80000000u, 1, 1},
      {0x7FFFFFFFu, 1, 0}, {3499211612u, 400, 326}, {0xFFFFFFFFu, 0, 0},     {12345u, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GameRandom::ScaleToRange(c.raw, c.maximum), c.expected) << c.raw << " for " << c.maximum;
  }
  GameRandom random(1);
  for (int i = 0; i < 10000; ++i) {
    const int value = random.Next(400);
    ASSERT_GE(value, 0);
    ASSERT_LE(value, 400);
  }
}

}  // namespace
