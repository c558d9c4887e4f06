#pragma once

#include "support/byte_builder.h"
#include "support/header_testing.h"

// An H.264 or HEVC unit in start-code form, with its stop bit and emulation prevention.
inline Bytes NalUnit(ByteView header, Bits payload) {
  Bytes unit = Join(U32(1), header);
  int zeros = 0;
  for (const uint8_t byte : payload.Flag(true).Done()) {
    if (zeros == 2 && byte <= 3) {
      unit.push_back(3);
      zeros = 0;
    }
    unit.push_back(byte);
    zeros = byte == 0 ? zeros + 1 : 0;
  }
  return unit;
}

inline Bytes H264Unit(uint8_t header, const Bits& payload) { return NalUnit(U8(header), payload); }
inline Bytes HevcUnit(uint8_t type, const Bits& payload) {
  return NalUnit(U16(type << 9 | 1), payload);
}

// Hands `visit` each prefix of `data`, and `data` with each one bit changed, in blocks of their
// own.
template <class Visit>
void ForEachDamagedCopy(ByteView data, Visit visit) {
  for (size_t size = 0; size < data.size(); ++size) visit(First(data, size));
  for (size_t bit = 0; bit < 8 * data.size(); ++bit) {
    Bytes copy = Copy(data);
    copy[bit / 8] ^= 1 << bit % 8;
    visit(copy);
  }
}
