#pragma once

#include <cstdint>

#include "spl/saturate.h"
#include "spl/time_units.h"

// The index counts in seconds, delivery in units of 100 ns, and the application in 27 MHz ticks.

inline constexpr double kTicksPer100ns = 2.7;

constexpr double SecondsTo100ns(double seconds) { return seconds * SPL::k100nsPerSecond; }

constexpr int64_t TruncateToTicks(double time_100ns) {
  return Saturate<int64_t>(time_100ns * kTicksPer100ns);
}

constexpr int64_t RoundToTicks(double time_100ns) {
  return Saturate<int64_t>(time_100ns * kTicksPer100ns + 0.5);
}
