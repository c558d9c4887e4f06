#pragma once

#include <cstdint>

#include "spl/bitstream_reader.h"

namespace SPL_MPEG4 {

// Reads a field and passes over the marker_bit after it, whatever that holds.
inline uint32_t ReadMarked(SPL::BitstreamReader& bits, uint32_t count) {
  const uint32_t value = bits.ReadBits(count);
  bits.SkipBits(1);
  return value;
}

// Reads 1 bits up to and including a 0 bit, and returns how many they were.
inline uint32_t ReadOnes(SPL::BitstreamReader& bits) {
  uint32_t count = 0;
  while (bits.ReadFlag() && !bits.IsOverrun()) ++count;
  return count;
}

}  // namespace SPL_MPEG4
