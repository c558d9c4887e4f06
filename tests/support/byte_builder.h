/*
 * Builds test input from small pieces that each return a byte vector, so boxes nest by passing one
 * as a piece of another. Join puts the pieces together in argument order, and Box and LargeBox
 * work out the size from the joined payload. Bits serves fields that do not end on byte
 * boundaries.
 */
#pragma once

#include <cstdint>
#include <string_view>

#include "spl/bytes.h"

// Spells test input as it stands in a file: Box("stts", FullHeader(0), U32(1), U32(3), U32(1001)).

template <class... Piece>
Bytes Join(const Piece&... pieces) {
  Bytes all;
  (all.insert(all.end(), pieces.begin(), pieces.end()), ...);
  return all;
}

Bytes BigEndian(uint64_t value, size_t width);
inline Bytes U8(uint8_t value) { return {value}; }
inline Bytes U16(uint16_t value) { return BigEndian(value, 2); }
// Keeps the low 24 bits; anything above them is lost without notice.
inline Bytes U24(uint32_t value) { return BigEndian(value, 3); }
inline Bytes U32(uint32_t value) { return BigEndian(value, 4); }
inline Bytes U64(uint64_t value) { return BigEndian(value, 8); }
template <class... Value>
Bytes U32s(Value... values) {
  return Join(U32(static_cast<uint32_t>(values))...);
}
inline Bytes Zeros(size_t count) { return Bytes(count); }
inline Bytes Text(std::string_view text) { return {text.begin(), text.end()}; }  // Without a NUL.
Bytes Hex(std::string_view digits);                                              // "00 1f a0".
inline Bytes Copy(ByteView bytes) { return {bytes.begin(), bytes.end()}; }
inline Bytes First(ByteView bytes, size_t count) { return Copy(bytes.first(count)); }

inline Bytes FullHeader(uint8_t version, uint32_t flags = 0) {
  return Join(U8(version), U24(flags));
}

// The size includes the header of 8 bytes: the stts example above has a payload of 16 and gets
// size 24. The type must have four characters, as it is neither padded nor checked.
template <class... Piece>
Bytes Box(std::string_view type, const Piece&... pieces) {
  const Bytes payload = Join(pieces...);
  return Join(U32(static_cast<uint32_t>(8 + payload.size())), Text(type), payload);
}

// The same with a 64-bit size.
template <class... Piece>
Bytes LargeBox(std::string_view type, const Piece&... pieces) {
  const Bytes payload = Join(pieces...);
  // A 32-bit size of 1 says that the real one follows the type in 64 bits, making the header 16
  // bytes.
  return Join(U32(1), Text(type), U64(16 + payload.size()), payload);
}

// Spells a bit string: Bits().U(8, 66).Ue(0).Flag(true).Done().
class Bits {
 public:
  Bits& U(int count, uint64_t value);
  Bits& Flag(bool value) { return U(1, value); }
  Bits& Ue(uint32_t value);
  Bits& Se(int32_t value);
  Bytes Done() const { return bytes_; }  // Filled up with zero bits.

 private:
  Bytes bytes_;
  size_t count_ = 0;
};
