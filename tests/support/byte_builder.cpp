/*
 * Turns numbers, hex text and single bits into bytes, most significant first.
 */
#include "support/byte_builder.h"

#include <bit>
#include <string>

Bytes BigEndian(uint64_t value, size_t width) {
  Bytes bytes;
  while (width-- > 0) bytes.push_back(static_cast<uint8_t>(value >> 8 * width));
  return bytes;
}

Bytes Hex(std::string_view digits) {
  std::string packed(digits);
  std::erase(packed, ' ');
  Bytes bytes;
  for (size_t at = 0; at < packed.size(); at += 2) {
    bytes.push_back(static_cast<uint8_t>(std::stoi(packed.substr(at, 2), nullptr, 16)));
  }
  return bytes;
}

Bits& Bits::U(int count, uint64_t value) {
  for (; count-- > 0; ++count_) {
    if (count_ % 8 == 0) bytes_.push_back(0);
    // Shifting by 64 or more is undefined, so places beyond bit 63 stay zero.
    if (count < 64 && (value >> count & 1) != 0) bytes_.back() |= 0x80 >> count_ % 8;
  }
  return *this;
}

// Writes value + 1 after one zero fewer than it has bits: 3 becomes 4, binary 100, and is written
// 00100.
Bits& Bits::Ue(uint32_t value) {
  const uint64_t code = uint64_t{value} + 1;
  return U(2 * static_cast<int>(std::bit_width(code)) - 1, code);
}

Bits& Bits::Se(int32_t value) {
  return Ue(static_cast<uint32_t>(value > 0 ? 2 * int64_t{value} - 1 : -2 * int64_t{value}));
}
