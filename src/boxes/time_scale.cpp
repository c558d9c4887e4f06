/*
 * Supplies the current time in seconds since 1904 and picks a time scale for a frame rate. The
 * choice goes from known rates through known frame durations to the coded time scale, and the
 * first match wins.
 */
#include "boxes/time_scale.h"

#include <cmath>
#include <ctime>
#include <limits>
#include <numeric>

#include "spl/saturate.h"

namespace {

constexpr uint64_t kSecondsFrom1904To1970 = 2'082'844'800;
constexpr uint32_t kLargestUnreducedTimeScale = 240'000;
constexpr float kFrameDurationTolerance = 0.001f;

// A rate may come plain or multiplied: 30, 3000 and 30000 all give 30000.
constexpr struct {
  uint32_t rate, time_scale;
} kKnownRates[] = {
    {60000, 60000}, {59940, 60000}, {60, 60000},   {50000, 50000}, {50, 50000},    {30000, 30000},
    {29970, 30000}, {30, 30000},    {3000, 30000}, {2997, 30000},  {25000, 25000}, {25, 25000},
    {24000, 24000}, {23976, 24000}, {24, 24000},   {15, 15000},    {14, 14000},    {14000, 14000},
};

// Each duration is a whole number of units in its time scale: 1001/120000 seconds are 3003 units
// at 360000.
constexpr struct {
  uint32_t numerator, denominator, time_scale;
} kKnownFrameDurations[] = {
    {1001, 12000, 24000}, {1, 12, 24000},       {1001, 15000, 30000}, {1, 15, 30000},
    {1001, 24000, 24000}, {1, 24, 24000},       {1, 25, 25000},       {1001, 30000, 30000},
    {1, 30, 30000},       {1001, 60000, 60000}, {1, 60, 60000},       {1001, 120000, 360000},
};

}  // namespace

uint64_t GetCurrentMP4Time() {
  return static_cast<uint64_t>(std::time(nullptr)) + kSecondsFrom1904To1970;
}

uint32_t ChooseTimeScale(const MP4AtomSettings& settings, uint32_t coded_time_scale,
                         uint32_t factor_a, uint32_t factor_b, double frame_rate) {
  const auto whole_rate = Saturate<uint32_t>(frame_rate);
  for (const auto& [rate, time_scale] : kKnownRates) {
    if (whole_rate == rate) return time_scale;
  }
  for (const auto& [numerator, denominator, time_scale] : kKnownFrameDurations) {
    // Catches rates such as 119.88, whose duration is within a millisecond of 1001/120000 seconds.
    if (FrameDurationDistance(numerator, denominator, frame_rate) < kFrameDurationTolerance) {
      return time_scale;
    }
  }
  if (coded_time_scale == 0) return whole_rate;
  if (coded_time_scale <= kLargestUnreducedTimeScale || !settings.quicktime_profile) {
    return coded_time_scale;
  }
  // Takes out what the scale shares with the factors: 27000000 with factors 2 and 500 becomes
  // 27000.
  return coded_time_scale / std::gcd(coded_time_scale, factor_a * factor_b);
}

float FrameDurationDistance(uint32_t numerator, uint32_t denominator, double frame_rate) {
  // Infinity is below no tolerance, so a rate of 0 matches no known duration.
  if (denominator == 0 || frame_rate == 0) return std::numeric_limits<float>::infinity();
  return static_cast<float>(
      std::abs(static_cast<double>(numerator) / denominator - 1 / frame_rate));
}
