#pragma once

#include <cstdint>

// The first number below `count` for which `is_before` does not hold, else `count`. It must hold
// for all numbers up to some point, and for none behind it.
template <class IsBefore>
uint32_t Bisect(uint32_t count, IsBefore is_before) {
  uint32_t low = 0;
  uint32_t high = count;
  while (low < high) {
    const uint32_t middle = low + (high - low) / 2;
    if (is_before(middle)) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low;
}
