/*
 * Runs ChooseTimeScale over a table of rates, coded scales and factors, and names the rate of a
 * row that fails.
 */
#include "boxes/time_scale.h"

#include "support/box_testing.h"

namespace {

TEST(ChooseTimeScale, PrefersWellKnownRates) {
  // 29.97 and 29970 both expect 30000. With quicktime set, 2700000 over 90000 expects 15; without
  // it the coded 2700000 stays.
  const struct {
    double rate;
    uint32_t coded, factor;
    bool quicktime;
    uint32_t expected;
  } cases[] = {
      {29.97, 0, 0, false, 30000},
      {23.976, 0, 0, false, 24000},
      {29970, 0, 0, false, 30000},
      {119.88, 0, 0, false, 360000},
      {10, 0, 0, false, 10},
      {10, 240000, 90000, true, 240000},
      {10, 2700000, 90000, true, 15},
      {10, 2700000, 0, true, 1},
      {10, 2700000, 90000, false, 2700000},
      {0, 0, 0, false, 0},
  };
  for (const auto& [rate, coded, factor, quicktime, expected] : cases) {
    EXPECT_EQ(ChooseTimeScale({.quicktime_profile = quicktime}, coded, factor, 2, rate), expected)
        << rate;
  }
}

}  // namespace
