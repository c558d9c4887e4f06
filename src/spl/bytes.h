#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

using Bytes = std::vector<uint8_t>;
using ByteView = std::span<const uint8_t>;

// The integer stored at `bytes`, most significant byte first.
template <std::unsigned_integral T>
constexpr T LoadBigEndian(const uint8_t* bytes) {
  // Spelled as one expression, which compilers turn into a load and a byte swap.
  return [bytes]<size_t... kAt>(std::index_sequence<kAt...>) {
    return static_cast<T>(((static_cast<T>(bytes[kAt]) << 8 * (sizeof(T) - 1 - kAt)) | ...));
  }
  (std::make_index_sequence<sizeof(T)>());
}

// The same for an integer of 0 to 4 bytes.
constexpr uint32_t LoadBigEndianU32(const uint8_t* bytes, size_t count) {
  if (count == 4) return LoadBigEndian<uint32_t>(bytes);
  uint32_t value = 0;
  for (size_t i = 0; i < count; ++i) value = value << 8 | bytes[i];
  return value;
}

// The bits that `bits` lack of a whole number of bytes.
constexpr uint32_t CountPaddingBits(uint64_t bits) {
  return static_cast<uint32_t>((8 - bits % 8) % 8);
}

// Stores the low `bytes.size()` bytes of `value`, most significant first.
constexpr void StoreBigEndian(std::span<uint8_t> bytes, uint64_t value) {
  for (size_t i = bytes.size(); i-- > 0; value >>= 8) bytes[i] = static_cast<uint8_t>(value);
}
