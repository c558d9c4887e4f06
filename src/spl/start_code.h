#pragma once

#include <cstdint>

#include "spl/bytes.h"

namespace SPL {

// A start code of MPEG-1, MPEG-2 or MPEG-4 video is 00 00 01 and a byte that names the unit.
inline constexpr size_t kStartCodeSize = 4;

constexpr bool HasStartCodePrefix(ByteView bytes) {
  return bytes.size() >= 3 && LoadBigEndianU32(bytes.data(), 3) == 1;
}

constexpr bool HasStartCode(ByteView bytes, uint8_t value, uint8_t mask = 0xFF) {
  return bytes.size() >= kStartCodeSize && HasStartCodePrefix(bytes) && (bytes[3] & mask) == value;
}

}  // namespace SPL
