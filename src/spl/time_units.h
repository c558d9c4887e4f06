/*
 * Gives the ticks per second of two clocks as shared constants.
 */
#pragma once

#include <cstdint>

namespace SPL {

inline constexpr uint64_t k100nsPerSecond = 10'000'000;
inline constexpr uint64_t k27MHzTicksPerSecond = 27'000'000;

}  // namespace SPL
